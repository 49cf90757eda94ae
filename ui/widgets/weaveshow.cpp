/*
 * Draws and edits a cell matrix as a grid widget. A cached QImage holds the grid lines and filled
 * cell interiors, and paintEvent copies only damaged parts of it, adding the band rectangle and
 * the marquee on top. Repaint rebuilds the whole picture and redraws a linked yarn strip, while
 * PaintCell updates a single cell in place. Mouse handlers dispatch on DrawState to the pen, fill,
 * eraser or selection, and report finished edits through AddHistroy. The matrix is either owned by
 * the widget or belongs to an attached yarn image, and the owned copies are dropped once another
 * matrix is in use.
 */
#include "ui/widgets/weaveshow.h"

#include "core/app/colorref.h"
#include "core/app/interfacetexts.h"
#include "ui/widgets/jumpline.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSqlQuery>

#include <algorithm>
#include <array>

namespace qarna {

namespace {

// Larger pictures than this are never made, whatever Col, Row and the cell size say.
constexpr int kMaxPicture = 16384;

} // namespace

// m_data starts out pointing into m_owned, so the widget works before any matrix or yarn is
// attached.
TWeaveShow::TWeaveShow(QWidget *parent)
    : QWidget(parent), m_owned(std::make_unique<TWeaveData>()), m_data(m_owned.get())
{
    m_palette.setText(DefaultPalette());
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // This first Repaint sizes the widget and the picture from the default Col and Row.
    Repaint();
}

TWeaveShow::~TWeaveShow() = default;

QString TWeaveShow::DefaultPalette()
{
    return TYarnImage::DefaultPaletteText();
}

// A null pointer is ignored. Once data is another matrix, the owned one is released, so data must
// outlive its use here.
void TWeaveShow::SetWeaveData(TWeaveData *data)
{
    if (!data)
        return;
    m_data = data;
    if (m_owned && m_owned.get() != data)
        m_owned.reset();
    // An attached yarn whose matrix is not data is detached, and a yarn the grid loaded itself is
    // destroyed.
    if (m_yarn && &m_yarn->Data != data) {
        m_yarn = nullptr;
        m_ownedYarn.reset();
    }
}

void TWeaveShow::SetYarnImage(TYarnImage *yarn)
{
    if (yarn == m_yarn)
        return;
    // Null detaches the yarn. A fresh owned matrix is installed, and SetWeaveData clears m_yarn
    // because the yarn's Data differs from it.
    if (!yarn) {
        m_owned = std::make_unique<TWeaveData>();
        SetWeaveData(m_owned.get());
        ShowMode = smWeave;
        Repaint();
        return;
    }
    // The new yarn's matrix takes the old one's cell size.
    yarn->Data.RowWidth = m_data->RowWidth;
    yarn->Data.RowHeight = m_data->RowHeight;
    // The old owned matrix is released only after m_data has moved off it.
    m_data = &yarn->Data;
    m_owned.reset();
    // A yarn loaded by LoadYarn is destroyed when a different yarn replaces it, and kept when it
    // is the yarn being attached.
    if (m_ownedYarn && m_ownedYarn.get() != yarn)
        m_ownedYarn.reset();
    m_yarn = yarn;
    ShowMode = smYarn;
    // Row follows the yarn's row count, and the background becomes palette entry 0.
    Row = yarn->Rows();
    ColorBg = paletteColor(0);
    Repaint();
}

void TWeaveShow::SetRowHeight(int value)
{
    // The cell size is kept at 1 pixel or more, because ViewCellAt, DrawGrid and resizeEvent
    // divide by it.
    m_data->RowHeight = std::max(1, value);
    Repaint();
}

void TWeaveShow::SetRowWidth(int value)
{
    m_data->RowWidth = std::max(1, value);
    Repaint();
}

QSize TWeaveShow::sizeHint() const
{
    return m_picture.size();
}

// Every cell read and write is bounded by this minimum, so a MaxX larger than the allocation never
// indexes past Cells.
int TWeaveShow::usableCols() const
{
    return std::min(m_data->MaxX, m_data->AllocX());
}

int TWeaveShow::usableRows() const
{
    return std::min(m_data->MaxY, m_data->AllocY());
}

// Rows count from the bottom. With height 70 and cell height 7, y=69 gives (70-69)/7 = 0, and y=0
// gives 10, one past the last view row.
QPoint TWeaveShow::ViewCellAt(const QPoint &point) const
{
    // Integer division truncates towards zero, so a point just left of or below the grid
    // still names view cell 0.
    return {point.x() / RowWidth(), (height() - point.y()) / RowHeight()};
}

QPoint TWeaveShow::matrixCellAt(const QPoint &point) const
{
    const QPoint v = ViewCellAt(point);
    // The scroll offset is added in 64 bits and clamped, so the sum fits an int. Points far left
    // of or below the matrix stay negative for callers to test.
    auto pin = [](qint64 v) { return int(std::clamp<qint64>(v, -kMaxPicture, 1 << 30)); };
    return {pin(qint64(v.x()) + FirstCol), pin(qint64(v.y()) + FirstRow)};
}

QRect TWeaveShow::CellInterior(int viewCol, int viewRow) const
{
    const int w = RowWidth();
    const int h = RowHeight();
    // The +1 offsets skip the grid lines on the cell's left and top edges. With width 7, view
    // column 2 spans pixels 14..20, its lines lie at 14 and 21, and its interior is x 15..20.
    return QRect(viewCol * w + 1, height() - (viewRow + 1) * h + 1, std::max(1, w - 1),
                 std::max(1, h - 1));
}

// Maps cells to whole-cell pixels, grid lines included. With FirstCol 0 and width 7, Left=Right=2
// gives x 14..20.
QRect TWeaveShow::PixelRect(TWeaveRect cells) const
{
    TWeaveData::NormalizeRect(cells);
    // Far off-view rectangles are pinned just outside the picture instead of overflowing.
    auto pin = [](qint64 v) { return int(std::clamp<qint64>(v, -kMaxPicture, 2 * kMaxPicture)); };
    const int left = pin((qint64(cells.Left) - FirstCol) * RowWidth());
    const int right = pin((qint64(cells.Right) - FirstCol + 1) * RowWidth());
    const int top = pin(height() - (qint64(cells.Top) - FirstRow) * RowHeight());
    const int bottom = pin(height() - (qint64(cells.Bottom) - FirstRow + 1) * RowHeight());
    return QRect(QPoint(left, bottom), QPoint(right - 1, top - 1)).normalized();
}

QColor TWeaveShow::paletteColor(int value) const
{
    return colorFromRef(quint32(Palette().at(value)));
}

void TWeaveShow::fillInterior(int viewCol, int viewRow, const QColor &color)
{
    // Clipped to the picture, so a cell partly outside it is filled only where it overlaps. The
    // scanLine writes rely on the RGB32 format set in DrawGrid.
    const QRect r = CellInterior(viewCol, viewRow).intersected(m_picture.rect());
    if (r.isEmpty())
        return;
    const QRgb pixel = color.rgb();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(m_picture.scanLine(y)) + r.left();
        std::fill(line, line + r.width(), pixel);
    }
}

