/*
 * Compares reading the configuration file's bytes with a full settings load by the application.
 * Each case works on a fresh workspace in a temporary folder that is removed when the case
 * returns.
 */
#include "core/app/app.h"
#include "core/app/inifile.h"
#include "core/demo/demoworkspace.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

using namespace qarna;

namespace {

// Reading every setting at start against the baseline of reading the file's bytes alone.
void BM_ReadConfigBytes(benchmark::State &state)
{
    QTemporaryDir dir;
    initWorkspace(dir.path());
    for (auto _ : state) {
        QFile file(dir.filePath(QStringLiteral("Config/Config.inf")));
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
}
BENCHMARK(BM_ReadConfigBytes);

void BM_LoadSettings(benchmark::State &state)
{
    QTemporaryDir dir;
    initWorkspace(dir.path());
    // The application is built once, outside the loop, so only LoadSettings is timed.
    TApp app(dir.path());
    for (auto _ : state)
        app.LoadSettings();
}
BENCHMARK(BM_LoadSettings);

} // namespace
