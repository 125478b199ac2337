// Draws the resolved UI (ui_layout.h) with one batched quad pass: pictures looked up by name in
// the picture registry (nine-sliced, cover-cropped, filled horizontally, vertically or radially),
// slider fills, button tints and text. Premultiplied alpha throughout. Quads of one colour (plain
// rectangles, a picture's solid centre) skip the texture, and opaque ones the blend; batches
// split where that changes, so the elements still cover each other in their order.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "backends/sdl_gl/font_cache.h"
#include "backends/sdl_gl/gl_shader.h"
#include "backends/sdl_gl/sprites.h"
#include "platform/pictures.h"
#include "platform/ui_layout.h"

namespace stuntway::sdl_gl {

// One level of a texture's mipmap chain: RGBA rows.
struct MipLevel {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};
// The picture and its halvings down to 1 x 1, each texel the mean of the 2 x 2 above it (the
// last row or column repeated at an odd edge); empty when `rgba` does not hold width x height.
std::vector<MipLevel> MipChain(int width, int height, std::vector<std::uint8_t> rgba);

class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool Init(GlslDialect dialect, std::string* error);
    // Draws `elements` over whatever is in the framebuffer (width x height pixels).
    void Draw(const std::vector<UiElement>& elements, int width, int height);
    FontCache& Fonts() { return mFonts; }

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    // What a quad is painted with: a texture, or (0) the vertex colour alone; `opaque` when
    // every texel it shows has alpha 255, so that with an opaque colour it needs no blend.
    // `shows` is the sprite texture it stands for, drawn or not.
    struct Fill {
        GLuint texture = 0;
        bool opaque = false;
        GLuint shows = 0;
    };
    struct Batch {
        GLuint texture = 0;          // 0: the vertex colour alone
        bool blend = true;
        std::size_t first = 0, count = 0;
        bool scissor = false;
        Rect clip;
    };
    struct SpriteTexture {
        GLuint texture = 0;
        PictureData meta;            // sizes and slicing, without the pixels
        CentreLook centre;
        bool opaque = false;         // every texel
    };

    const SpriteTexture& Sprite(const std::string& name);
    GLuint Upload(const PictureData& picture);
    void DrawImage(const UiElement& e, const Image& image, Color tint);
    void DrawSliderFill(const UiElement& e, const Slider& slider);
    void DrawText(const UiElement& e, const Text& text);
    void DrawShine(const UiElement& e, const Image& image);
    // Nine-sliced (or plain) sprite into `r`, clipped to `clip`.
    void SpriteQuads(const SpriteTexture& s, const Rect& r, float scale, const Rect& clip, Color c);
    void RadialFill(const SpriteTexture& s, const Rect& r, float amount, Color c);
    void Quad(const Rect& r, float u0, float v0, float u1, float v1, Color c, Fill fill,
              const Rect* clip = nullptr);
    void Triangle(const Vertex& a, const Vertex& b, const Vertex& c, Fill fill);
    Batch& BatchFor(GLuint texture, bool blend, bool scissor, const Rect& clip);
    void NoteShown(GLuint texture);

    ShaderProgram mProgram, mSolid;
    GLint mScreenLoc = -1, mTexLoc = -1, mSolidScreenLoc = -1;
    GLuint mVao = 0, mVbo = 0;
    std::vector<Vertex> mVertices;
    std::vector<Batch> mBatches;
    std::vector<GLuint> mShown;      // sprite textures on the screen this frame
    Rect mScreen;                    // the frame's, for leaving out quads off it
    bool mCullOffscreen = true;
    std::map<std::string, SpriteTexture> mSprites;
    SpriteTexture mFallback;
    FontCache mFonts;
};

}  // namespace stuntway::sdl_gl
