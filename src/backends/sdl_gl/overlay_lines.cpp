/*
 * Splits text into byte ranges, one per displayed line, by measuring with the font; the text
 * itself is not copied.
 */
#include "backends/sdl_gl/overlay_lines.h"

#include <imgui.h>

#include <cfloat>

namespace stuntway::sdl_gl {

std::vector<OverlayLine> OverlayLines(const ImFont& font, float fontSize, std::string_view text,
                                      float wrap) {
    std::vector<OverlayLine> lines;
    const char* base = text.data();
    // Measures the whole candidate line, including the spaces between its words.
    auto width = [&](std::size_t a, std::size_t b) {
        return font.CalcTextSizeA(fontSize, FLT_MAX, 0, base + a, base + b).x;
    };
    std::size_t s = 0;
    while (s < text.size()) {
        std::size_t nl = text.find('\n', s);
        if (nl == std::string_view::npos) nl = text.size();
        // Greedy over the paragraph's words: a word joins the line while the line still fits.
        bool open = false;
        OverlayLine line;
        for (std::size_t p = s; p < nl;) {
            while (p < nl && text[p] == ' ') ++p;
            if (p == nl) break;
            std::size_t w = p;
            while (w < nl && text[w] != ' ') ++w;
            if (!open) {
                line = {p, w};
                open = true;
            } else if (wrap > 0 && width(line.begin, w) > wrap) {
                // The word that did not fit starts the next line.
                lines.push_back(line);
                line = {p, w};
            } else {
                line.end = w;
            }
            p = w;
        }
        // A paragraph without words still yields an empty line: "a\n\nb" gives {0,1}, {2,2},
        // {3,4}. A newline at the very end adds none.
        lines.push_back(open ? line : OverlayLine{s, s});
        s = nl + 1;
    }
    return lines;
}

}  // namespace stuntway::sdl_gl
