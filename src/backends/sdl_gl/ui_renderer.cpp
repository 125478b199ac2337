/*
 * Turns resolved UI elements into one vertex array and a list of batches, then draws them in a
 * single pass. Draw clears the frame's lists, and the widget methods add shapes for each element,
 * with BatchFor extending the last batch or opening a new one. Only then is the buffer uploaded
 * and drawn in order. Sprite textures are made on first use and cached by name; briefly shown ones
 * are deleted after a draw that did not note them. Init must succeed before Draw, with the GL
 * context current for both.
 */
#include "backends/sdl_gl/ui_renderer.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "core/scene_object.h"

namespace stuntway::sdl_gl {
namespace {

// Positions are pixels from the bottom-left corner, y up: on a screen 800 wide, x = 200 becomes
// 200 / 800 * 2 - 1 = -0.5. Vertical fills, text lines and the scissor box count on this
// direction.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The output is premultiplied to suit Draw's GL_ONE source factor: white at half alpha leaves as
// 0.5 in all four channels.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
    // Textures hold premultiplied colour; the vertex colour is straight.
    oColor = texture(uTex, vUv) * vec4(vColor.rgb * vColor.a, vColor.a);
}
)";

// The same colour as a white texel would give, without the texture read.
const char* kSolidFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
    oColor = vec4(vColor.rgb * vColor.a, vColor.a);
}
)";

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255)); }

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Color FromBytes(const std::array<std::uint8_t, 4>& c) {
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
}

// A picture's sizes and slicing, without its pixels.
PictureData Layout(const PictureData& p) {
    // Copied field by field to avoid duplicating the pixels. A slicing field left out here would
    // reach SpriteQuads as its default.
    PictureData out;
    out.width = p.width;
    out.height = p.height;
    out.border = p.border;
    out.borderUnits = p.borderUnits;
    out.cover = p.cover;
    return out;
}

bool Intersect(const Rect& a, const Rect& b, Rect& out) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

}  // namespace

UiRenderer::~UiRenderer() {
    for (auto& [name, s] : mSprites)
        if (s.texture) glDeleteTextures(1, &s.texture);
    if (mFallback.texture) glDeleteTextures(1, &mFallback.texture);
    if (mVbo) glDeleteBuffers(1, &mVbo);
    if (mVao) glDeleteVertexArrays(1, &mVao);
}

bool UiRenderer::Init(GlslDialect dialect, std::string* error) {
    if (!mProgram.Build(kVertex, kFragment, dialect, error) ||
        !mSolid.Build(kVertex, kSolidFragment, dialect, error))
        return false;
    mScreenLoc = mProgram.Uniform("uScreen");
    mTexLoc = mProgram.Uniform("uTex");
    mSolidScreenLoc = mSolid.Uniform("uScreen");
    glGenVertexArrays(1, &mVao);
    glGenBuffers(1, &mVbo);
    glBindVertexArray(mVao);
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    glEnableVertexAttribArray(0);
    // The pointer calls record the buffer bound at that moment in the vertex array. A vertex is 20
    // bytes: position at 0, texture coordinates at 8, colour at 16.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);

    // Kept apart from mSprites, so the clean-up at the end of Draw never deletes it.
    PictureData fallback = RoundedFallback();
    mFallback.texture = Upload(fallback);
    mFallback.meta = Layout(fallback);
    mFallback.centre = LookOfCentre(fallback);
    mFallback.opaque = IsOpaque(fallback);
    // Loading has no say in the result: Init still returns true, and DrawText draws nothing while
    // Loaded() is false.
    mFonts.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    return true;
}

