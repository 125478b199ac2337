/*
 * Turns UTF-8 text into measured lines and glyph quads that sample one shared atlas texture. Load
 * reads and checks the two faces, and the metric methods, Width and Layout work from the font data
 * alone. Glyph rasterises on first use, gives the glyph a place in the atlas and stages its
 * pixels; Upload then sends the staged pixels to GL, so it must run between the Glyph calls and
 * the draw that uses their quads. When the atlas fills up, new glyphs are refused until BeginFrame
 * empties and perhaps enlarges it, which invalidates quads handed out earlier.
 */
#include "backends/sdl_gl/font_cache.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/log.h"

namespace stuntway::sdl_gl {

// Decodes one code point at `i` and moves `i` past it; `i` must be below s.size(). Malformed input
// gives U+FFFD and still advances by at least one byte, so a caller's loop ends.
std::uint32_t NextCodepoint(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // The count of leading one bits in the first byte tells how many bytes follow; -1 marks a
    // stray continuation byte or an invalid lead.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return 0xFFFD;
    }
    // The mask drops the length bits of the lead byte. For C3 A9, extra is 1, C3 & 1F gives 3, and
    // 3 << 6 | 29 gives E9 (hex).
    std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            // Stops on the offending byte rather than after it, as it may start a valid character
            // of its own.
            i += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += extra + 1;
    return cp;
}

namespace {

// Reads a whole font file at once (a character at a time took milliseconds of the first frame);
// false, with one log line, when it cannot be read or is no sensible size.
bool ReadFontFile(const std::string& path, std::vector<unsigned char>& data) {
    constexpr std::uintmax_t kMaxBytes = 64u << 20;   // far above any real face
    data.clear();
    // With an error_code, file_size reports a missing file through `ec` instead of throwing.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size == 0 || size > kMaxBytes) {
        Log::Error("font " + path +
                   (ec ? std::string(" cannot be read; install fonts-dejavu-core")
                       : " has a size no font has (" + std::to_string(size) + " bytes)"));
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    data.resize(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size)) ||
        in.gcount() != static_cast<std::streamsize>(size)) {
        // Empty data is how Load later recognises a face that is missing.
        data.clear();
        Log::Error("font " + path + " cannot be read; install fonts-dejavu-core");
        return false;
    }
    return true;
}

// The font library trusts the file's table directory: a file that is no TrueType font, or one
// cut short, would be read far past its end. Only a single font (not a collection) whose
// directory lies inside the file and holds the tables glyphs are read from is handed on.
bool SaneTrueType(const std::vector<unsigned char>& d) {
    auto be16 = [&](std::size_t at) { return static_cast<std::uint32_t>(d[at] << 8 | d[at + 1]); };
    auto be32 = [&](std::size_t at) { return be16(at) << 16 | be16(at + 2); };
    if (d.size() < 12) return false;
    const std::uint32_t version = be32(0);
    if (version != 0x00010000u && version != 0x74727565u /* true */ &&
        version != 0x4f54544fu /* OTTO */)
        return false;
    const std::size_t tables = be16(4);
    // The header takes 12 bytes and each directory entry 16, so 10 tables need 172 bytes; the loop
    // below reads entries without further checks.
    if (12 + 16 * tables > d.size()) return false;
    struct Need {
        std::uint32_t tag;
        std::uint32_t minLength;
        bool found = false;
    };
    // The lengths are what the library reads of each table at least.
    Need need[] = {{0x636d6170u, 4}, {0x68656164u, 54}, {0x68686561u, 36}, {0x686d7478u, 4}};
    bool glyf = false, loca = false, cff = false;
    for (std::size_t t = 0; t < tables; ++t) {
        const std::size_t at = 12 + 16 * t;
        const std::uint32_t tag = be32(at);
        // Held in 64 bits so that the sum cannot wrap: offset FFFFFFF0 plus length 20 (hex) would
        // come out as 10 in 32 bits and pass.
        const std::uint64_t offset = be32(at + 8), length = be32(at + 12);
        if (offset + length > d.size()) return false;
        for (Need& n : need)
            if (n.tag == tag && length >= n.minLength) n.found = true;
        glyf = glyf || tag == 0x676c7966u;
        loca = loca || tag == 0x6c6f6361u;
        cff = cff || tag == 0x43464620u;
    }
    for (const Need& n : need)
        if (!n.found) return false;
    // Outlines may come from either source: glyf needs loca beside it, cff stands alone.
    return (glyf && loca) || cff;
}

}  // namespace

FontCache::FontCache() = default;

FontCache::~FontCache() {
    for (auto& f : mFonts) delete static_cast<stbtt_fontinfo*>(f.info);
    if (mTexture) glDeleteTextures(1, &mTexture);
}

