#pragma once

#include "core/fabric/listtexts.h"
#include "core/weave/weavedata.h"
#include "core/yarn/yarnimage.h"
#include "core/yarn/yarnshow.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QSqlQuery;

namespace qarna {

class TJumpLine;

enum TDrawState { dsCopy, dsPoint, dsFill, dsEraser };
enum TShowMode { smWeave, smYarn };
using TAddHistroy = std::function<void(const QString &)>;

// The editable grid of one matrix: cells drawn in palette colours between grid lines. The pen
// paints or erases, the fill tool fills runs of equal cells, the eraser clears 3 x 3 cells,
// and the selection tool marks a rectangle for copy, cut and paste within this grid.
//
// View column c (from the left) shows matrix column FirstCol + c, view row r (from the
// bottom) matrix row FirstRow + r. The grid draws into its own picture, repainted whole by
// Repaint and cell by cell by a pen stroke; nothing outside the matrix's allocation is read
// or written.
//
// In yarn mode the grid shows a yarn picture (SetYarnImage, LoadYarn): the cells, palette,
// fringe rows and library record are those of the yarn image, of which the grid keeps no copy.
class TWeaveShow : public QWidget
{
    Q_OBJECT
public:
    explicit TWeaveShow(QWidget *parent = nullptr);
    ~TWeaveShow() override;

    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;
    std::function<void(TWeaveShow *)> OnMouseDown;
    std::function<void(TWeaveShow *)> OnMouseMove;

    TWeaveData *WeaveData() const { return m_data; }
    void SetWeaveData(TWeaveData *data);
    bool OwnsData() const { return m_owned != nullptr; }
    // Shows and edits a yarn picture in yarn mode (null leaves yarn mode and shows an own empty
    // matrix). The yarn must outlive the grid or be detached first.
    void SetYarnImage(TYarnImage *yarn);
    TYarnImage *Yarn() const { return m_yarn; }

    int Col = 10;
    int Row = 10;
    bool IsOneInCol = false;
    TAddHistroy AddHistroy;
    QPointer<QLabel> MousePos;
    QPointer<TJumpLine> JumpLine;
    TDrawState DrawState = dsPoint;
    TShowMode ShowMode = smWeave;
    QColor ColorLine = QColor(192, 192, 192);
    QColor ColorBg = Qt::white;
    QColor ColorFrame = QColor(0, 128, 0);
    int RowHeight() const { return m_data->RowHeight; }
    int RowWidth() const { return m_data->RowWidth; }
    void SetRowHeight(int value);
    void SetRowWidth(int value);
    // Yarn mode marker rows: the fringes of the yarn shown, 0 without one.
    int UpRow() const { return m_yarn ? m_yarn->UpRow : 0; }
    int DownRow() const { return m_yarn ? m_yarn->DownRow : 0; }

    // Cell value -> colour: the yarn's palette in yarn mode, the grid's own otherwise.
    TColorList &Palette() { return m_yarn ? m_yarn->Palette : m_palette; }
    const TColorList &Palette() const { return m_yarn ? m_yarn->Palette : m_palette; }
    int PenValue = 1;
    int StrokeValue = 1;
    int FirstCol = 0;
    int FirstRow = 0;
    QString GridName;
    int MouseCol = 0;
    int MouseRow = 0;
    bool Painted = false;
    TWeaveRect Selection;
    TWeaveRect ClipRect;
    enum TPendingOp { poNone, poCopy, poCut };
    TPendingOp PendingOp = poNone;
    QRect BandRect;
    // The yarn strip kept in step with the cells: redrawn with the grid, one pixel per pen cell.
    TYarnShow *LinkedYarnShow = nullptr;

    static QString DefaultPalette();

    void Repaint();
    void Clear();
    void ClearColumn(int x);
    void SetGridName(const QString &name);
    QString SnapshotText();
    void PushSnapshot();
    void Copy();
    void Cut();
    void Paste();
    void ClearSelection();
    void ClearMarquee();
    void StopMarquee();
    // Reads a library yarn into the yarn shown (one of the grid's own when none is attached);
    // false, with the grid unchanged, when it cannot be read.
    bool LoadYarn(QSqlQuery &query, int yarnId);
    // Stores the yarn shown with Row rows; the yarn id, or -1 on failure or without a yarn.
    int SaveYarn(QSqlQuery &query, const QString &name, bool newRecord,
                 TSaveMode mode = TSaveMode::Checked);

    // Geometry shared by painting and hit testing.
    QPoint ViewCellAt(const QPoint &point) const;
    QRect CellInterior(int viewCol, int viewRow) const;
    QRect PixelRect(TWeaveRect cells) const;
    // The picture the grid draws into (for tests and printing).
    const QImage &Picture() const { return m_picture; }

    QSize sizeHint() const override;

    void PaintCell(const QPoint &point);
    void FillRuns(const QPoint &viewCell);
    void EraseAt(const QPoint &viewCell);
    void BeginSelection(const QPoint &point);
    void DragSelection(const QPoint &point);
    void EndSelection(const QPoint &point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void DrawGrid();
    void DrawCells();
    // Fills a cell's interior in the cached picture row by row (a QPainter per cell is far
    // slower on a full 512 x 128 grid).
    void fillInterior(int viewCol, int viewRow, const QColor &color);
    QColor paletteColor(int value) const;
    QPoint matrixCellAt(const QPoint &point) const;
    bool leftAlone(const QMouseEvent *event) const;
    int usableCols() const;
    int usableRows() const;

    std::unique_ptr<TWeaveData> m_owned;
    TWeaveData *m_data = nullptr;
    std::unique_ptr<TYarnImage> m_ownedYarn;
    TYarnImage *m_yarn = nullptr;
    TColorList m_palette;
    QImage m_picture;
    bool m_banding = false;
};

} // namespace qarna