std::vector<MipLevel> MipChain(int width, int height, std::vector<std::uint8_t> rgba) {
    std::vector<MipLevel> levels;
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return levels;
    levels.push_back({width, height, std::move(rgba)});
    while (levels.back().width > 1 || levels.back().height > 1) {
        // `up` refers into `levels` and dies at the push_back below, which may move the storage,
        // so `down` is built whole before that.
        const MipLevel& up = levels.back();
        MipLevel down{std::max(1, up.width / 2), std::max(1, up.height / 2), {}};
        down.rgba.resize(static_cast<std::size_t>(down.width) * down.height * 4);
        const std::size_t upStride = static_cast<std::size_t>(up.width) * 4;
        for (int y = 0; y < down.height; ++y) {
            // The 2 x 2 texels above, clamped at an odd edge.
            const std::uint8_t* row0 = up.rgba.data() + std::min(2 * y, up.height - 1) * upStride;
            // The clamp takes effect once a side is down to 1: from a 4 x 1 level row1 is row0
            // again, so each mean still has four terms.
            const std::uint8_t* row1 = up.rgba.data() + std::min(2 * y + 1, up.height - 1) * upStride;
            std::uint8_t* out = down.rgba.data() + static_cast<std::size_t>(y) * down.width * 4;
            for (int x = 0; x < down.width; ++x, out += 4) {
                const std::size_t x0 = static_cast<std::size_t>(std::min(2 * x, up.width - 1)) * 4;
                const std::size_t x1 = static_cast<std::size_t>(std::min(2 * x + 1, up.width - 1)) * 4;
                for (std::size_t k = 0; k < 4; ++k)
                    out[k] = static_cast<std::uint8_t>(
                        (row0[x0 + k] + row0[x1 + k] + row1[x0 + k] + row1[x1 + k] + 2u) / 4);
            }
        }
        levels.push_back(std::move(down));
    }
    return levels;
}

// Returns a new texture that the caller owns. Colours are multiplied by alpha before the levels
// are made: averaging straight colours would let the hidden colour of clear texels bleed into the
// edges of the smaller levels.
GLuint UiRenderer::Upload(const PictureData& p) {
    // Opaque texels (whole backgrounds) stay as they are: the rounding below keeps them anyway.
    std::vector<std::uint8_t> pre(p.rgba);
    for (std::size_t i = 0; i + 3 < pre.size(); i += 4) {
        const unsigned a = pre[i + 3];
        if (a == 255) continue;
        // Adding 127 rounds to nearest: 200 at alpha 128 is (25600 + 127) / 255 = 100.
        for (std::size_t k = 0; k < 3; ++k)
            pre[i + k] = static_cast<std::uint8_t>((pre[i + k] * a + 127) / 255);
    }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The smaller levels are made here: a software driver's own mipmap generation compiles a
    // blit program on first use, which would hold up the first frame.
    std::vector<MipLevel> levels = MipChain(p.width, p.height, std::move(pre));
    for (std::size_t i = 0; i < levels.size(); ++i)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_RGBA8, levels[i].width,
                     levels[i].height, 0, GL_RGBA, GL_UNSIGNED_BYTE, levels[i].rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()) - 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The nearest level, filtered: pictures are shown near their size, and blending two levels
    // per pixel costs a software rasteriser twice the texture reads.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return tex;
}

// The first request for a name uploads and measures its picture. An unknown name is stored too,
// with texture 0, so later requests get mFallback without asking the registry. The reference
// survives the adding of other names, as std::map does not move its entries, but not the entry's
// removal in Draw.
const UiRenderer::SpriteTexture& UiRenderer::Sprite(const std::string& name) {
    auto it = mSprites.find(name);
    if (it != mSprites.end()) return it->second.texture ? it->second : mFallback;
    SpriteTexture s;
    if (const PictureData* picture = Pictures::Find(name)) {
        // Upload, LookOfCentre and IsOpaque all need the pixels, so they must come before
        // ReleasePixels.
        s.texture = Upload(*picture);
        s.meta = Layout(*picture);
        s.centre = LookOfCentre(*picture);
        s.opaque = IsOpaque(*picture);
        // The texture holds the pixels now; nothing here reads them back.
        Pictures::ReleasePixels(name);
    }
    return mSprites.emplace(name, std::move(s)).first->second.texture ? mSprites[name] : mFallback;
}

// ---- geometry -------------------------------------------------------------------------------