// Needs a current GL context, as it also creates the texture. Either face may fail without
// stopping the other.
bool FontCache::Load(const std::string& regularPath, const std::string& boldPath) {
    const std::string paths[2] = {regularPath, boldPath};
    for (int i = 0; i < 2; ++i) {
        if (!ReadFontFile(paths[i], mFonts[i].data)) continue;
        auto* info = new stbtt_fontinfo;
        // The font info keeps a pointer into `data`, so the bytes must stay in place and unchanged
        // for as long as the info is used.
        if (!SaneTrueType(mFonts[i].data) || !stbtt_InitFont(info, mFonts[i].data.data(), 0)) {
            Log::Error("font " + paths[i] + " is not a TrueType font");
            delete info;
            mFonts[i].data.clear();
            continue;
        }
        mFonts[i].info = info;
    }
    // Without the bold face, bold text uses the regular one (and the other way round).
    if (mFonts[1].data.empty() && !mFonts[0].data.empty()) {
        // The bytes are copied, not shared, so each face owns its data and its info and the
        // destructor can delete both infos.
        mFonts[1].data = mFonts[0].data;
        auto* info = new stbtt_fontinfo;
        stbtt_InitFont(info, mFonts[1].data.data(), 0);
        mFonts[1].info = info;
    } else if (mFonts[0].data.empty() && !mFonts[1].data.empty()) {
        mFonts[0].data = mFonts[1].data;
        auto* info = new stbtt_fontinfo;
        stbtt_InitFont(info, mFonts[0].data.data(), 0);
        mFonts[0].info = info;
    }
    if (!mTexture) {
        glGenTextures(1, &mTexture);
        glBindTexture(GL_TEXTURE_2D, mTexture);
        // No atlas-sized copy is kept or sent: only texels inside glyph quads and their clear
        // borders are ever sampled, and every glyph is uploaded with its border.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, mSize, mSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                     nullptr);
        // GL's default minifying filter expects mipmaps; with level 0 alone the texture would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Coverage in red becomes premultiplied white; the vertex colour tints it.
        for (GLenum channel : {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B,
                               GL_TEXTURE_SWIZZLE_A})
            glTexParameteri(GL_TEXTURE_2D, channel, GL_RED);
    }
    return Loaded();
}

// Pixels per font unit, with the em square mapped to `pixelSize`: 2048 units per em at 16 pixels
// gives 1/128. A missing face gives 0.
float FontCache::Scale(bool bold, float pixelSize) const {
    auto* info = static_cast<stbtt_fontinfo*>(mFonts[bold ? 1 : 0].info);
    return info ? stbtt_ScaleForMappingEmToPixels(info, pixelSize) : 0;
}

float FontCache::Ascent(bool bold, float pixelSize) const {
    auto* info = static_cast<stbtt_fontinfo*>(mFonts[bold ? 1 : 0].info);
    if (!info) return pixelSize;
    int a, d, g;
    stbtt_GetFontVMetrics(info, &a, &d, &g);
    return a * Scale(bold, pixelSize);
}

float FontCache::LineHeight(bool bold, float pixelSize) const {
    auto* info = static_cast<stbtt_fontinfo*>(mFonts[bold ? 1 : 0].info);
    if (!info) return pixelSize * 1.2f;
    int a, d, g;
    stbtt_GetFontVMetrics(info, &a, &d, &g);
    // The descent is negative below the baseline, so subtracting it adds. With 1900, -500 and a
    // gap of 0 at a scale of 1/128, the line is 18.75 pixels high.
    return (a - d + g) * Scale(bold, pixelSize);
}

// Pen movement after `cp`, unrounded, including the kerning towards `next`; a `next` of 0 means
// that nothing follows.
float FontCache::Advance(bool bold, float pixelSize, std::uint32_t cp, std::uint32_t next) const {
    auto* info = static_cast<stbtt_fontinfo*>(mFonts[bold ? 1 : 0].info);
    if (!info) return 0;
    int adv, lsb;
    stbtt_GetCodepointHMetrics(info, static_cast<int>(cp), &adv, &lsb);
    float a = static_cast<float>(adv);
    if (next) a += static_cast<float>(
                  stbtt_GetCodepointKernAdvance(info, static_cast<int>(cp), static_cast<int>(next)));
    return a * Scale(bold, pixelSize);
}

// Decodes one code point ahead so that Advance can kern each pair. Zero doubles as the end mark,
// so measuring also stops at a NUL character.
float FontCache::Width(bool bold, float pixelSize, std::string_view text) const {
    float w = 0;
    std::size_t i = 0;
    std::uint32_t cp = i < text.size() ? NextCodepoint(text, i) : 0;
    while (cp) {
        std::uint32_t next = i < text.size() ? NextCodepoint(text, i) : 0;
        w += Advance(bold, pixelSize, cp, next);
        cp = next;
    }
    return w;
}