void TWeaveShow::Repaint()
{
    // DrawGrid fills the whole picture with the background first, so cells must be drawn after it.
    DrawGrid();
    DrawCells();
    update();
}

void TWeaveShow::DrawGrid()
{
    // Col and Row are pinned to 0..kMaxPicture, and the pixel size is capped at kMaxPicture. When
    // the width is capped, resizeEvent then lowers Col to what fits.
    Col = std::clamp(Col, 0, kMaxPicture);
    Row = std::clamp(Row, 0, kMaxPicture);
    const int w = RowWidth();
    const int h = RowHeight();
    const int width = std::min(w * Col, kMaxPicture);
    const int height = std::min(h * Row, kMaxPicture);
    if (size() != QSize(width, height))
        setFixedSize(width, height);
    // The picture is kept at least 1 x 1, so it is never a null image even when Col or Row is 0.
    if (m_picture.size() != QSize(width, height))
        // A screen cache: the painter's own pixel format draws lines and fills fastest.
        m_picture = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    m_picture.fill(ColorBg);
    QPainter painter(&m_picture);
    const QColor blue(0, 0, 255);
    // Vertical lines sit on each column's right edge at x = w, 2w, and so on. In weave mode every
    // eighth matrix column is blue: with FirstCol 5, i = 2 gives 5+2+1 = 8, so the line at 3w is
    // blue.
    for (int i = 0; i <= width / w; ++i) {
        const bool eighth = ShowMode == smWeave && (qint64(FirstCol) + i + 1) % 8 == 0;
        painter.setPen(eighth ? blue : ColorLine);
        painter.drawLine(w * (i + 1), 0, w * (i + 1), height);
    }
    // Horizontal lines work the same way, counted upward from the bottom edge.
    for (int i = 0; i <= height / h; ++i) {
        const bool eighth = ShowMode == smWeave && (qint64(FirstRow) + i + 1) % 8 == 0;
        painter.setPen(eighth ? blue : ColorLine);
        painter.drawLine(0, height - h * (i + 1), width, height - h * (i + 1));
    }
    if (ShowMode == smWeave) {
        painter.setPen(QColor(255, 0, 0));
        painter.drawRect(0, 0, width - 1, height - 1);
        // The used area of the matrix.
        const int right
            = int(std::clamp<qint64>((qint64(m_data->WeaveX) - FirstCol) * w, 0, kMaxPicture)) + 1;
        // The frame of the used area reaches from the left edge to column WeaveX and from the
        // bottom up to row WeaveY. Both are relative to the scroll offsets and clamped to the
        // picture.
        const int top
            = int(std::clamp<qint64>(height - (qint64(m_data->WeaveY) - FirstRow) * h, -1, height));
        painter.setPen(ColorFrame);
        painter.drawRect(0, top, right, height - top);
    } else {
        painter.setPen(ColorFrame);
        // In yarn mode, ColorFrame lines sit UpRow rows below the top and DownRow rows above the
        // bottom, and a yellow line marks column WeaveX.
        if (UpRow() > 0)
            painter.drawLine(0, h * UpRow(), width, h * UpRow());
        if (DownRow() > 0)
            painter.drawLine(0, (Row - DownRow()) * h, width, (Row - DownRow()) * h);
        const int x
            = int(std::clamp<qint64>(w * (qint64(m_data->WeaveX) - FirstCol), -1, kMaxPicture));
        painter.setPen(QColor(255, 255, 0));
        painter.drawLine(x, 0, x, height);
    }
}

