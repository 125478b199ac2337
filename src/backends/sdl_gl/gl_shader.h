// GL programs from one GLSL source that compiles both as GLSL 3.30 core and as GLSL ES 3.00:
// the version line and precision statements are prepended here, nothing else differs.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace stuntway::sdl_gl {

enum class GlslDialect { Core330, Es300 };

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; false (with the compiler's message in `error`) on failure.
    bool Build(const char* vertexBody, const char* fragmentBody, GlslDialect dialect,
               std::string* error);
    GLuint Id() const { return mProgram; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(mProgram, name); }
    void Use() const { glUseProgram(mProgram); }

private:
    GLuint mProgram = 0;
};

// The source as it is handed to the compiler.
std::string ShaderSource(const char* body, bool fragment, GlslDialect dialect);

}  // namespace stuntway::sdl_gl
