#include "core/fabric/fabriccalculator.h"
#include "core/weave/weavedata.h"
#include "core/weave/wiffile.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace qarna;

namespace {

// A full-size matrix (512 x 128) written to its text code and read back, against the baseline
// of copying the same number of bytes.
TWeaveData fullMatrix()
{
    TWeaveData w;
    w.WeaveX = TWeaveData::kMaxX;
    w.WeaveY = TWeaveData::kMaxY;
    for (int x = 0; x < w.WeaveX; ++x)
        for (int y = 0; y < w.WeaveY; ++y)
            w.Cells[x][y] = quint8((x + y) % 2);
    return w;
}

void BM_CopyMatrixBytes(benchmark::State &state)
{
    std::vector<char> from(TWeaveData::kMaxX * TWeaveData::kMaxY, '1');
    std::vector<char> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_CopyMatrixBytes);

void BM_MatrixToText(benchmark::State &state)
{
    TWeaveData w = fullMatrix();
    for (auto _ : state)
        benchmark::DoNotOptimize(w.ToText());
}
BENCHMARK(BM_MatrixToText);

void BM_MatrixFromText(benchmark::State &state)
{
    TWeaveData w = fullMatrix();
    w.ToText();
    for (auto _ : state)
        w.FromText();
}
BENCHMARK(BM_MatrixFromText);

// Expanding an arrangement of 115,000 threads, against copying that many letters.
const QString kArrangement = QStringLiteral("1000(10A20B5(2C3D)30E15(1F1G))");

void BM_CopyThreadLetters(benchmark::State &state)
{
    TFabricCalculator calc;
    calc.SetExpression(kArrangement);
    const QString letters = calc.Expand();
    for (auto _ : state) {
        QString copy(letters.size(), Qt::Uninitialized);
        std::memcpy(copy.data(), letters.constData(), size_t(letters.size()) * sizeof(QChar));
        benchmark::DoNotOptimize(copy.data());
    }
    state.counters["threads"] = double(letters.size());
}
BENCHMARK(BM_CopyThreadLetters);

void BM_ExpandArrangement(benchmark::State &state)
{
    for (auto _ : state) {
        TFabricCalculator calc;
        calc.SetExpression(kArrangement);
        benchmark::DoNotOptimize(calc.Expand());
    }
}
BENCHMARK(BM_ExpandArrangement);

void BM_WifRoundTrip(benchmark::State &state)
{
    TWeaveDatas d;
    d.Weave = fullMatrix();
    for (auto _ : state) {
        TWeaveDatas back;
        ReadWif(WriteWif(d), back);
        benchmark::DoNotOptimize(back.Weave.WeaveX);
    }
}
BENCHMARK(BM_WifRoundTrip);

} // namespace
