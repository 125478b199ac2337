/*
 * Turns a pair of GLSL bodies into a linked program for the chosen dialect. Build passes each body
 * through ShaderSource and Compile, links the results, and replaces the held program only on
 * success, so a failed rebuild leaves the earlier one usable. A GL context must be current for
 * building and for destruction.
 */
#include "backends/sdl_gl/gl_shader.h"

#include <vector>

namespace stuntway::sdl_gl {

std::string ShaderSource(const char* body, bool fragment, GlslDialect dialect) {
    // GLSL wants the version directive ahead of other code, so bodies must not carry their own.
    std::string s = dialect == GlslDialect::Es300 ? "#version 300 es\n" : "#version 330 core\n";
    if (dialect == GlslDialect::Es300)
        // Depth maps are also read as plain textures (the wider shadow filters): a low-precision
        // sampler, the default in a fragment stage, would round their depths.
        s += fragment ? "precision highp float;\nprecision highp sampler2D;\n"
                        "precision highp sampler2DShadow;\n"
                      : "precision highp float;\n";
    s += body;
    return s;
}

namespace {
GLuint Compile(GLenum type, const std::string& src, std::string* error) {
    GLuint shader = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
        // The extra zeroed byte keeps the text terminated even when the driver reports a length of
        // 0.
        std::vector<char> log(static_cast<std::size_t>(len) + 1);
        glGetShaderInfoLog(shader, len, nullptr, log.data());
        if (error) *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                            " shader: " + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

ShaderProgram::~ShaderProgram() {
    if (mProgram) glDeleteProgram(mProgram);
}

bool ShaderProgram::Build(const char* vertexBody, const char* fragmentBody, GlslDialect dialect,
                          std::string* error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, ShaderSource(vertexBody, false, dialect), error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, ShaderSource(fragmentBody, true, dialect), error);
    if (!fs) {
        // No program owns the vertex shader yet, so it has to be deleted here.
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion and go away with the program, so this covers
    // both link outcomes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("link: ") + log;
        glDeleteProgram(p);
        return false;
    }
    // Uniform locations fetched from the old program must be looked up again after this swap.
    if (mProgram) glDeleteProgram(mProgram);
    mProgram = p;
    return true;
}

}  // namespace stuntway::sdl_gl
