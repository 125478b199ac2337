// The 3D pass: sky gradient, the scene's meshes lit by its one directional light with ambient,
// a shadow map and distance fog, seen through the main camera.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "backends/sdl_gl/gl_math.h"
#include "backends/sdl_gl/gl_shader.h"
#include "backends/sdl_gl/mesh_library.h"
#include "platform/render.h"

namespace stuntway::sdl_gl {

struct SceneStats {
    int drawn = 0;                   ///< mesh renderers drawn in the main pass
    int shadowCasters = 0;
};

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(GlslDialect dialect, std::string* error);
    // Draws what `camera` sees into the bound framebuffer of width x height pixels; without a
    // camera the screen is cleared to black.
    void Draw(const Camera* camera, int width, int height);
    const SceneStats& Stats() const { return mStats; }
    MeshLibrary& Meshes() { return mMeshes; }

    static constexpr int kShadowSize = 2048;
    static constexpr float kShadowDistance = 90;   ///< m in front of the camera

private:
    struct Item {
        const MeshRenderer* renderer;
        const GpuMesh* mesh;
        Mat4 model;
        float distance;              ///< m from the camera, for sorting see-through items
    };
    // Where the camera is and what it sees.
    struct View {
        const Camera* camera;
        Vec3 position;               ///< world
        Mat4 viewProj;
    };
    // The frame's light: the scene's or a default sun, and its shadow map's projection.
    struct Lighting {
        const DirectionalLight& light;
        Vec3 direction;              ///< world, where it shines
        Mat4 viewProj;               ///< world to the shadow map
    };

    static View ViewOf(const Camera& camera, int width, int height);
    // Gathers the meshes of the active objects into `items`; returns the first live light.
    const DirectionalLight* Collect(const Vec3& cameraPos, std::vector<Item>& items);
    // Depth of the opaque shadow casters into the shadow map, seen from the light.
    void ShadowPass(const std::vector<Item>& items, const Lighting& lighting);
    // Clears to the fog colour and draws the sky behind everything.
    void SkyPass(const View& view, const Lighting& lighting);
    // The lit meshes with shadows and fog: opaque ones first, then see-through ones far to near.
    void MainPass(const std::vector<Item>& items, const View& view, const Lighting& lighting);

    ShaderProgram mLit, mDepth, mSky;
    GLuint mShadowFbo = 0, mShadowTex = 0, mSkyVao = 0;
    MeshLibrary mMeshes;
    SceneStats mStats;
};

}  // namespace stuntway::sdl_gl
