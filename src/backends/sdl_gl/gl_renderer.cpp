/*
 * Draws a frame as the 3D scene followed by the interface, and turns finished frames into PNG
 * files. Render hands both passes the same screen size and records its time and element count for
 * the getters. For a screenshot, ReadFramePixels supplies top-down opaque rows in the layout
 * WritePng expects; it must run while the drawn frame is still in the framebuffer bound for
 * reading.
 */
#include "backends/sdl_gl/gl_renderer.h"

#include <stb_image_write.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/log.h"
#include "platform/input.h"
#include "platform/render.h"

namespace stuntway::sdl_gl {

bool GlRenderer::Init(GlslDialect dialect, std::string* error) {
    // The UI is not initialised when the scene fails, so `error` keeps the first reason.
    return mScene.Init(dialect, error) && mUi.Init(dialect, error);
}

void GlRenderer::Render() {
    auto start = std::chrono::steady_clock::now();
    int w = Screen::Width(), h = Screen::Height();
    mScene.Draw(Camera::Main(), w, h);
    // The rasteriser shades the 3D view while the interface is still being sent.
    glFlush();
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
    // OpenGL returns the bottom row first, so the rows are swapped end for end: with height 3,
    // output row 0 comes from source row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[static_cast<std::size_t>(height - 1 - y) * stride], stride,
                    &rows[static_cast<std::size_t>(y) * stride]);
    for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    return rows;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string* error) {
    auto fail = [&](const std::string& why) {
        const std::string message = "screenshot " + path + " cannot be written: " + why;
        Log::Error(message);
        if (error) *error = message;
        return false;
    };
    constexpr int kMaxSide = 1 << 15;   // keeps the row stride and the size far from overflow
    // The encoder gets a bare pointer and trusts the dimensions, so the buffer must hold width *
    // height * 4 bytes (16 for a 2 x 2 picture). Extra bytes are ignored.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return fail("the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                    " with " + std::to_string(rgba.size()) + " bytes");
    std::vector<std::uint8_t> png;
    // Captures nothing so that it converts to the C callback type; the vector travels through
    // `context` instead.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4) ||
        png.empty())
        return fail("the picture could not be encoded");

    // A file is written beside its place and renamed over it, so a full disk leaves the old one
    // (or none) rather than half a picture. A device or pipe is written as it is.
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // A path that does not exist yet counts as not direct and goes through the temporary file. A
    // directory counts as direct, and fopen then reports the failure.
    const bool direct = fs::exists(status) && !fs::is_regular_file(status);
    const std::string target = direct ? path : path + ".partial";
    std::FILE* file = std::fopen(target.c_str(), "wb");
    if (!file)
        return fail(direct ? std::string(std::strerror(errno))
                           : target + " cannot be made (" + std::strerror(errno) + ")");
    const std::size_t written = std::fwrite(png.data(), 1, png.size(), file);
    // errno is saved at once because the later calls may overwrite it, and the first failure wins.
    // Output is buffered, so a full disk may show up only at the flush or the close. EIO stands in
    // when a short write left no error code.
    int why = written == png.size() ? 0 : errno;
    if (std::fflush(file) != 0 && why == 0) why = errno;
    if (std::fclose(file) != 0 && why == 0) why = errno;
    if (written != png.size() && why == 0) why = EIO;
    if (why == 0 && !direct) {
        fs::rename(target, path, ec);
        if (ec) why = ec.value();
    }
    if (why != 0) {
        // Only the temporary file is removed, never a device or pipe. Reusing `ec` is harmless, as
        // the reason is already in `why`.
        if (!direct) fs::remove(target, ec);
        return fail(std::strerror(why));
    }
    return true;
}

}  // namespace stuntway::sdl_gl
