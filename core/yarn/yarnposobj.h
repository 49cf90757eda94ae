#pragma once

#include <QColor>
#include <QPoint>
#include <QPolygon>
#include <QRegion>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace qarna {

// One ply placed in the cross-section of a twisted yarn.
struct TPlyRec
{
    QColor Color;
    int ColorIndex = 0;
    int Diameter = 0; // image rows
    float Angle = 0; // radians, direction of the centre seen from the yarn centre
    int Distance = 0; // image rows from the yarn centre to the ply's outer edge
    int Radius = 0; // pixels of the cross-section
    int CenterX = 0;
    int CenterY = 0;
    QRegion Region;
    QPolygon Vertices; // a regular 12-gon on the ply's circle
};

using TRectList = std::vector<TPlyRec>;
using TPointList = std::vector<QPoint>;

// What the cross-section asks of its window after an input event.
struct TPosResponse
{
    bool Repaint = false;
    std::optional<Qt::CursorShape> Cursor;
};

// The cross-section of a twisted yarn in which the plies are placed: the yarn is a circle of
// Scale pixels per half image row, each ply a circle inside it. The window that shows it feeds
// it mouse and key input and paints it through Paint.
class TYarnPosObj
{
public:
    TYarnPosObj();

    TRectList Plies;
    TPointList Positions;
    int SelIndex = -1;
    bool Dragging = false;
    QColor CurColor = Qt::red;
    int CurColorIndex = 1;
    int PlySize = 4;
    int Scale = 4;
    QColor BackColor = Qt::gray;
    QString SavedColors;
    TPlyRec YarnCircle;

    // Size of the control: the yarn circle's bounding square.
    QSize Size() const { return {2 * YarnCircle.Radius, 2 * YarnCircle.Radius}; }

    void SetYarnWidth(int bodyWidth);
    void SetPlyDiameter(int diameter);
    void AddPly(QPoint at);
    void ClearPlies();
    // Places a ply's centre at (x, y): its vertices, region, distance and angle.
    void CalcPly(TPlyRec &ply, int x, int y) const;
    // Whether all twelve vertices of a ply lie inside the yarn circle.
    bool PlyInside(const TPlyRec &ply) const;
    // Moves the selected ply to a point when it stays inside the yarn; false (and the ply
    // where it was) otherwise or when nothing is selected.
    bool MovePly(QPoint to);
    void UpdateYarnCircle();
    // The first ply whose region holds the point, or -1.
    int PlyAt(QPoint at) const;
    bool HasSelection() const { return SelIndex >= 0 && SelIndex < int(Plies.size()); }

    TPosResponse MouseDown(QPoint at);
    TPosResponse MouseMove(QPoint at);
    TPosResponse MouseUp(QPoint at);
    // Tab and Shift+Tab step through the plies, the arrow keys move the selected ply by 5
    // pixels; ignored when no existing ply is selected.
    TPosResponse KeyPress(int key, Qt::KeyboardModifiers modifiers);

    void Paint(QPainter &painter, const QColor &controlColor) const;
};

} // namespace qarna
