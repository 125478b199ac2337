#include "backends/sdl_gl/gl_renderer.h"

#include <stb_image_write.h>

#include <chrono>

#include "core/log.h"
#include "platform/input.h"
#include "platform/render.h"

namespace stuntway::sdl_gl {

bool GlRenderer::Init(GlslDialect dialect, std::string* error) {
    return mScene.Init(dialect, error) && mUi.Init(dialect, error);
}

void GlRenderer::Render() {
    auto start = std::chrono::steady_clock::now();
    int w = Screen::Width(), h = Screen::Height();
    mScene.Draw(Camera::Main(), w, h);
    auto elements = ResolveUi(static_cast<float>(w), static_cast<float>(h));
    mUiCount = elements.size();
    mUi.Draw(elements, w, h);
    mLastSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<std::uint8_t> ReadFramePixels(int width, int height) {
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> rows(bottomUp.size());
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[static_cast<std::size_t>(height - 1 - y) * stride], stride,
                    &rows[static_cast<std::size_t>(y) * stride]);
    for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    return rows;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (rgba.size() < static_cast<std::size_t>(width) * height * 4 ||
        !stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Error("screenshot " + path + " cannot be written");
        return false;
    }
    return true;
}

}  // namespace stuntway::sdl_gl