UiRenderer::Batch& UiRenderer::BatchFor(GLuint texture, bool blend, bool scissor,
                                        const Rect& clip) {
    // Only the last batch is compared: joining an earlier one with the same texture would change
    // which element covers which. The clip counts only when scissoring.
    if (mBatches.empty() || mBatches.back().texture != texture ||
        mBatches.back().blend != blend || mBatches.back().scissor != scissor ||
        (scissor && (mBatches.back().clip.x != clip.x || mBatches.back().clip.y != clip.y ||
                     mBatches.back().clip.width != clip.width ||
                     mBatches.back().clip.height != clip.height))) {
        Batch b;
        b.texture = texture;
        b.blend = blend;
        b.first = mVertices.size();
        b.scissor = scissor;
        b.clip = clip;
        mBatches.push_back(b);
    }
    // The reference lasts until the next call, which may grow mBatches; callers add their vertices
    // and raise `count` before that.
    return mBatches.back();
}

void UiRenderer::NoteShown(GLuint texture) {
    if (texture && (mShown.empty() || mShown.back() != texture)) mShown.push_back(texture);
}

void UiRenderer::Triangle(const Vertex& a, const Vertex& b, const Vertex& c, Fill fill) {
    const bool blend = !fill.opaque || a.a < 255 || b.a < 255 || c.a < 255;
    Batch& batch = BatchFor(fill.texture, blend, false, {});
    NoteShown(fill.shows);
    mVertices.push_back(a);
    mVertices.push_back(b);
    mVertices.push_back(c);
    batch.count += 3;
}

void UiRenderer::Quad(const Rect& r, float u0, float v0, float u1, float v1, Color c, Fill fill,
                      const Rect* clip) {
    // u0,v0 belong to the bottom-left corner and u1,v1 to the top-right one.
    Rect q = r;
    if (clip && !Intersect(r, *clip, q)) return;
    if (q.width <= 0 || q.height <= 0) return;
    Rect seen;
    // A quad left out here does not reach NoteShown, so a briefly shown picture wholly off the
    // screen loses its texture at the end of Draw.
    if (mCullOffscreen && !Intersect(q, mScreen, seen)) return;
    // Measured against the whole `r`, not the clipped `q`, so clipping crops the picture: a quad
    // 100 wide with u from 0 to 1, cut to its left 50, ends at u = 0.5.
    auto u = [&](float x) { return r.width > 0 ? u0 + (u1 - u0) * (x - r.x) / r.width : u0; };
    auto v = [&](float y) { return r.height > 0 ? v0 + (v1 - v0) * (y - r.y) / r.height : v0; };
    std::uint8_t cr = Byte(c.r), cg = Byte(c.g), cb = Byte(c.b), ca = Byte(c.a);
    float x0 = q.x, y0 = q.y, x1 = q.x + q.width, y1 = q.y + q.height;
    Vertex bl{x0, y0, u(x0), v(y0), cr, cg, cb, ca}, br{x1, y0, u(x1), v(y0), cr, cg, cb, ca};
    Vertex tl{x0, y1, u(x0), v(y1), cr, cg, cb, ca}, tr{x1, y1, u(x1), v(y1), cr, cg, cb, ca};
    Batch& batch = BatchFor(fill.texture, !fill.opaque || ca < 255, false, {});
    NoteShown(fill.shows);
    for (const Vertex& vert : {bl, br, tr, bl, tr, tl}) mVertices.push_back(vert);
    batch.count += 6;
}

