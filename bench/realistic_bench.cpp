/*
 * Times the realistic rendering of one repeat tile, thread by thread, with the thread pool and
 * without it. It also times filling a 1920 x 1080 view from that tile, against a single memcpy of
 * the view's bytes. All three cases share one check-on-satin design, built on first use and never
 * freed.
 */
#include "core/fabric/fabricdesign.h"
#include "core/fabric/fabricfile.h"
#include "core/fabric/realisticfabric.h"

#include <benchmark/benchmark.h>

#include <QThreadPool>

#include <cstring>
#include <vector>

using namespace qarna;

namespace {

// A 200-end by 200-pick five-colour check on an 8-end satin (move 3).
TFabricDesign &checkOnSatin()
{
    // The function-local static is built on the first call only, and that first initialisation is
    // thread-safe by the language rules.
    static TFabricDesign *design = [] {
        auto *d = new TFabricDesign;
        TFabricDocument doc;
        doc.Record.WarpOrder = QStringLiteral("20A10B30C10B20A40D10E40D20A");
        doc.Record.WeftOrder = doc.Record.WarpOrder;
        doc.Record.DensityX = 400;
        doc.Record.DensityY = 400;
        doc.Record.YarnColors = QStringLiteral("2630322p5516575p3955740p4244712p15922934");
        doc.Weave.Weave.WeaveX = 8;
        doc.Weave.Weave.WeaveY = 8;
        // The move-3 satin: pick y raises end 3y mod 8.
        for (int y = 0; y < 8; ++y)
            doc.Weave.Weave.SetCell((3 * y) % 8, y, 1);
        d->LoadDocument(doc);
        return d;
    }();
    return *design;
}

TRealisticOptions eightPixelsAThread()
{
    TRealisticOptions o;
    o.PixelsPerCm = 320; // 40 threads a cm: 8 pixels a thread, a 1600 x 1600 tile
    return o;
}

// One repeat tile drawn thread by thread, on all cores.
void BM_RealisticTile(benchmark::State &state)
{
    TFabricDesign &design = checkOnSatin();
    TRealisticOptions o = eightPixelsAThread();
    // Argument 1 runs the pooled render and 0 the single-thread one. The threads counter reports
    // which ran.
    o.Parallel = state.range(0) != 0;
    QImage tile;
    for (auto _ : state) {
        tile = TRealisticFabric::RenderTile(design, o);
        benchmark::DoNotOptimize(tile.constBits());
    }
    // With Parallel set this reports the global pool's limit, otherwise 1. The tile size comes
    // from the last tile drawn.
    state.counters["threads"] = o.Parallel ? QThreadPool::globalInstance()->maxThreadCount() : 1;
    state.counters["tile_w"] = tile.width();
    state.counters["tile_h"] = tile.height();
}
BENCHMARK(BM_RealisticTile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A 1920 x 1080 view filled from the tile with block copies...
void BM_RealisticFillView(benchmark::State &state)
{
    // The tile is drawn once before timing, so only the block copies into the view are measured.
    const QImage tile = TRealisticFabric::RenderTile(checkOnSatin(), eightPixelsAThread());
    QImage view(1920, 1080, QImage::Format_RGB888);
    for (auto _ : state) {
        FillTiled(tile, view);
        benchmark::DoNotOptimize(view.constBits());
    }
    state.SetBytesProcessed(state.iterations() * view.sizeInBytes());
}
BENCHMARK(BM_RealisticFillView)->Unit(benchmark::kMicrosecond);

// ...against one copy of the view's bytes.
void BM_RealisticViewMemcpy(benchmark::State &state)
{
    // The source's pixels are never set. Only the number of bytes moved matters for this baseline.
    const QImage source(1920, 1080, QImage::Format_RGB888);
    QImage view(1920, 1080, QImage::Format_RGB888);
    for (auto _ : state) {
        std::memcpy(view.bits(), source.constBits(), size_t(view.sizeInBytes()));
        benchmark::DoNotOptimize(view.constBits());
    }
    state.SetBytesProcessed(state.iterations() * view.sizeInBytes());
}
BENCHMARK(BM_RealisticViewMemcpy)->Unit(benchmark::kMicrosecond);

} // namespace
