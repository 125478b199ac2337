// Pictures by name: the game registers a painter per name at start; the renderer asks for a
// picture the first time it draws it, and the painted picture is kept for the whole run (its
// pixels until the renderer has them on the GPU). An unknown name is no error: the renderer
// draws its own plain stand-in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace stuntway {

struct PictureData {
    int width = 0, height = 0;       ///< texels
    std::vector<std::uint8_t> rgba;  ///< row 0 at the top, straight (not premultiplied) alpha
    // Nine-slice border: `border` texels on each side keep their size, drawn `borderUnits`
    // canvas units wide; 0 stretches the whole picture.
    int border = 0;
    float borderUnits = 0;
    // Backgrounds keep their aspect and are cropped to cover the rectangle.
    bool cover = false;
};

using PicturePainter = std::function<PictureData()>;

class Pictures {
public:
    // The renderer fills slider bars with the picture of this name.
    static constexpr const char* kSliderFill = "slider_fill";

    // False (and the first painter stays) when `name` is taken.
    static bool Register(std::string name, PicturePainter painter);
    static bool Has(std::string_view name);
    // The picture called `name`, painted on first use; nullptr for an unknown name, or a painted
    // picture whose pixels do not fit its size (one error line). Valid for the whole run.
    static const PictureData* Find(std::string_view name);
    // Lets the pixels of a found picture go once the renderer holds its own copy (a texture):
    // its size and layout stay, its rgba empties, and the next Find paints it again (for another
    // renderer). No effect for an unknown name or one not found yet.
    static void ReleasePixels(std::string_view name);
    // Marks `name` as shown only for a while at start (the splash): a renderer gives back its own
    // copy after a frame without it, and a later Find paints it again. No effect for an unknown
    // name.
    static void MarkShownBriefly(std::string_view name);
    static bool ShownBriefly(std::string_view name);
    // Starts painting `name` on a worker thread now, so that a picture the first frame shows is
    // ready when the window is; Find then waits for it instead of painting. Painters must not
    // share mutable state. No effect for an unknown name or one painted or started before.
    static void PaintAhead(std::string_view name);
    // Waits for every painting started ahead: a run that ends before its first frame must not
    // leave a worker painting while the program's statics go.
    static void WaitForPaintings();
    // Pictures painted ahead are kept in `dir` (made when missing) between runs, under the
    // build's stamp (picture_file.h): a later run of the same build reads them instead of
    // painting. Call it before PaintAhead; empty `dir` keeps nothing.
    static void KeepOnDisk(const std::string& dir);
    // Every registered name, in the order registered.
    static const std::vector<std::string>& Names();
};

}  // namespace stuntway
