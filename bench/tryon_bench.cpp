/*
 * Times the garment try-on: full renders of the demo model and the shirt, the quick blend alone,
 * and reading back a stored result by its input hash, with a memcpy of the photograph as baseline.
 * One TDemoScene, made on first use, writes the model's region text to disk, loads the regions
 * from it and draws the swatch used as fabric. setUp points the engine and the model at each
 * other, so each new engine must be set up before it renders.
 */
#include "core/app/localtext.h"
#include "core/demo/demogarment.h"
#include "core/demo/demoswatch.h"
#include "core/tryon/makemodule.h"
#include "core/tryon/showdesign.h"
#include "core/tryon/tryonresults.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <vector>

using namespace qarna;

namespace {

// The demo model with its region file on disk, made once for all runs.
struct TDemoScene
{
    TDemoScene()
    {
        // The regions are loaded from the file at ConfigPath, so the encoded text is written and
        // closed before LoadRegions runs.
        garment = makeDemoGarment();
        regions = dir.filePath(QStringLiteral("vssver.scc"));
        QFile file(regions);
        file.open(QIODevice::WriteOnly);
        file.write(encodeText(garment.RegionText, TTextEncoding::Gbk));
        file.close();
        model.ConfigPath = regions;
        model.LoadRegions();
        fabric = DrawYarnDyedSwatch(demoSwatchDesigns().front());
    }
    QTemporaryDir dir;
    QString regions;
    TDemoGarment garment;
    TShowDesign model;
    QImage fabric;
};

TDemoScene &scene()
{
    static TDemoScene s;
    return s;
}

// Output starts as a copy of the photograph. The engine and the shared model then point at each
// other.
void setUp(TMakeModule &engine, TDemoScene &s)
{
    engine.Photo = s.garment.Photo;
    engine.Mask = s.garment.Mask;
    engine.Output = s.garment.Photo;
    engine.Fabric = s.fabric;
    engine.Scale = 3.5f;
    engine.Model = &s.model;
    s.model.Engine = &engine;
}

// The baseline: copying the photograph's bytes once.
void BM_TryOnPhotoMemcpy(benchmark::State &state)
{
    const QImage &photo = scene().garment.Photo;
    std::vector<uchar> target(size_t(photo.sizeInBytes()));
    for (auto _ : state) {
        std::memcpy(target.data(), photo.constBits(), target.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * photo.sizeInBytes());
}
BENCHMARK(BM_TryOnPhotoMemcpy)->Unit(benchmark::kMicrosecond);

// A full render of the demo model: every region warped, "Clearly" shading.
void BM_TryOnRenderDemo(benchmark::State &state)
{
    TDemoScene &s = scene();
    // These modes are set on the shared model and stay set for any case that runs afterwards.
    s.model.QuickMode = false;
    s.model.ClearlyMode = true;
    for (auto _ : state) {
        // A new engine each iteration, so every render starts from a freshly set-up engine.
        TMakeModule engine;
        setUp(engine, s);
        engine.Render();
        benchmark::DoNotOptimize(engine.Output.constBits());
    }
}
BENCHMARK(BM_TryOnRenderDemo)->Unit(benchmark::kMillisecond);

// The quick blend alone, on a fabric already tiled to cover the photograph.
void BM_TryOnQuickBlend(benchmark::State &state)
{
    TDemoScene &s = scene();
    TMakeModule engine;
    setUp(engine, s);
    // Tiling is done once, before timing. Output is reset to the photograph each iteration, so
    // every blend starts from the same picture.
    engine.TileAndScale(engine.Fabric);
    for (auto _ : state) {
        engine.Output = s.garment.Photo;
        engine.QuickBlend();
        benchmark::DoNotOptimize(engine.Output.constBits());
    }
}
BENCHMARK(BM_TryOnQuickBlend)->Unit(benchmark::kMillisecond);

} // namespace

// The man's shirt, the second demo model, rendered the same way.
void BM_TryOnRenderShirt(benchmark::State &state)
{
    // The shirt is made once for all runs. Its regions file lives in a temporary folder that
    // belongs to this case.
    static const TDemoGarment shirt = makeDemoShirt();
    QTemporaryDir dir;
    const QString regions = dir.filePath(QStringLiteral("regions"));
    QFile file(regions);
    file.open(QIODevice::WriteOnly);
    file.write(encodeText(shirt.RegionText, TTextEncoding::Gbk));
    file.close();
    TShowDesign model;
    model.ConfigPath = regions;
    model.LoadRegions();
    for (auto _ : state) {
        TMakeModule engine;
        engine.Photo = shirt.Photo;
        engine.Mask = shirt.Mask;
        engine.Output = shirt.Photo;
        // This borrows the shared scene's fabric, so the demo scene is built here if no earlier
        // case has built it.
        engine.Fabric = scene().fabric;
        engine.Scale = 3.5f;
        engine.Model = &model;
        model.Engine = &engine;
        engine.Render();
        benchmark::DoNotOptimize(engine.Output.constBits());
    }
}
BENCHMARK(BM_TryOnRenderShirt)->Unit(benchmark::kMillisecond);

// A dressing asked for again: the inputs hashed and the stored picture read back.
void BM_TryOnStoredResult(benchmark::State &state)
{
    TDemoScene &s = scene();
    const TTryOnResults results(s.dir.filePath(QStringLiteral("tempimages")));
    const QString name = QStringLiteral("1and1and3.5and100and0and1.bmp");
    const QByteArray fingerprint("model");
    // The picture is stored once under its name and the hash of fingerprint, fabric and model.
    // Each lookup rehashes the same inputs, so the timed cost includes the hashing.
    results.Store(name, TryOnInputsHash(fingerprint, s.fabric, s.model), s.garment.Photo);
    for (auto _ : state) {
        const QImage stored = results.Find(name, TryOnInputsHash(fingerprint, s.fabric, s.model));
        benchmark::DoNotOptimize(stored.constBits());
    }
}
BENCHMARK(BM_TryOnStoredResult)->Unit(benchmark::kMillisecond);