void TWeaveShow::DrawCells()
{
    // The +1 takes in a partly visible last column or row.
    const int cols = std::min(width() / RowWidth() + 1, Col);
    const int rows = std::min(height() / RowHeight() + 1, Row);
    // Palette entries are text; each is read once per repaint, not once per cell.
    std::array<QColor, 256> colors;
    // Entries are looked up lazily, so a palette index is converted at most once per repaint.
    std::array<bool, 256> known{};
    // Only the part of the view that lies inside the allocation has cells to show.
    const int lastCol = std::min(cols, usableCols() - FirstCol);
    const int lastRow = std::min(rows, usableRows() - FirstRow);
    // With FirstCol 130, 140 usable columns and 20 view columns, lastCol is 10, so only view
    // columns 0..9 read cells. A negative FirstCol starts at view column -FirstCol.
    for (int i = std::max(0, -FirstCol); i < lastCol; ++i) {
        const quint8 *column = m_data->Cells[FirstCol + i].data();
        for (int j = std::max(0, -FirstRow); j < lastRow; ++j)
            if (const quint8 v = column[FirstRow + j]) {
                // Zero cells are skipped because DrawGrid already filled them with the background.
                if (!known[v]) {
                    colors[v] = paletteColor(v);
                    known[v] = true;
                }
                fillInterior(i, j, colors[v]);
            }
    }
    // The linked strip gets the same matrix, palette, background and rows, and is redrawn whole on
    // every Repaint.
    if (LinkedYarnShow) {
        LinkedYarnShow->Data = m_data;
        LinkedYarnShow->Colors = &Palette();
        LinkedYarnShow->BackColor = ColorBg;
        LinkedYarnShow->Cols = m_data->MaxX;
        LinkedYarnShow->Rows = Row;
        LinkedYarnShow->Draw();
    }
}

void TWeaveShow::Clear()
{
    // An attached yarn clears itself. Without one, the own matrix clears and the own palette
    // returns to the default.
    if (m_yarn) {
        m_yarn->Clear();
    } else {
        m_data->Clear();
        m_palette.setText(DefaultPalette());
    }
    StopMarquee();
    Repaint();
}

void TWeaveShow::ClearColumn(int x)
{
    m_data->ClearColumn(x);
}

void TWeaveShow::SetGridName(const QString &name)
{
    GridName = name;
    m_data->WeaveCaption = name;
}

QString TWeaveShow::SnapshotText()
{
    // The snapshot is the grid name, '=', then the matrix as text.
    return GridName + u'=' + m_data->ToText();
}

