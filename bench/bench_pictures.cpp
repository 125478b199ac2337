// Painting the game's pictures: the splash and the loading panel, which the very first start
// paints while the window opens (on the way to the first frame), a menu landscape, and every
// picture the art registers, one after another.
#include <benchmark/benchmark.h>

#include <string>

#include "art/canvas.h"
#include "art/game_art.h"
#include "art/names.h"
#include "core/log.h"
#include "platform/pictures.h"

namespace stuntway {
namespace {

const PicturePainter& PainterOf(const char* name) {
    Log::SetSink(nullptr);
    RegisterGameArt();
    static const PicturePainter none = [] { return PictureData{}; };
    const PicturePainter* paint = art::ArtPainter(name);
    return paint ? *paint : none;
}

void BM_Paint(benchmark::State& state, const char* name) {
    const PicturePainter& paint = PainterOf(name);
    if (!art::ArtPainter(name)) {
        state.SkipWithError((std::string(name) + " is not registered").c_str());
        return;
    }
    for (auto _ : state) {
        PictureData p = paint();
        benchmark::DoNotOptimize(p.rgba.data());
    }
}
BENCHMARK_CAPTURE(BM_Paint, splash, pictures::kBgSplash)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Paint, loading, pictures::kBgLoading)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Paint, menu_2, pictures::kBgMenu2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PaintEveryPicture(benchmark::State& state) {
    PainterOf(pictures::kBgSplash);
    for (auto _ : state) {
        for (const std::string& name : Pictures::Names())
            if (const PicturePainter* paint = art::ArtPainter(name)) {
                PictureData p = (*paint)();
                benchmark::DoNotOptimize(p.rgba.data());
            }
    }
}
BENCHMARK(BM_PaintEveryPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace stuntway
