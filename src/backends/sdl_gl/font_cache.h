// Text for the UI: DejaVu Sans (regular and bold) rasterised on demand, one glyph at a time at
// the exact pixel size asked for, into one atlas texture (only glyphs not yet uploaded are held
// on the CPU). Layout breaks lines at "\n" and wraps at spaces to fit a width.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace stuntway::sdl_gl {

struct GlyphQuad {
    float x0, y0, x1, y1;            ///< pixels, y down, relative to the pen on the baseline
    float u0, v0, u1, v1;
};

struct TextLine {
    std::string text;
    float width = 0;                 ///< pixels
};

class FontCache {
public:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Loads the font files; false (with one log line) when a file is missing.
    bool Load(const std::string& regularPath, const std::string& boldPath);
    bool Loaded() const { return !mFonts[0].data.empty(); }

    // Metrics for a face at `pixelSize` (the em size).
    float Ascent(bool bold, float pixelSize) const;
    float LineHeight(bool bold, float pixelSize) const;
    float Advance(bool bold, float pixelSize, std::uint32_t codepoint, std::uint32_t next) const;
    float Width(bool bold, float pixelSize, std::string_view text) const;
    // Breaks `text` at "\n" and, when `wrapWidth` > 0, at spaces to fit it.
    std::vector<TextLine> Layout(bool bold, float pixelSize, std::string_view text,
                                 float wrapWidth) const;
    // The glyph's quad, rasterised into the atlas when first asked; false for blank glyphs or a
    // full atlas (from the next frame the atlas is cleared, and doubled up to its largest size,
    // and refilled).
    bool Glyph(bool bold, int pixelSize, std::uint32_t codepoint, GlyphQuad& out);

    GLuint Texture() const { return mTexture; }
    int AtlasSize() const { return mSize; }   ///< texels on a side
    // Uploads newly rasterised glyphs; call once before drawing with the atlas.
    void Upload();
    // Starts a frame: clears the atlas first if it overflowed.
    void BeginFrame();

private:
    struct Face {
        std::vector<unsigned char> data;
        void* info = nullptr;         // stbtt_fontinfo
    };
    struct Slot {
        bool blank = false;
        GlyphQuad quad{};
    };
    // A rasterised glyph waiting for Upload, with a one-texel clear border around it.
    struct Staged {
        int x = 0, y = 0, width = 0, height = 0;   ///< atlas texels, border included
        std::vector<std::uint8_t> pixels;
    };
    float Scale(bool bold, float pixelSize) const;
    void Clear();

    Face mFonts[2];
    std::map<std::tuple<int, int, std::uint32_t>, Slot> mGlyphs;
    std::vector<Staged> mStaged;
    // A small window's text fits the smaller atlas; a large one's grows it once.
    static constexpr int kFirstSize = 1024, kLargestSize = 2048;
    int mSize = kFirstSize;
    bool mResized = false;           // the texture's storage is to be made anew at mSize
    int mShelfX = 1, mShelfY = 1, mShelfH = 0;
    bool mOverflow = false;
    GLuint mTexture = 0;
};

// Decodes one UTF-8 code point at `i`, advancing it (invalid bytes read as U+FFFD).
std::uint32_t NextCodepoint(std::string_view s, std::size_t& i);

}  // namespace stuntway::sdl_gl
