#include "core/app/app.h"
#include "core/demo/demoworkspace.h"
#include "core/fabric/designdocument.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <vector>

using namespace qarna;

namespace {

constexpr QSize kScreen{1920, 1080};

// The demo workspace, made once for every case.
TApp &demoLibrary()
{
    static QTemporaryDir dir;
    static std::unique_ptr<TApp> app = [] {
        initWorkspace(dir.path());
        auto made = std::make_unique<TApp>(dir.path());
        made->DataModuleCreate();
        return made;
    }();
    return *app;
}

// One edit as the window makes it: the warp arrangement changes through the document (which
// checks that it draws and records the step), then the picture the window shows is drawn.
void BM_EditArrangementAndShow(benchmark::State &state)
{
    TApp &app = demoLibrary();
    TDesignDocument document(10);
    document.View().Query = &app.Q;
    if (!document.OpenFromLibrary(app.Q, int(state.range(0)))) {
        state.SkipWithError("demo fabric missing");
        return;
    }
    const QString original = document.Record().WarpOrder;
    const QString longer = original + QStringLiteral("2A");
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        const QString text = flip ? longer : original;
        const bool accepted = document.Edit([&text](TFabricDesign &design, QString *) {
            design.View.Tex.WarpOrder = text;
            return true;
        });
        if (!accepted) {
            state.SkipWithError("the edit was refused");
            break;
        }
        QImage picture;
        document.View().GetFabricImg(picture, kScreen, 0);
        benchmark::DoNotOptimize(picture.constBits());
    }
    // The time of one edit in 16 ms frames: below 1 keeps the window at one frame per edit.
    state.counters["frames"]
        = benchmark::Counter(double(state.iterations()) * 0.016,
                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The baseline: copying the bytes of the picture shown.
void BM_MemcpyOfShownPicture(benchmark::State &state)
{
    std::vector<uchar> from(size_t(kScreen.width()) * kScreen.height() * 3, 7);
    std::vector<uchar> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

// The demo fabrics 1 to 8: checks, a tartan, two layers, fancy yarns.
BENCHMARK(BM_EditArrangementAndShow)->DenseRange(1, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyOfShownPicture)->Unit(benchmark::kMillisecond);