// Picks one of three layouts: cropped to cover, one stretched quad, or nine slices. Each passes v
// reversed, 1 at the bottom, because pixel row 0 is the picture's top while screen y grows upward.
void UiRenderer::SpriteQuads(const SpriteTexture& s, const Rect& r, float scale, const Rect& clip,
                             Color c) {
    const PictureData& m = s.meta;
    // `shows` names the sprite in both fills, so a picture drawn only through its solid colour
    // still counts as shown.
    const Fill textured{s.texture, s.opaque, s.texture};
    // The centre's one colour, tinted, stands in for its texels.
    const Fill solid{0, s.centre.rgba[3] == 255, s.texture};
    const Color solidColor = Multiply(c, FromBytes(s.centre.rgba));
    if (m.cover && m.width > 0 && m.height > 0 && r.height > 0) {
        // Crop the picture to the rectangle's aspect, keeping its centre.
        float ra = r.width / r.height, ta = static_cast<float>(m.width) / m.height;
        float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
        // The side that is too long is cropped: a 200 x 100 picture in a square gives ra 1, ta 2,
        // span 0.5 and u from 0.25 to 0.75.
        if (ra > ta) {
            float span = ta / ra;
            v0 = 0.5f - span / 2;
            v1 = 0.5f + span / 2;
        } else {
            float span = ra / ta;
            u0 = 0.5f - span / 2;
            u1 = 0.5f + span / 2;
        }
        Quad(r, u0, v1, u1, v0, c, textured, &clip);
        return;
    }
    // Without a border the centre measured by LookOfCentre is the whole picture, so its solid
    // colour can replace the single quad. Testing the width also guards the division by it below.
    if (m.border <= 0 || m.width <= 0) {
        if (s.centre.solid) Quad(r, 0, 1, 1, 0, solidColor, solid, &clip);
        else Quad(r, 0, 1, 1, 0, c, textured, &clip);
        return;
    }
    // The halves keep opposite corners from overlapping: 14 units at scale 2 would be 28, but in a
    // rectangle 100 x 40 d is 20. The middle row then has no height and Quad drops it.
    float d = std::min({m.borderUnits * scale, r.width / 2, r.height / 2});
    float bu = static_cast<float>(m.border) / m.width, bv = static_cast<float>(m.border) / m.height;
    const float xs[4] = {r.x, r.x + d, r.x + r.width - d, r.x + r.width};
    const float ys[4] = {r.y, r.y + d, r.y + r.height - d, r.y + r.height};
    const float us[4] = {0, bu, 1 - bu, 1};
    const float vs[4] = {1, 1 - bv, bv, 0};
    for (int iy = 0; iy < 3; ++iy)
        for (int ix = 0; ix < 3; ++ix) {
            Rect cell{xs[ix], ys[iy], xs[ix + 1] - xs[ix], ys[iy + 1] - ys[iy]};
            const bool centre = ix == 1 && iy == 1;
            // Only the centre cell may go by the measured centre; the other eight can hold clear
            // corners, so they skip the blend only if the whole picture is opaque.
            if (centre && s.centre.solid)
                Quad(cell, us[ix], vs[iy], us[ix + 1], vs[iy + 1], solidColor, solid, &clip);
            else
                Quad(cell, us[ix], vs[iy], us[ix + 1], vs[iy + 1], c,
                     Fill{s.texture, s.opaque || (centre && s.centre.opaque), s.texture}, &clip);
        }
}

void UiRenderer::RadialFill(const SpriteTexture& s, const Rect& r, float amount, Color c) {
    // Clockwise from the top, a fan of thin triangles out to the rectangle's edge. A picture of
    // one colour throughout is that colour without its texture.
    Fill fill{s.texture, s.opaque, s.texture};
    // With a border the measured centre says nothing about the edges, so only a picture without
    // one qualifies.
    if (s.centre.solid && s.meta.border <= 0 && !s.meta.cover) {
        c = Multiply(c, FromBytes(s.centre.rgba));
        fill = Fill{0, s.centre.rgba[3] == 255, s.texture};
    }
    std::uint8_t cr = Byte(c.r), cg = Byte(c.g), cb = Byte(c.b), ca = Byte(c.a);
    float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    auto at = [&](float angle) {
        float dx = std::sin(angle), dy = std::cos(angle);
        // tx and ty are the distances along the ray to the side edge and to the top or bottom
        // edge; the nearer is where it leaves the rectangle. Pointing right in a 100 x 60 one, tx
        // is 50 and ty the huge value that avoids dividing by almost zero.
        float tx = std::fabs(dx) > 1e-6f ? (r.width / 2) / std::fabs(dx) : 1e30f;
        float ty = std::fabs(dy) > 1e-6f ? (r.height / 2) / std::fabs(dy) : 1e30f;
        float t = std::min(tx, ty);
        float x = cx + dx * t, y = cy + dy * t;
        return Vertex{x, y, (x - r.x) / r.width, 1 - (y - r.y) / r.height, cr, cg, cb, ca};
    };
    Vertex centre{cx, cy, 0.5f, 0.5f, cr, cg, cb, ca};
    // A full circle has 96 triangles and a quarter 24, so each still spans 3.75 degrees. Working
    // out both ends from i gives neighbouring triangles exactly the same edge.
    const int steps = std::max(1, static_cast<int>(std::ceil(96 * amount)));
    float total = 2 * kPi * amount;
    for (int i = 0; i < steps; ++i)
        Triangle(centre, at(total * i / steps), at(total * (i + 1) / steps), fill);
}

