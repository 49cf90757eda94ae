#include "ui/widgets/weaveshow.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cstring>
#include <memory>
#include <vector>

using namespace qarna;

namespace {

// A grid showing a full 512 x 128 matrix at 10 pixels a cell, half of the cells marked.
std::unique_ptr<TWeaveShow> fullGrid()
{
    auto grid = std::make_unique<TWeaveShow>();
    TWeaveData &data = *grid->WeaveData();
    data.WeaveX = TWeaveData::kMaxX;
    data.WeaveY = TWeaveData::kMaxY;
    for (int x = 0; x < data.WeaveX; ++x)
        for (int y = 0; y < data.WeaveY; ++y)
            data.Cells[x][y] = quint8((x + y) % 2);
    grid->Col = TWeaveData::kMaxX;
    grid->Row = TWeaveData::kMaxY;
    grid->SetRowWidth(10);
    grid->SetRowHeight(10);
    grid->Repaint();
    return grid;
}

void copyBytes(benchmark::State &state, qsizetype bytes)
{
    std::vector<char> from(size_t(bytes), 'x');
    std::vector<char> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

// The baseline of the full repaint: copying as many bytes as the grid's picture holds.
void BM_CopyPictureBytes(benchmark::State &state)
{
    copyBytes(state, fullGrid()->Picture().sizeInBytes());
}
BENCHMARK(BM_CopyPictureBytes)->Unit(benchmark::kMicrosecond);

// Redrawing every grid line and cell of the picture, then painting the widget into an image
// of its size, as a full screen update does.
void BM_GridFullRepaint(benchmark::State &state)
{
    auto grid = fullGrid();
    QImage target(grid->size(), QImage::Format_RGB888);
    for (auto _ : state) {
        grid->Repaint();
        grid->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetBytesProcessed(state.iterations() * grid->Picture().sizeInBytes());
    state.counters["picture_bytes"] = double(grid->Picture().sizeInBytes());
}
BENCHMARK(BM_GridFullRepaint)->Unit(benchmark::kMicrosecond);

// The picture alone, without painting the widget.
void BM_GridRedrawPicture(benchmark::State &state)
{
    auto grid = fullGrid();
    for (auto _ : state) {
        grid->Repaint();
        benchmark::DoNotOptimize(grid->Picture().constBits());
    }
    state.SetBytesProcessed(state.iterations() * grid->Picture().sizeInBytes());
}
BENCHMARK(BM_GridRedrawPicture)->Unit(benchmark::kMicrosecond);

// One pen step: a cell in the middle of the grid toggled by the pen, then the widget's part
// that the cell changed painted into the image, as the screen update after a mouse move does.
void BM_GridPenStrokeRepaint(benchmark::State &state)
{
    auto grid = fullGrid();
    QImage target(grid->size(), QImage::Format_RGB888);
    const int x = 300;
    const int y = 60;
    const QPoint at(x * grid->RowWidth() + grid->RowWidth() / 2,
                    grid->height() - y * grid->RowHeight() - grid->RowHeight() / 2);
    const QRect cell = grid->CellInterior(x, y);
    for (auto _ : state) {
        grid->StrokeValue = grid->WeaveData()->Cell(x, y) != 0 ? 0 : 1;
        grid->PaintCell(at);
        grid->render(&target, cell.topLeft(), QRegion(cell));
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["picture_bytes"] = double(grid->Picture().sizeInBytes());
}
BENCHMARK(BM_GridPenStrokeRepaint)->Unit(benchmark::kMicrosecond);

} // namespace
