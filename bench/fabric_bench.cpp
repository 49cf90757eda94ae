/*
 * Times how long the fabric view takes to draw a coloured check on an eight-end satin, for three
 * scenes, beside a memcpy of the same number of bytes. A Fixture builds one weave and one view for
 * a scene. render draws the true-size picture or the screen picture, as the scene says.
 */
#include "core/fabric/scchangefabricshow.h"
#include "core/weave/weavedata.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace qarna;

namespace {

// An 8-end satin (move 3).
TWeaveData satin8()
{
    TWeaveData weave;
    weave.WeaveX = 8;
    weave.WeaveY = 8;
    // In pick y the single raised end is 3y mod 8, so picks 0 to 3 raise ends 0, 3, 6 and 1.
    // Because 3 and 8 share no factor, each end is raised once in the repeat.
    for (int y = 0; y < 8; ++y)
        weave.SetCell((3 * y) % 8, y, 1);
    return weave;
}

struct Scene
{
    const char *warp;
    const char *weft;
    QSize size;
    bool trueSize;
};

// 200 ends x 200 picks of a five-colour check, a 4000-end border design, and a true-size view.
const Scene kScenes[] = {
    {"20A10B30C10B20A40D10E40D20A", "20A10B30C10B20A40D10E40D20A", {1920, 1080}, false},
    {"50(20A10B30C10B10E)", "20A10B30C10B20A40D10E40D20A", {1920, 1080}, false},
    {"20A10B30C10B20A40D10E40D20A", "20A10B30C10B20A40D10E40D20A", {1920, 1080}, true},
};

struct Fixture
{
    explicit Fixture(const Scene &scene) : weave(satin8())
    {
        view.Tex.WarpOrder = QString::fromLatin1(scene.warp);
        view.Tex.WeftOrder = QString::fromLatin1(scene.weft);
        view.Tex.DensityX = 400;
        view.Tex.DensityY = 300;
        view.Tex.YarnColors = QStringLiteral("2630322p5516575p3955740p4244712p15922934");
        // The view keeps the address of this Fixture's own weave, so the Fixture has to stay in
        // place for as long as the view draws.
        view.Weave = &weave;
        view.InitParameter();
    }
    QImage render(const Scene &scene)
    {
        QImage target;
        if (scene.trueSize)
            view.GetTrueSizeFabricImg(target, scene.size, 0);
        else
            view.GetFabricImg(target, scene.size, 0);
        return target;
    }
    TWeaveData weave;
    TScChangeFabricShow view;
};

void BM_GetFabricImg(benchmark::State &state)
{
    const Scene &scene = kScenes[state.range(0)];
    Fixture f(scene);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QImage picture = f.render(scene);
        // Every iteration draws the same scene, so the last picture's size serves for the
        // throughput after the loop.
        bytes = picture.sizeInBytes();
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["outputBytes"] = double(bytes);
}

// The baseline: copying as many bytes as the rendered picture holds.
void BM_MemcpyOfOutput(benchmark::State &state)
{
    const Scene &scene = kScenes[state.range(0)];
    Fixture f(scene);
    // The picture is drawn once, before timing, only to learn how many bytes the baseline copies.
    const QImage picture = f.render(scene);
    std::vector<uchar> copy(size_t(picture.sizeInBytes()));
    for (auto _ : state) {
        std::memcpy(copy.data(), picture.constBits(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * qint64(copy.size()));
}

} // namespace

BENCHMARK(BM_GetFabricImg)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyOfOutput)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