std::vector<TextLine> FontCache::Layout(bool bold, float pixelSize, std::string_view text,
                                        float wrapWidth) const {
    std::vector<TextLine> lines;
    std::size_t start = 0;
    // The test includes equality so that "a\n" yields "a" and an empty line, and empty text yields
    // one empty line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view para = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (wrapWidth <= 0 || Width(bold, pixelSize, para) <= wrapWidth) {
            lines.push_back({std::string(para), Width(bold, pixelSize, para)});
        } else {
            // Greedy wrap at spaces; a single word longer than the width stays whole.
            std::string line;
            std::size_t i = 0;
            while (i < para.size()) {
                std::size_t sp = para.find(' ', i);
                std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
                // The whole candidate is measured again each time, so kerning around the space
                // counts. At 10 pixels a character and a wrap width of 50, "aaa bb c" becomes
                // "aaa" and "bb c".
                std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
                if (!line.empty() && Width(bold, pixelSize, candidate) > wrapWidth) {
                    lines.push_back({line, Width(bold, pixelSize, line)});
                    line = std::string(word);
                } else {
                    line = std::move(candidate);
                }
                if (sp == std::string_view::npos) break;
                i = sp + 1;
            }
            lines.push_back({line, Width(bold, pixelSize, line)});
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

// Returns true only when there is something to draw; `out` has no meaning otherwise. False covers
// a missing face, a blank glyph such as a space, and a full atlas.
bool FontCache::Glyph(bool bold, int pixelSize, std::uint32_t cp, GlyphQuad& out) {
    auto* info = static_cast<stbtt_fontinfo*>(mFonts[bold ? 1 : 0].info);
    if (!info || pixelSize <= 0) return false;
    auto key = std::make_tuple(bold ? 1 : 0, pixelSize, cp);
    if (auto it = mGlyphs.find(key); it != mGlyphs.end()) {
        out = it->second.quad;
        return !it->second.blank;
    }
    // Checked after the lookup, so glyphs already packed keep drawing for the rest of the frame.
    if (mOverflow) return false;
    float scale = stbtt_ScaleForMappingEmToPixels(info, static_cast<float>(pixelSize));
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(info, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
    int gw = x1 - x0, gh = y1 - y0;
    Slot slot;
    if (gw <= 0 || gh <= 0) {
        slot.blank = true;
        // Blanks are remembered too, which saves asking the font for their box again.
        mGlyphs[key] = slot;
        return false;
    }
    // Shelf packing with a one-texel gap so bilinear filtering never bleeds.
    if (mShelfX + gw + 1 > mSize) {
        mShelfX = 1;
        mShelfY += mShelfH + 1;
        mShelfH = 0;
    }
    if (mShelfY + gh + 1 > mSize || gw + 2 > mSize) {
        mOverflow = true;
        return false;
    }
    int ax = mShelfX, ay = mShelfY;
    // The staged block includes the border on all four sides. Neighbours share a border column:
    // after the 10-texel glyph the next starts at 12, and its left border is again column 11, zero
    // in both.
    Staged staged{ax - 1, ay - 1, gw + 2, gh + 2, {}};
    staged.pixels.assign(static_cast<std::size_t>(staged.width) * staged.height, 0);
    // Starts one row down and one column in; the stride of the full block width leaves the side
    // borders at zero. For a 10-texel glyph the block is 12 wide and drawing starts at index 13.
    stbtt_MakeCodepointBitmap(info, &staged.pixels[static_cast<std::size_t>(staged.width) + 1], gw,
                              gh, staged.width, scale, scale, static_cast<int>(cp));
    mStaged.push_back(std::move(staged));
    mShelfX += gw + 1;
    mShelfH = std::max(mShelfH, gh);
    float inv = 1.0f / static_cast<float>(mSize);
    // Corners are pixel offsets from the pen position on the baseline, then come texture
    // coordinates. These are divided by the present atlas size, so a resize makes cached quads
    // wrong.
    slot.quad = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                 static_cast<float>(y1), ax * inv, ay * inv, (ax + gw) * inv, (ay + gh) * inv};
    mGlyphs[key] = slot;
    out = slot.quad;
    return true;
}

void FontCache::Upload() {
    if ((mStaged.empty() && !mResized) || !mTexture) return;
    glBindTexture(GL_TEXTURE_2D, mTexture);
    // Storage of the new size must exist before the glyphs go in, since their positions were
    // packed for it. The old contents are lost, but Clear has already forgotten them.
    if (mResized) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, mSize, mSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        mResized = false;
    }
    // Rows are packed without padding; at GL's default alignment of 4, a 13-byte row would be read
    // as 16 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (const Staged& g : mStaged)
        glTexSubImage2D(GL_TEXTURE_2D, 0, g.x, g.y, g.width, g.height, GL_RED, GL_UNSIGNED_BYTE,
                        g.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Swapping with an empty vector releases the memory, which clear() would keep.
    std::vector<Staged>().swap(mStaged);
}

void FontCache::Clear() {
    // Old texels stay in the texture until new glyphs, borders and all, are written over them.
    mGlyphs.clear();
    // Glyphs staged but not yet uploaded go together with their map entries, so no cached quad is
    // left without its pixels.
    mStaged.clear();
    mShelfX = mShelfY = 1;
    mShelfH = 0;
    mOverflow = false;
}

// Call before the frame's first Glyph, never between Glyph and the draw. At the largest size the
// atlas is only emptied, and refills with the glyphs still in use.
void FontCache::BeginFrame() {
    if (!mOverflow) return;
    if (mSize < kLargestSize) {
        mSize = std::min(mSize * 2, kLargestSize);
        mResized = true;
    }
    Clear();
}

}  // namespace stuntway::sdl_gl
