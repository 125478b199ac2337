// The canvas the game's pictures are painted on: float RGBA with "over" compositing, shapes given
// as signed distances (negative inside, in texels) and anti-aliased by coverage, and the colour
// and noise helpers the painters share. y grows downwards, as in the finished picture.
#pragma once

#include <functional>
#include <vector>

#include "platform/pictures.h"

namespace stuntway::art {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba Mix(Rgba a, Rgba b, float t);
Rgba Hex(unsigned rgb, float a = 1);                  // 0xRRGGBB
float Smooth(float e0, float e1, float x);            // smoothstep
float Hash(int x, int y);                             // 0..1, the same on every run
float Noise1(float x, int seed);                      // smooth 1D value noise, 0..1

class Canvas {
public:
    Canvas(int w, int h);
    int W() const { return mW; }
    int H() const { return mH; }

    // Lays `c` over texel (x, y) with `coverage` 0..1; outside the canvas does nothing.
    void Blend(int x, int y, Rgba c, float coverage);
    // Paints `shade(x, y)` wherever the signed distance `sdf(x, y)` is inside.
    void Shape(const std::function<float(float, float)>& sdf,
               const std::function<Rgba(float, float)>& shade);
    void Fill(const std::function<Rgba(float, float)>& shade);
    // 8-bit straight alpha, no slicing.
    PictureData Finish() const;

private:
    int mW, mH;
    std::vector<Rgba> mPx;
};

// Registers `painter` under `name`; a name taken already is a painter's mistake: one error line.
void RegisterPicture(const char* name, PicturePainter painter);

// ---- signed distances, in texels
struct P2 {
    float x, y;
};
float RoundedBox(float px, float py, float cx, float cy, float hw, float hh, float r);
float Circle(float px, float py, float cx, float cy, float r);
float Polygon(float px, float py, const std::vector<P2>& v);
// A five-pointed star's corners, point up.
std::vector<P2> Star(float cx, float cy, float outer, float inner);

}  // namespace stuntway::art
