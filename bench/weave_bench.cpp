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

// Hostile expressions: each must be expanded or refused in under 50 ms; the cost grows with
// the length of the text and of the result only. The limits they run into are part of the
// cost measured.
QString hostileExpression(int which)
{
    switch (which) {
    case 0: // three huge repeats of nothing, as a 1 KB fabric file may hold
        return QStringLiteral("2147483647()").repeated(3) + QStringLiteral("1A");
    case 1: // nesting at the bound, doubling at every level (2^19 threads)
        return QStringLiteral("1(").repeated(TFabricCalculator::kMaxNesting - 19)
            + QStringLiteral("2(").repeated(19) + QStringLiteral("1A")
            + QStringLiteral(")").repeated(TFabricCalculator::kMaxNesting);
    case 2: // 60,000 nested brackets: refused
        return QStringLiteral("1(").repeated(30000) + QStringLiteral("1A")
            + QStringLiteral(")").repeated(30000);
    case 3: // 50,000 groups side by side (250 KB of text)
        return QStringLiteral("1(1A)").repeated(50000);
    default: // empty brackets repeating a long group (300 KB): refused at the text bound
        return QStringLiteral("1()").repeated(30) + QStringLiteral("1(")
            + QStringLiteral("0A").repeated(150000) + QStringLiteral(")");
    }
}

void BM_ExpandHostile(benchmark::State &state)
{
    const QString expression = hostileExpression(int(state.range(0)));
    for (auto _ : state) {
        TFabricCalculator calc;
        calc.ShowErrors = false;
        calc.SetExpression(expression);
        try {
            benchmark::DoNotOptimize(calc.Expand());
        } catch (const std::exception &) {
        }
    }
}
BENCHMARK(BM_ExpandHostile)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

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
