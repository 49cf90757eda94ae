#pragma once

#include "core/fabric/listtexts.h"
#include "core/fabric/yarndata.h"
#include "core/weave/weavedata.h"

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

// A picture that follows the cells of a yarn-mode grid (the yarn strip of the yarn designer).
class TLinkedYarnShow
{
public:
    virtual ~TLinkedYarnShow() = default;
    virtual void SetCellColor(int col, int row, const QColor &color) = 0;
    virtual void Redraw(const QColor &background, int width, int height) = 0;
};

// The editable grid of one matrix: cells drawn in palette colours between grid lines. The pen
// paints or erases, the fill tool fills runs of equal cells, the eraser clears 3 x 3 cells,
// and the selection tool marks a rectangle for copy, cut and paste within this grid.
//
// View column c (from the left) shows matrix column FirstCol + c, view row r (from the
// bottom) matrix row FirstRow + r. The grid draws into its own picture, repainted whole by
// Repaint and cell by cell by a pen stroke; nothing outside the matrix's allocation is read
// or written.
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
    int UpRow = 0;
    int DownRow = 0;

    TYarnData YarnRecord;
    TColorList Palette;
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
    TLinkedYarnShow *LinkedYarnShow = nullptr;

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
    bool LoadYarn(QSqlQuery &query, int yarnId);
    int SaveYarn(QSqlQuery &query, const QString &name, bool newRecord);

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
    void fillInterior(QPainter &painter, int viewCol, int viewRow, const QColor &color);
    QColor paletteColor(int value) const;
    QPoint matrixCellAt(const QPoint &point) const;
    bool leftAlone(const QMouseEvent *event) const;
    int usableCols() const;
    int usableRows() const;

    std::unique_ptr<TWeaveData> m_owned;
    TWeaveData *m_data = nullptr;
    QImage m_picture;
    bool m_banding = false;
};

} // namespace qarna