// ---- widgets --------------------------------------------------------------------------------

void UiRenderer::DrawImage(const UiElement& e, const Image& image, Color tint) {
    Color c = Multiply(image.color, tint);
    if (c.a <= 0.001f) return;
    const SpriteTexture* s = nullptr;
    SpriteTexture plain;
    if (image.sprite.empty()) {
        // Plain rectangles are drawn as a white picture's solid centre: no texture at all.
        plain.centre = {true, {255, 255, 255, 255}, true};
        plain.opaque = true;
        s = &plain;
    } else {
        s = &Sprite(image.sprite);
    }
    float fill = Clamp01(image.fillAmount);
    if (fill <= 0) return;
    const Rect& r = e.rect;
    // Partial fills narrow the clip but keep `r`, so the slices stay in place and the picture is
    // cut, not squeezed: 0.25 of a width of 200 shows the left 50.
    if (fill >= 1) {
        SpriteQuads(*s, r, e.scale, r, c);
    } else if (image.fillMethod == Image::FillMethod::Horizontal) {
        SpriteQuads(*s, r, e.scale, {r.x, r.y, r.width * fill, r.height}, c);
    } else if (image.fillMethod == Image::FillMethod::Vertical) {
        SpriteQuads(*s, r, e.scale, {r.x, r.y, r.width, r.height * fill}, c);
    } else {
        RadialFill(*s, r, fill, c);
    }
    if (image.GetFloat("_Width") > 0) DrawShine(e, image);
}

void UiRenderer::DrawShine(const UiElement& e, const Image& image) {
    // A slanted light band across the picture: "_TimeController" places it (0 left edge,
    // 1 right edge), "_Width" sizes it as a fraction of the width.
    const Rect& r = e.rect;
    // In a 200 x 100 picture with position 0.5 and width 0.2, half is 20 and slant 35: counted
    // from the left edge, the band covers 45 to 85 at the bottom and 115 to 155 at the top.
    float centre = r.x + r.width * image.GetFloat("_TimeController");
    float half = r.width * image.GetFloat("_Width") * 0.5f;
    float slant = r.height * 0.35f;
    // Quad's clipping works on upright rectangles only, so this leaning shape is kept inside the
    // picture by a scissor box.
    Batch& batch = BatchFor(0, true, true, r);
    std::uint8_t a = 90;
    Vertex v0{centre - half - slant, r.y, 0.5f, 0.5f, 255, 255, 255, a};
    Vertex v1{centre + half - slant, r.y, 0.5f, 0.5f, 255, 255, 255, a};
    Vertex v2{centre + half + slant, r.y + r.height, 0.5f, 0.5f, 255, 255, 255, a};
    Vertex v3{centre - half + slant, r.y + r.height, 0.5f, 0.5f, 255, 255, 255, a};
    for (const Vertex& v : {v0, v1, v2, v0, v2, v3}) mVertices.push_back(v);
    batch.count += 6;
}

