// Writing a screenshot file: a picture is reported written only when every byte and the close
// went through; otherwise the message names the path and why, and no half file is left.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/sdl_gl/gl_renderer.h"

namespace stuntway {
namespace {
namespace fs = std::filesystem;

TEST(ScreenshotFile, WrittenWholeOrReportedWithThePathAndNoHalfFileLeft) {
    const fs::path dir = fs::temp_directory_path() / ("sw-shot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::vector<std::uint8_t> px(64 * 32 * 4, 200);
    const std::string good = (dir / "shot.png").string();
    std::ofstream(good) << "an older picture";

    std::string error;
    ASSERT_TRUE(sdl_gl::WritePng(good, 64, 32, px, &error)) << error;
    std::ifstream in(good, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_FALSE(fs::exists(good + ".partial"));

    struct Case {
        std::string path;
        int w, h;
        const char* why;
    };
    const Case cases[] = {
        {"/dev/full", 64, 32, "No space left on device"},
        {"/proc/version", 64, 32, "cannot be made"},
        {(dir / "missing" / "shot.png").string(), 64, 32, "cannot be made"},
        {good, 64, 33, "the picture is 64 x 33"},
        {good, -64, 32, "the picture is -64 x 32"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(sdl_gl::WritePng(c.path, c.w, c.h, px, &error)) << c.path;
        EXPECT_EQ(error.rfind("screenshot " + c.path + " cannot be written: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    EXPECT_GT(fs::file_size(good), 16u);   // the refused pictures left the written one alone
    EXPECT_FALSE(fs::exists(good + ".partial"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace stuntway
