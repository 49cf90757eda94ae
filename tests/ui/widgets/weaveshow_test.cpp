/*
 * Tests TWeaveShow on its own, as a grid of 20 by 12 visible cells: pen strokes, the
 * one-mark-per-column rule, fill, the eraser, the bounds of the cell matrix, copy, cut and paste
 * with the marquee, snapshot text, colours, grid lines and the pointer label. The helpers turn
 * matrix cells into pixel centres and send synthetic mouse events synchronously. The fixture
 * collects every history snapshot the grid pushes through AddHistroy, so tests can count them.
 */
#include "ui/widgets/jumpline.h"
#include "ui/widgets/weaveshow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

using namespace qarna;

namespace {

// Pixel centre of matrix cell (x, y) of a grid scrolled to (0, 0).
QPoint centre(const TWeaveShow &grid, int x, int y)
{
    // Rows count up from the bottom edge. With 10 px cells (20×12 cells give 200×120), cell (3, 2)
    // centres at (35, 120 − 20 − 5) = (35, 95).
    return {x * grid.RowWidth() + grid.RowWidth() / 2,
            grid.height() - y * grid.RowHeight() - grid.RowHeight() / 2};
}

void send(TWeaveShow &grid, QEvent::Type type, const QPoint &at, Qt::MouseButton button,
          Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), QPointF(grid.mapToGlobal(at)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(&grid, &event);
}

void press(TWeaveShow &grid, const QPoint &at)
{
    send(grid, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}

void drag(TWeaveShow &grid, const QPoint &at)
{
    // A move while dragging: no button changes, so button is NoButton while buttons still holds
    // the left one.
    send(grid, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
}

void release(TWeaveShow &grid, const QPoint &at)
{
    send(grid, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

struct GridFixture : ::testing::Test
{
    TWeaveShow grid;
    QStringList snapshots;
    // Declared after grid, so it binds to the data of a grid that is already constructed.
    TWeaveData &data = *grid.WeaveData();

    GridFixture()
    {
        grid.Col = 20;
        grid.Row = 12;
        grid.SetGridName(QStringLiteral("组织图"));
        grid.AddHistroy = [this](const QString &text) { snapshots << text; };
        // Repainted once Col and Row are set, so the widget's size and picture match the 10 px
        // cells that centre() assumes.
        grid.Repaint();
    }
};

using WeaveShowTest = GridFixture;

} // namespace

TEST_F(WeaveShowTest, StrokeStartingOnAMarkErasesAndPushesAtPressAndRelease)
{
    data.Cells[0][0] = 1;
    data.Cells[2][0] = 1;
    // The stroke starts on a mark, so it erases: cells 1 and 3, never marked, stay 0 and marks 0
    // and 2 are cleared.
    press(grid, centre(grid, 0, 0));
    for (int x = 1; x <= 3; ++x)
        drag(grid, centre(grid, x, 0));
    release(grid, centre(grid, 3, 0));
    for (int x = 0; x <= 3; ++x)
        EXPECT_EQ(data.Cells[x][0], 0) << x;
    // A stroke pushes one snapshot at the press and one at the release.
    EXPECT_EQ(snapshots.size(), 2);

    // A click without a move marks one cell and pushes exactly one snapshot.
    snapshots.clear();
    press(grid, centre(grid, 5, 5));
    release(grid, centre(grid, 5, 5));
    EXPECT_EQ(data.Cells[5][5], 1);
    EXPECT_EQ(snapshots.size(), 1);
}

TEST_F(WeaveShowTest, OneInColumnKeepsOneMarkAndErasingKeepsTheColumn)
{
    // With one mark per column, marking row 3 of column 1 clears the mark at row 0.
    grid.IsOneInCol = true;
    press(grid, centre(grid, 1, 0));
    release(grid, centre(grid, 1, 0));
    press(grid, centre(grid, 1, 3));
    release(grid, centre(grid, 1, 3));
    EXPECT_EQ(data.Cells[1][0], 0);
    EXPECT_EQ(data.Cells[1][3], 1);

    data.Cells[2][0] = 1;
    data.Cells[2][5] = 1;
    // Erasing clears only the pressed cell; the column's other mark at row 0 is kept.
    press(grid, centre(grid, 2, 5)); // starts on a mark: erases
    release(grid, centre(grid, 2, 5));
    EXPECT_EQ(data.Cells[2][5], 0);
    EXPECT_EQ(data.Cells[2][0], 1);
}

TEST_F(WeaveShowTest, FillMarksTheRunOfEveryMatchingRow)
{
    data.WeaveX = 4;
    data.WeaveY = 6;
    grid.DrawState = dsFill;
    // Pressing an empty cell fills the run through every matching row across the whole matrix
    // width (column 511), but only within WeaveY rows: row 6 stays empty.
    press(grid, centre(grid, 1, 2));
    for (int y = 0; y < 6; ++y) {
        EXPECT_EQ(data.Cells[0][y], 1) << y;
        EXPECT_EQ(data.Cells[511][y], 1) << y;
    }
    EXPECT_EQ(data.Cells[0][6], 0);
    // A fill press pushes no snapshot.
    EXPECT_TRUE(snapshots.isEmpty());

    // Unconnected rows with the same value in the column are filled too; runs stop at
    // different cells.
    data.Clear();
    data.Cells[3][1] = 1;
    data.Cells[0][4] = 1;
    grid.PenValue = 2;
    // Column 1 holds 0 in every row. Row 1's run stops at its mark at x = 3, so x = 2 gets 2 and x
    // = 4 stays 0; row 4 starts after its mark at x = 0.
    press(grid, centre(grid, 1, 0));
    EXPECT_EQ(data.Cells[2][1], 2);
    EXPECT_EQ(data.Cells[3][1], 1);
    EXPECT_EQ(data.Cells[4][1], 0);
    EXPECT_EQ(data.Cells[0][4], 1);
    EXPECT_EQ(data.Cells[1][4], 2);
}

TEST_F(WeaveShowTest, EraserClearsThreeByThreeInsideTheAllocation)
{
    for (auto &column : data.Cells)
        std::fill(column.begin(), column.end(), quint8(1));
    grid.DrawState = dsEraser;
    // The eraser clears 3×3 around the cell, clipped at the edges. Around (0, 0) that is x and y
    // from 0 to 1, so (2, 0) and (0, 2) keep their marks.
    press(grid, centre(grid, 0, 0));
    EXPECT_EQ(data.Cells[0][0] + data.Cells[1][0] + data.Cells[0][1] + data.Cells[1][1], 0);
    EXPECT_EQ(data.Cells[2][0], 1);
    EXPECT_EQ(data.Cells[0][2], 1);

    press(grid, centre(grid, 5, 5));
    // Dragging from x = 5 to 8 clears each cell's 3×3 in turn, so x from 4 to 9 is emptied on row
    // 5.
    drag(grid, centre(grid, 8, 5));
    for (int x = 4; x <= 9; ++x)
        EXPECT_EQ(data.Cells[x][5], 0) << x;

    // Scrolled to the last column and row: only cells of the allocation are touched.
    grid.FirstCol = 511;
    grid.FirstRow = 127;
    press(grid, centre(grid, 0, 0));
    EXPECT_EQ(data.Cells[510][126], 0);
    EXPECT_EQ(data.Cells[511][127], 0);
}

TEST_F(WeaveShowTest, PaintingBeyondTheAllocationIsIgnored)
{
    grid.FirstCol = 505;
    grid.FirstRow = 125;
    grid.Repaint();
    press(grid, centre(grid, 19, 11)); // matrix cell (524, 136)
    release(grid, centre(grid, 19, 11));
    press(grid, centre(grid, 6, 2)); // matrix cell (511, 127)
    release(grid, centre(grid, 6, 2));
    EXPECT_EQ(data.Cells[511][127], 1);
    grid.DrawState = dsFill;
    press(grid, centre(grid, 19, 11));
    // With offsets of 1<<30 a press maps far beyond the matrix and must leave every cell as it
    // was.
    grid.FirstCol = 1 << 30;
    grid.FirstRow = 1 << 30;
    grid.Repaint();
    grid.DrawState = dsPoint;
    press(grid, centre(grid, 1, 1));
    EXPECT_EQ(data.Cells[511][127], 1);
}

TEST_F(WeaveShowTest, CopyAndCutPasteWithinTheGrid)
{
    QTimer timer;
    // The marquee animates on this timer while a selection is shown; Copy stops it.
    TJumpLine marquee(&timer, &grid);
    grid.JumpLine = &marquee;
    grid.DrawState = dsCopy;
    data.Cells[0][0] = 1;
    data.Cells[1][1] = 2;
    auto select = [&](int x0, int y0, int x1, int y1) {
        press(grid, centre(grid, x0, y0));
        drag(grid, centre(grid, x1, y1));
        release(grid, centre(grid, x1, y1));
    };
    select(0, 0, 1, 1);
    EXPECT_TRUE(timer.isActive());
    grid.Copy();
    EXPECT_FALSE(timer.isActive());
    select(5, 5, 5, 5);
    grid.Paste();
    // Two pastes at the same place give the same cells, but each pushes a snapshot.
    grid.Paste();
    EXPECT_EQ(data.Cells[5][5], 1);
    EXPECT_EQ(data.Cells[6][6], 2);
    EXPECT_EQ(snapshots.size(), 2);

    // Cut moves the block; a second paste writes the now empty source.
    select(0, 0, 1, 1);
    grid.Cut();
    select(10, 0, 10, 0);
    grid.Paste();
    EXPECT_EQ(data.Cells[10][0], 1);
    EXPECT_EQ(data.Cells[11][1], 2);
    EXPECT_EQ(data.Cells[0][0], 0);
    // Cut cleared the source, so pasting again writes its empty cells over (10, 0).
    grid.Paste();
    EXPECT_EQ(data.Cells[10][0], 0);

    // Overlapping target: the copy reads cells it already wrote, then the cut clears the
    // source rectangle.
    data.Clear();
    data.Cells[0][0] = 1;
    data.Cells[1][0] = 2;
    select(0, 0, 1, 0);
    grid.Cut();
    select(1, 0, 1, 0);
    // The block (1, 2) is pasted one cell to the right, copied left to right. x = 1 gets 1 first,
    // so x = 2 then reads that 1. Cut then clears x = 0 and 1, leaving 0, 0, 1.
    grid.Paste();
    EXPECT_EQ(data.Cells[0][0], 0);
    EXPECT_EQ(data.Cells[1][0], 0);
    EXPECT_EQ(data.Cells[2][0], 1);
}

TEST_F(WeaveShowTest, ClickWithTheSelectionToolMarksOneCell)
{
    QTimer timer;
    TJumpLine marquee(&timer, &grid);
    grid.JumpLine = &marquee;
    grid.DrawState = dsCopy;
    press(grid, centre(grid, 3, 2));
    release(grid, centre(grid, 3, 2));
    // A click without a move selects the single cell under the pointer.
    EXPECT_EQ(grid.Selection, (TWeaveRect {3, 2, 3, 2}));
    ASSERT_EQ(marquee.Rects.size(), 1);
    // Cell (3, 2) spans x 30–40; its top edge is 30 px above the bottom, so the rectangle is 10×10
    // at (30, height − 30).
    EXPECT_EQ(marquee.Rects[0], QRect(30, grid.height() - 30, 10, 10));
    EXPECT_TRUE(timer.isActive());
    const quint8 phase = marquee.Phase;
    // Each tick advances the marquee's dash phase.
    marquee.Tick();
    EXPECT_NE(marquee.Phase, phase);
    grid.ClearMarquee();
    EXPECT_FALSE(timer.isActive());
}

TEST_F(WeaveShowTest, SnapshotTextAndPaletteColours)
{
    data.WeaveX = 2;
    data.WeaveY = 2;
    data.Cells[0][0] = 1;
    data.Cells[1][1] = 1;
    // The grid's name, then the cells of the WeaveX × WeaveY area as digits.
    EXPECT_EQ(grid.SnapshotText(), QStringLiteral("组织图=1001"));

    grid.Clear();
    grid.PenValue = 2;
    press(grid, centre(grid, 4, 4));
    release(grid, centre(grid, 4, 4));
    // Pen value 2 paints black and value 1 red; the red cell is already drawn at the press, before
    // any release.
    EXPECT_EQ(grid.Picture().pixelColor(centre(grid, 4, 4)), QColor(0, 0, 0));
    grid.PenValue = 1;
    press(grid, centre(grid, 5, 4));
    EXPECT_EQ(grid.Picture().pixelColor(centre(grid, 5, 4)), QColor(255, 0, 0));
    // A full repaint draws the same colours from the matrix.
    grid.Repaint();
    EXPECT_EQ(grid.Picture().pixelColor(centre(grid, 4, 4)), QColor(0, 0, 0));
    EXPECT_EQ(grid.Picture().pixelColor(centre(grid, 5, 4)), QColor(255, 0, 0));
}

TEST_F(WeaveShowTest, GridLinesAndSize)
{
    // 20×12 cells of 10 px each.
    EXPECT_EQ(grid.size(), QSize(200, 120));
    const QImage &picture = grid.Picture();
    // The line after the 8th column is blue, after the 7th the grid colour.
    EXPECT_EQ(picture.pixelColor(80, 55), QColor(0, 0, 255));
    EXPECT_EQ(picture.pixelColor(70, 55), QColor(192, 192, 192));
    EXPECT_EQ(picture.pixelColor(55, grid.height() - 80), QColor(0, 0, 255));
    grid.FirstCol = 1;
    grid.Repaint();
    EXPECT_EQ(grid.Picture().pixelColor(70, 55), QColor(0, 0, 255));
    // The red frame around the control.
    EXPECT_EQ(grid.Picture().pixelColor(199, 55), QColor(255, 0, 0));

    // In yarn mode the eighth-column line at x = 70 is drawn in the grid colour.
    grid.ShowMode = smYarn;
    grid.Repaint();
    EXPECT_EQ(grid.Picture().pixelColor(70, 55), QColor(192, 192, 192));
}

TEST_F(WeaveShowTest, PositionLabelFollowsThePointer)
{
    QWidget parent;
    grid.setParent(&parent);
    grid.move(30, 70);
    QLabel label(&parent);
    grid.MousePos = &label;
    send(grid, QEvent::MouseMove, centre(grid, 2, 3), Qt::NoButton, Qt::NoButton);
    // The label shows 1-based positions: column 2 reads 经:3 and row 3 reads 纬:4.
    EXPECT_EQ(label.text(), QStringLiteral("经:3 纬:4"));
    // The label is placed in the parent's coordinates, 10 px right of the pointer; the grid sits
    // at x = 30.
    EXPECT_EQ(label.x(), centre(grid, 2, 3).x() + 30 + 10);
    EXPECT_EQ(grid.MouseCol, 2);
    EXPECT_EQ(grid.MouseRow, 3);
    // The grid is unparented before the local parent is destroyed, since the parent would
    // otherwise delete the fixture's grid.
    grid.setParent(nullptr);
}