// The fill is at least as wide as it is high where the slider has room: 3 percent of an inner 200
// x 20 is drawn 20 wide, not 6. At 0 nothing is drawn.
void UiRenderer::DrawSliderFill(const UiElement& e, const Slider& slider) {
    float t = slider.Normalized();
    if (t <= 0) return;
    float inset = 4 * e.scale;
    Rect inner{e.rect.x + inset, e.rect.y + inset, e.rect.width - 2 * inset,
               e.rect.height - 2 * inset};
    if (inner.width <= 0 || inner.height <= 0) return;
    // The fill is its own rounded bar, so even a short one has round ends.
    Rect fill{inner.x, inner.y, std::max(inner.width * t, std::min(inner.height, inner.width)),
              inner.height};
    // The border shrinks with the bar: a slider 28 high at scale 1 leaves 20 inside, so the scale
    // becomes 20 / 28, about 0.71.
    SpriteQuads(Sprite(Pictures::kSliderFill), fill, e.scale * (inner.height / e.rect.height), fill,
                slider.fillColor);
}

void UiRenderer::DrawText(const UiElement& e, const Text& text) {
    if (text.text.empty() || !mFonts.Loaded() || text.color.a <= 0.001f) return;
    int px = static_cast<int>(std::lround(text.fontSize * e.scale));
    if (px < 1) return;
    float size = static_cast<float>(px);
    auto lines = mFonts.Layout(text.bold, size, text.text, e.rect.width);
    // Line height, ascent and top are all rounded, so baselines fall on whole pixels. Two lines of
    // 20 in a rectangle 60 high at y = 100 give top 150 and baselines at 150 and 130, less the
    // ascent.
    float lineH = std::round(mFonts.LineHeight(text.bold, size));
    float ascent = std::round(mFonts.Ascent(text.bold, size));
    float blockH = lineH * static_cast<float>(lines.size());
    // Lines are centred vertically in the rectangle, as the menus are laid out.
    float top = std::round(e.rect.y + e.rect.height / 2 + blockH / 2);
    auto emit = [&](float dx, float dy, Color c) {
        for (std::size_t li = 0; li < lines.size(); ++li) {
            const TextLine& line = lines[li];
            float x = e.rect.x;
            if (text.alignment == Text::Align::Center) x += (e.rect.width - line.width) / 2;
            else if (text.alignment == Text::Align::Right) x += e.rect.width - line.width;
            float pen = std::round(x) + dx;
            float baseline = top - ascent - lineH * static_cast<float>(li) + dy;
            std::size_t i = 0;
            std::string_view s = line.text;
            std::uint32_t cp = i < s.size() ? NextCodepoint(s, i) : 0;
            while (cp) {
                std::uint32_t next = i < s.size() ? NextCodepoint(s, i) : 0;
                GlyphQuad g;
                if (mFonts.Glyph(text.bold, px, cp, g)) {
                    // Only the drawn position is rounded; the pen keeps its fraction, so rounding
                    // errors do not add up along the line.
                    float gx = std::round(pen) + g.x0;
                    // Glyph y counts downward from the baseline and screen y upward, so y1 is the
                    // bottom edge and takes v1.
                    Rect q{gx, baseline - g.y1, g.x1 - g.x0, g.y1 - g.y0};
                    Quad(q, g.u0, g.v1, g.u1, g.v0, c, Fill{mFonts.Texture(), false});
                }
                pen += mFonts.Advance(text.bold, size, cp, next);
                cp = next;
            }
        }
    };
    // Bold titles get a soft drop shadow so they read on bright pictures.
    if (text.bold && px >= 14) {
        // Screen y grows upward, so -off drops the shadow: 1 pixel at size 14, 2 at size 36. It is
        // emitted before the text, which then covers it.
        float off = std::max(1.0f, std::round(px / 18.0f));
        emit(off, -off, Color{0, 0, 0, 0.45f * text.color.a});
    }
    emit(0, 0, text.color);
}

// ---- the pass -------------------------------------------------------------------------------

