// Painted pictures kept between runs: a file of this build comes back whole, anything else is
// not used, and a picture painted ahead is read back instead of painted.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/picture_file.h"
#include "platform/pictures.h"

namespace stuntway {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty scratch folder and removes it afterwards, along with whatever the test
// left in it.
struct PictureFileTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("stuntway-pictures-" + std::to_string(getpid()));
        // An earlier process with the same id may have ended before its TearDown, so leftovers go
        // first.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    static PictureData Sample() {
        PictureData p;
        p.width = 3;
        p.height = 2;
        p.border = 1;
        p.borderUnits = 12.5f;
        p.cover = true;
        // 24 bytes, four for each of 3 x 2 pixels, running 0, 11, 22 up to 253. All differ and fit
        // a byte, so a shifted or swapped byte shows up.
        for (int i = 0; i < 3 * 2 * 4; ++i) p.rgba.push_back(static_cast<std::uint8_t>(i * 11));
        return p;
    }
    // The file's bytes, changed by `edit`, written back.
    void Edit(const fs::path& path, const std::function<void(std::string&)>& edit) {
        std::string bytes;
        {
            // The inner block closes the reader before the same path is opened for writing.
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        edit(bytes);
        // Truncating lets an edit make the file shorter. The unnamed stream closes at the end of
        // this statement, so the bytes are written out before the caller reads the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
};

TEST_F(PictureFileTest, ComesBackWholeOnlyForItsOwnStampAndUndamaged) {
    const std::string path = (dir / "p.picture").string();
    std::string why;
    ASSERT_TRUE(WritePictureFile(path, "build-a", Sample(), &why)) << why;
    // Counts the folder's entries, so a helper file left behind by the write would fail here.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
        << "only the picture is left";
    auto back = ReadPictureFile(path, "build-a");
    ASSERT_TRUE(back);
    const PictureData s = Sample();
    EXPECT_EQ(back->width, s.width);
    EXPECT_EQ(back->height, s.height);
    EXPECT_EQ(back->border, s.border);
    EXPECT_EQ(back->borderUnits, s.borderUnits);
    EXPECT_EQ(back->cover, s.cover);
    EXPECT_EQ(back->rgba, s.rgba);
    EXPECT_FALSE(ReadPictureFile(path, "build-b")) << "another build paints its own";
    EXPECT_FALSE(ReadPictureFile(path, "")) << "no stamp, nothing kept";

    // The undamaged size, against which each rewrite below is compared.
    const std::size_t size = fs::file_size(path);
    struct Damage {
        const char* what;
        std::function<void(std::string&)> edit;
    };
    // Each edit spoils one thing in a good file. For the width, 8 + 4 + 7 + 3 is byte 22, where 7
    // is the length of "build-a": the width's fourth byte, its highest in little-endian order,
    // turning 3 into 0x7f000003.
    const Damage damages[] = {
        {"a pixel flipped", [](std::string& b) { b[b.size() - 1] ^= 0x40; }},
        {"cut short", [](std::string& b) { b.resize(b.size() - 5); }},
        {"grown", [](std::string& b) { b += "xx"; }},
        {"not a picture file", [](std::string& b) { b[0] = 'X'; }},
        // The width sits right after the magic, the stamp's length and the stamp.
        {"a huge width", [](std::string& b) { b[8 + 4 + 7 + 3] = 0x7f; }},
        {"empty", [](std::string& b) { b.clear(); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // Written afresh every time, so each damage is judged alone and not on top of the previous
        // one.
        ASSERT_TRUE(WritePictureFile(path, "build-a", Sample(), &why)) << why;
        ASSERT_EQ(fs::file_size(path), size);
        Edit(path, d.edit);
        EXPECT_FALSE(ReadPictureFile(path, "build-a"));
    }
    EXPECT_FALSE(ReadPictureFile((dir / "missing.picture").string(), "build-a"));
    EXPECT_FALSE(ReadPictureFile(dir.string(), "build-a")) << "a folder is no file";
}

TEST_F(PictureFileTest, RefusesToKeepWhatCannotBeReadBackAndSaysWhy) {
    PictureData bad = Sample();
    // Leaves 23 bytes where 3 x 2 pixels need 24.
    bad.rgba.pop_back();
    std::string why;
    EXPECT_FALSE(WritePictureFile((dir / "bad.picture").string(), "build-a", bad, &why));
    EXPECT_FALSE(why.empty());
    // Emptied so that the next check cannot pass on the first refusal's message.
    why.clear();
    EXPECT_FALSE(WritePictureFile((dir / "no" / "such" / "dir.picture").string(), "build-a",
                                  Sample(), &why));
    EXPECT_NE(why.find("cannot be made"), std::string::npos) << why;
    // Neither refusal may leave a file, whole or partial, or create the missing folders.
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(PictureFileTest, APictureKeptByThisBuildIsReadInsteadOfPainted) {
    // Without a stamp nothing is kept, as the test of reading with an empty one shows, and the
    // checks below would fail for the wrong reason.
    ASSERT_FALSE(ProgramBuildStamp().empty()) << "the test program's file can be told";
    int painted = 0;
    // Counts its calls, which is how the test tells a painted picture from one read back.
    auto painter = [&painted] {
        ++painted;
        return Sample();
    };
    // Comes before the first PaintAhead, which needs the folder to keep its picture in.
    Pictures::KeepOnDisk(dir.string());
    // Painted once and kept.
    ASSERT_TRUE(Pictures::Register("test_keep_first", painter));
    Pictures::PaintAhead("test_keep_first");
    const PictureData* first = Pictures::Find("test_keep_first");
    ASSERT_TRUE(first);
    // Still 1 after both PaintAhead and Find, so finding the picture did not paint it again.
    EXPECT_EQ(painted, 1);
    EXPECT_TRUE(fs::exists(dir / "test_keep_first.picture"));
    // A later start finds the file: here a second name whose file is already there.
    fs::copy_file(dir / "test_keep_first.picture", dir / "test_keep_second.picture");
    ASSERT_TRUE(Pictures::Register("test_keep_second", painter));
    Pictures::PaintAhead("test_keep_second");
    const PictureData* second = Pictures::Find("test_keep_second");
    ASSERT_TRUE(second);
    EXPECT_EQ(painted, 1) << "read back, not painted";
    // Both names share a painter, so equal pixels alone prove little; together with the unchanged
    // count they show the copied file was used.
    EXPECT_EQ(second->rgba, Sample().rgba);
    // A name that is no plain file name is painted and never kept.
    ASSERT_TRUE(Pictures::Register("test/../keep", painter));
    Pictures::PaintAhead("test/../keep");
    EXPECT_TRUE(Pictures::Find("test/../keep"));
    // One more than before: this name had to be painted.
    EXPECT_EQ(painted, 2);
    // The folder setting belongs to Pictures and would outlast this test, while TearDown deletes
    // the folder it names.
    Pictures::KeepOnDisk("");
}

}  // namespace
}  // namespace stuntway