void TWeaveShow::PushSnapshot()
{
    // Does nothing when no history callback is set.
    if (AddHistroy)
        AddHistroy(SnapshotText());
}

void TWeaveShow::Copy()
{
    // Copy and Cut only record the source rectangle and the pending operation; no cell moves until
    // Paste.
    ClipRect = Selection;
    PendingOp = poCopy;
    StopMarquee();
    Repaint();
}

void TWeaveShow::Cut()
{
    ClipRect = Selection;
    PendingOp = poCut;
    StopMarquee();
    Repaint();
}

void TWeaveShow::Paste()
{
    if (PendingOp == poNone)
        return;
    // Copies ClipRect into Selection and, for a cut, then clears the source. PendingOp is left as
    // it is, so a later Paste runs again with the same ClipRect.
    m_data->CopyRegion(ClipRect, Selection, true);
    if (PendingOp == poCut)
        m_data->ClearRegion(ClipRect);
    PushSnapshot();
    StopMarquee();
    Repaint();
}

void TWeaveShow::ClearSelection()
{
    m_data->ClearRegion(Selection);
    StopMarquee();
    Repaint();
}

void TWeaveShow::ClearMarquee()
{
    StopMarquee();
    Repaint();
}

void TWeaveShow::StopMarquee()
{
    // Stops the marquee without rebuilding the picture; callers that need that call Repaint.
    if (JumpLine)
        JumpLine->Clear();
    update();
}

void TWeaveShow::PaintCell(const QPoint &point)
{
    const QPoint cell = matrixCellAt(point);
    // Points left of or below the matrix paint column or row 0. Points beyond the allocation are
    // ignored.
    const int x = std::max(0, cell.x());
    const int y = std::max(0, cell.y());
    if (x >= usableCols() || y >= usableRows())
        return;
    const quint8 value = quint8(StrokeValue);
    if (m_data->Cells[x][y] == value) {
        // Nothing changes unless another mark in the column must go.
        const auto &column = m_data->Cells[x];
        // With IsOneInCol, restroking a set cell still goes on when other marks share its column.
        // For example, a column holding two non-zero cells gives a count of 2, so it continues.
        if (!(value > 0 && IsOneInCol)
            || std::count_if(column.begin(), column.end(), [](quint8 c) { return c != 0; }) == 1)
            return;
    }
    m_data->Cells[x][y] = value;
    if (value > 0 && IsOneInCol) {
        // ClearColumn also wipes the cell just set, so it is written again. The grid is rebuilt
        // whole because other cells in the column changed.
        m_data->ClearColumn(x);
        m_data->Cells[x][y] = value;
        Repaint();
        return;
    }
    // A non-zero stroke is PenValue as mousePressEvent sets it, so the colour is looked up by
    // PenValue; zero shows the background.
    const QColor color = value != 0 ? paletteColor(PenValue) : ColorBg;
    // The strip is updated even when the cell is scrolled out of view.
    if (LinkedYarnShow)
        LinkedYarnShow->DrawCell(x, y, color);
    const int viewCol = x - FirstCol;
    const int viewRow = y - FirstRow;
    if (viewCol < 0 || viewRow < 0 || viewCol >= Col || viewRow >= Row)
        return;
    fillInterior(viewCol, viewRow, color);
    // Only this cell's rectangle is invalidated, so a drag does not rebuild the picture on each
    // move.
    update(CellInterior(viewCol, viewRow));
}

void TWeaveShow::FillRuns(const QPoint &viewCell)
{
    const qint64 cx = qint64(viewCell.x()) + FirstCol;
    const qint64 cy = qint64(viewCell.y()) + FirstRow;
    const int cols = usableCols();
    const int rows = usableRows();
    if (cx < 0 || cy < 0 || cx >= cols || cy >= rows)
        return;
    const int x = int(cx);
    const int y = int(cy);
    const quint8 old = m_data->Cells[x][y];
    // Only the low byte of PenValue is stored.
    const quint8 value = quint8(PenValue & 0xFF);
    // In row r, if column x still holds the clicked value, the run of that value through column x
    // is replaced left and right. Rows where column x differs are skipped, not stopped at.
    auto fillRow = [&](int r) {
        if (r < 0 || r >= rows || m_data->Cells[x][r] != old)
            return;
        for (int c = x; c < cols && m_data->Cells[c][r] == old; ++c)
            m_data->Cells[c][r] = value;
        for (int c = x - 1; c >= 0 && m_data->Cells[c][r] == old; --c)
            m_data->Cells[c][r] = value;
    };
    // Rows y down to 0 are filled first, then rows above y up to WeaveY-1. For example, a click at
    // (3,2) on a 0 fills rows 2, 1 and 0, then 3 upward, wherever column 3 is still 0.
    for (int r = y; r >= 0; --r)
        fillRow(r);
    const int lastRow = std::min(m_data->WeaveY, rows) - 1;
    for (int r = (y == lastRow ? y : y + 1); r <= lastRow; ++r)
        fillRow(r);
    Repaint();
}