void UiRenderer::Draw(const std::vector<UiElement>& elements, int width, int height) {
    mVertices.clear();
    mBatches.clear();
    mShown.clear();
    mFonts.BeginFrame();
    Button* pressed = UiPointerSystem::Pressed().TryGet();
    // Quads wholly off the screen (a panel waiting beside it) are left out, but for those of a
    // turned image, which may turn into view.
    mScreen = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    for (const UiElement& e : elements) {
        if (e.image) {
            Color tint = Color::White();
            if (e.button) tint = e.button == pressed && e.button->interactable
                                     ? e.button->pressedColor
                                     : e.button->CurrentTint();
            // Marks where this image's vertices begin, so the turn below moves these alone and not
            // the slider or text of the same element.
            std::size_t first = mVertices.size();
            // An image turned about z (a spinning prize wheel) turns about its rectangle's centre.
            float turn = e.object->Pose().LocalEulerAngles().z * kPi / 180;
            mCullOffscreen = turn == 0;
            DrawImage(e, *e.image, tint);
            mCullOffscreen = true;
            float c = std::cos(turn), s = std::sin(turn);
            float cx = e.rect.x + e.rect.width / 2, cy = e.rect.y + e.rect.height / 2;
            // Turning the vertices after DrawImage lets slicing and clipping work on upright
            // rectangles. At 90 degrees a point 10 right of the centre lands 10 above it.
            for (std::size_t i = first; turn != 0 && i < mVertices.size(); ++i) {
                float dx = mVertices[i].x - cx, dy = mVertices[i].y - cy;
                mVertices[i].x = cx + dx * c - dy * s;
                mVertices[i].y = cy + dx * s + dy * c;
            }
        }
        if (e.slider) DrawSliderFill(e, *e.slider);
        if (e.text) DrawText(e, *e.text);
    }
    if (mVertices.empty()) return;
    // Follows the loop, in which DrawText asks for glyphs, and precedes the draw calls that sample
    // the font texture.
    mFonts.Upload();

    // Elements cover each other by order alone. Neither test is switched on again here, so a later
    // pass that needs one must enable it.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);
    // Uniforms stay with their program, so setting both here lets the loop switch freely. mProgram
    // comes last because the loop starts with it in use.
    mSolid.Use();
    glUniform2f(mSolidScreenLoc, static_cast<float>(width), static_cast<float>(height));
    mProgram.Use();
    glUniform2f(mScreenLoc, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(mTexLoc, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(mVao);
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mVertices.size() * sizeof(Vertex)),
                 mVertices.data(), GL_STREAM_DRAW);
    // These mirror the state set above, mProgram in use and blending on; if they disagreed, the
    // first switch would be missed.
    bool textured = true, blending = true;
    for (const Batch& b : mBatches) {
        if (!b.count) continue;
        if ((b.texture != 0) != textured) {
            textured = b.texture != 0;
            (textured ? mProgram : mSolid).Use();
        }
        if (b.blend != blending) {
            blending = b.blend;
            if (blending) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
        }
        if (b.scissor) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(b.clip.x), static_cast<GLint>(b.clip.y),
                      static_cast<GLsizei>(std::ceil(b.clip.width)),
                      static_cast<GLsizei>(std::ceil(b.clip.height)));
        }
        if (textured) glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        if (b.scissor) glDisable(GL_SCISSOR_TEST);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // A picture shown only for a while (the splash) gives its texture back once not drawn.
    for (auto it = mSprites.begin(); it != mSprites.end();) {
        // Deleting waits until the batches that refer to the texture are drawn. With its entry
        // erased, Sprite looks the name up afresh if it is asked for again.
        const GLuint tex = it->second.texture;
        const bool gone = tex && Pictures::ShownBriefly(it->first) &&
                          std::find(mShown.begin(), mShown.end(), tex) == mShown.end();
        if (gone) glDeleteTextures(1, &it->second.texture);
        it = gone ? mSprites.erase(it) : std::next(it);
    }
}

}  // namespace stuntway::sdl_gl