void TWeaveShow::EraseAt(const QPoint &viewCell)
{
    const qint64 c = qint64(viewCell.x()) + FirstCol;
    const qint64 r = qint64(viewCell.y()) + FirstRow;
    // Clears the 3 x 3 block around the cell, clipped to the allocation; at column 0 only columns
    // 0 and 1 are cleared. No snapshot is pushed here.
    for (qint64 x = std::max<qint64>(0, c - 1); x <= std::min<qint64>(c + 1, usableCols() - 1); ++x)
        for (qint64 y = std::max<qint64>(0, r - 1); y <= std::min<qint64>(r + 1, usableRows() - 1);
             ++y)
            m_data->Cells[x][y] = 0;
    Repaint();
}

void TWeaveShow::BeginSelection(const QPoint &point)
{
    // m_banding makes paintEvent draw the dotted band. With a marquee, its Selecting flag is what
    // the mouse handlers test instead.
    m_banding = true;
    if (JumpLine) {
        JumpLine->Selecting = true;
        JumpLine->Clear();
    }
    const QPoint cell = matrixCellAt(point);
    Selection = {cell.x(), cell.y(), cell.x(), cell.y()};
    BandRect = PixelRect(Selection);
    update();
}

void TWeaveShow::DragSelection(const QPoint &point)
{
    const QRect old = BandRect;
    const QPoint cell = matrixCellAt(point);
    Selection.Right = cell.x();
    Selection.Bottom = cell.y();
    BandRect = PixelRect(Selection);
    // Both the old and the new band rectangles, widened by one pixel, are invalidated so the old
    // outline is erased.
    update(old.adjusted(-1, -1, 1, 1));
    update(BandRect.adjusted(-1, -1, 1, 1));
}

void TWeaveShow::EndSelection(const QPoint &point)
{
    const QPoint cell = matrixCellAt(point);
    Selection.Right = cell.x();
    Selection.Bottom = cell.y();
    m_banding = false;
    // The marquee takes the final selection's pixel rectangle and starts only after the picture
    // has been rebuilt.
    if (JumpLine) {
        JumpLine->Selecting = false;
        JumpLine->Clear();
        JumpLine->Add(PixelRect(Selection));
    }
    Repaint();
    if (JumpLine)
        JumpLine->Start();
}

bool TWeaveShow::leftAlone(const QMouseEvent *event) const
{
    // Requires exactly the left button and no modifier; another held button or a Shift or Ctrl key
    // blocks drag edits.
    return event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier;
}

void TWeaveShow::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // Painted records whether a drag has painted since this press, so the release knows
        // whether to push a snapshot.
        Painted = false;
        const QPoint v = ViewCellAt(point);
        switch (DrawState) {
        // Fill and eraser return early, so OnMouseDown and the base handler never see these
        // presses.
        case dsFill:
            FillRuns(v);
            return;
        case dsEraser:
            EraseAt(v);
            return;
        case dsPoint: {
            const QPoint cell = matrixCellAt(point);
            const int x = std::max(0, cell.x());
            const int y = std::max(0, cell.y());
            // The pen toggles. A press on a set cell makes the whole drag erase (StrokeValue 0),
            // and a press on an empty cell paints PenValue.
            StrokeValue = m_data->Cell(x, y) != 0 ? 0 : PenValue;
            PaintCell(point);
            PushSnapshot();
            break;
        }
        case dsCopy:
            BeginSelection(point);
            break;
        }
    }
    if (OnMouseDown)
        OnMouseDown(this);
    QWidget::mousePressEvent(event);
}

void TWeaveShow::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const QPoint cell = matrixCellAt(point);
    MouseCol = cell.x();
    MouseRow = cell.y();
    // With a marquee its Selecting flag decides; m_banding is used only without one.
    const bool selecting = JumpLine ? JumpLine->Selecting : m_banding;
    if (DrawState == dsEraser) {
        if (leftAlone(event))
            EraseAt(ViewCellAt(point));
    } else if (DrawState == dsCopy && selecting) {
        if (leftAlone(event))
            DragSelection(point);
    } else {
        // This branch covers the pen, the fill tool and the selection tool while no band is being
        // drawn. A left drag here paints with StrokeValue.
        if (MousePos) {
            MousePos->setVisible(DrawState != dsCopy);
            // Positions are shown counted from 1.
            MousePos->setText(Tx(QStringLiteral("经:%1 纬:%2")).arg(MouseCol + 1).arg(MouseRow + 1));
            MousePos->adjustSize();
            // Adding the grid's own x() and y() turns the point into the label's parent
            // coordinates, placing the label 10 px right of the cursor and 8 px above it.
            MousePos->move(point.x() + x() + 10, point.y() + y() - MousePos->height() - 8);
            MousePos->raise();
        }
        if (leftAlone(event)) {
            PaintCell(point);
            Painted = true;
        }
    }
    if (OnMouseMove)
        OnMouseMove(this);
    QWidget::mouseMoveEvent(event);
}

void TWeaveShow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const bool selecting = JumpLine ? JumpLine->Selecting : m_banding;
        if (DrawState == dsCopy) {
            if (selecting)
                EndSelection(event->position().toPoint());
        } else if (Painted) {
            // A pen drag adds one snapshot on release, not one per cell.
            PushSnapshot();
            Painted = false;
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void TWeaveShow::enterEvent(QEnterEvent *event)
{
    if (MousePos)
        MousePos->setVisible(true);
    if (OnMouseEnter)
        OnMouseEnter();
    QWidget::enterEvent(event);
}

void TWeaveShow::leaveEvent(QEvent *event)
{
    if (MousePos)
        MousePos->setVisible(false);
    if (OnMouseLeave)
        OnMouseLeave();
    QWidget::leaveEvent(event);
}

void TWeaveShow::resizeEvent(QResizeEvent *event)
{
    // Col is recomputed on every resize, including those caused by setFixedSize in DrawGrid.
    Col = width() / RowWidth();
    QWidget::resizeEvent(event);
}

void TWeaveShow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    // Only the damaged rectangle is copied. WA_OpaquePaintEvent, set in the constructor, spares Qt
    // clearing the area first.
    painter.drawImage(area, m_picture, area);
    if (m_banding) {
        QPen pen(QColor(255, 0, 0), 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Shrunk by one pixel so the outline stays on the cells' own pixels.
        painter.drawRect(BandRect.adjusted(0, 0, -1, -1));
    }
    if (JumpLine)
        JumpLine->Paint(painter, this);
}

bool TWeaveShow::LoadYarn(QSqlQuery &query, int yarnId)
{
    auto loaded = std::make_unique<TYarnImage>();
    // An attached yarn is loaded in place. Otherwise a fresh yarn is used, and it becomes the
    // widget's own only on success, so a failed read changes nothing.
    TYarnImage &yarn = m_yarn ? *m_yarn : *loaded;
    const int cellWidth = m_data->RowWidth;
    const int cellHeight = m_data->RowHeight;
    if (!yarn.LoadYarn(query, yarnId))
        return false;
    // The cell size is the view's, not the stored picture's.
    yarn.Data.RowWidth = cellWidth;
    yarn.Data.RowHeight = cellHeight;
    if (!m_yarn) {
        m_ownedYarn = std::move(loaded);
        // SetYarnImage copies the cell size into the yarn again and switches to yarn mode.
        SetYarnImage(m_ownedYarn.get());
    }
    // Repeated for the in-place case, where SetYarnImage is not called.
    Row = yarn.Rows();
    ColorBg = paletteColor(0);
    Repaint();
    return true;
}

int TWeaveShow::SaveYarn(QSqlQuery &query, const QString &name, bool newRecord, TSaveMode mode)
{
    if (!m_yarn)
        return -1;
    // Fewer rows than both fringes together would store a yarn that cannot be read back.
    m_yarn->Data.WeaveY = std::clamp(Row, m_yarn->UpRow + m_yarn->DownRow, m_data->AllocY());
    // Example: UpRow 2, DownRow 3 and Row 4 store WeaveY 5.
    return m_yarn->SaveYarn(query, name, newRecord, {}, mode);
}

} // namespace qarna
