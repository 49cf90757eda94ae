/*
 * Edits the cross-section of a plied yarn: a yarn circle centred at (Radius, Radius) and plies
 * drawn as 12-sided polygons inside it. Plies and Positions are parallel vectors, and SelIndex
 * points into both. A mouse press on a ply selects it and starts a drag; a press elsewhere adds a
 * ply. Dragging moves a ply only to places where all of its vertices stay inside the circle. Scale
 * converts yarn rows into pixels.
 */
#include "core/yarn/yarnposobj.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace qarna {

TYarnPosObj::TYarnPosObj()
{
    UpdateYarnCircle();
}

void TYarnPosObj::SetYarnWidth(int bodyWidth)
{
    // A negative width counts as 0. The circle's polygon is rebuilt right after.
    YarnCircle.Radius = std::max(bodyWidth, 0) * Scale;
    UpdateYarnCircle();
}

void TYarnPosObj::SetPlyDiameter(int diameter)
{
    // Affects only plies added after this call.
    PlySize = diameter * Scale;
}

void TYarnPosObj::AddPly(QPoint at)
{
    TPlyRec ply;
    ply.Radius = PlySize;
    // Divides the scale back out to recover the diameter. Scale 0 gives 0 instead of dividing by
    // zero.
    ply.Diameter = Scale > 0 ? PlySize / Scale : 0;
    ply.Color = CurColor;
    ply.ColorIndex = CurColorIndex;
    CalcPly(ply, at.x(), at.y());
    Plies.push_back(ply);
    Positions.push_back(at);
}

void TYarnPosObj::ClearPlies()
{
    // The selection is left as it was; input checks it against the plies that exist.
    Plies.clear();
    Positions.clear();
}

void TYarnPosObj::CalcPly(TPlyRec &ply, int x, int y) const
{
    ply.CenterX = x;
    ply.CenterY = y;
    ply.Vertices.resize(12);
    for (int k = 0; k < 12; ++k) {
        // The vertices lie at 30° steps, with sin for x and cos for y. At k = 0 the vertex sits
        // straight below the centre, since y grows downward. trunc(v + 0.5) rounds each
        // coordinate.
        const double theta = k * std::numbers::pi / 6;
        ply.Vertices[k] = QPoint(int(std::trunc(x + ply.Radius * std::sin(theta) + 0.5)),
                                 int(std::trunc(y + ply.Radius * std::cos(theta) + 0.5)));
    }
    ply.Region = QRegion(ply.Vertices, Qt::OddEvenFill);
    const int r = YarnCircle.Radius;
    const double fromCentre = std::hypot(double(x - r), double(y - r));
    // Example: with Scale 4, a ply of radius 8 whose centre lies 20 px from the yarn centre gets
    // (20 + 8) / 4 / 2 = 3.5, which rounds to 4.
    ply.Distance = Scale > 0 ? int(std::trunc((fromCentre + ply.Radius) / Scale / 2 + 0.5)) : 0;
    ply.Angle = float(std::atan2(double(y - r), double(x - r)));
}

bool TYarnPosObj::PlyInside(const TPlyRec &ply) const
{
    for (const QPoint &v : ply.Vertices)
        if (!YarnCircle.Region.contains(v))
            return false;
    // A polygon with no vertices never counts as inside.
    return !ply.Vertices.isEmpty();
}

bool TYarnPosObj::MovePly(QPoint to)
{
    if (!HasSelection())
        return false;
    TPlyRec &ply = Plies[size_t(SelIndex)];
    const QPoint old(ply.CenterX, ply.CenterY);
    // The ply is recomputed at the new spot first. If it sticks out, the old spot is computed
    // again, so a drag past the edge leaves the ply at its last inside position.
    CalcPly(ply, to.x(), to.y());
    if (PlyInside(ply)) {
        Positions[size_t(SelIndex)] = to;
        return true;
    }
    CalcPly(ply, old.x(), old.y());
    return false;
}

void TYarnPosObj::UpdateYarnCircle()
{
    const int r = YarnCircle.Radius;
    // The circle is laid out with the ply code, so its polygon gives the Region that PlyInside
    // tests against.
    CalcPly(YarnCircle, r, r);
}

int TYarnPosObj::PlyAt(QPoint at) const
{
    // The first match in list order wins when plies overlap.
    for (size_t i = 0; i < Plies.size(); ++i)
        if (Plies[i].Region.contains(at))
            return int(i);
    return -1;
}

TPosResponse TYarnPosObj::MouseDown(QPoint at)
{
    const int hit = PlyAt(at);
    if (hit >= 0) {
        SelIndex = hit;
        Dragging = true;
        return {false, Qt::CrossCursor};
    }
    AddPly(at);
    return {true, std::nullopt};
}

TPosResponse TYarnPosObj::MouseMove(QPoint at)
{
    if (Dragging)
        return {MovePly(at), std::nullopt};
    return {false, PlyAt(at) >= 0 ? Qt::CrossCursor : Qt::ArrowCursor};
}

TPosResponse TYarnPosObj::MouseUp(QPoint at)
{
    if (!Dragging)
        return {};
    // Release at a point is one last move attempt before dragging ends.
    const bool moved = MovePly(at);
    Dragging = false;
    return {moved, Qt::ArrowCursor};
}

TPosResponse TYarnPosObj::KeyPress(int key, Qt::KeyboardModifiers modifiers)
{
    if (!HasSelection())
        return {};
    const int count = int(Plies.size());
    QPoint step;
    switch (key) {
    case Qt::Key_Backtab:
        // Example: with 3 plies and SelIndex 0, (0 + 2) % 3 selects 2. Adding count keeps the
        // value non-negative.
        SelIndex = (SelIndex + count - 1) % count;
        break;
    case Qt::Key_Tab:
        SelIndex = modifiers.testFlag(Qt::ShiftModifier) ? (SelIndex + count - 1) % count
                                                         : (SelIndex + 1) % count;
        break;
    case Qt::Key_Left:
        step = {-5, 0};
        break;
    case Qt::Key_Up:
        step = {0, -5};
        break;
    case Qt::Key_Right:
        step = {5, 0};
        break;
    case Qt::Key_Down:
        step = {0, 5};
        break;
    default:
        break;
    }
    // Keys move without the containment test, so a ply can be nudged over the yarn's edge.
    TPlyRec &ply = Plies[size_t(SelIndex)];
    // Tab and unlisted keys leave step at (0, 0), so the selected ply is recomputed in place.
    const QPoint centre = QPoint(ply.CenterX, ply.CenterY) + step;
    CalcPly(ply, centre.x(), centre.y());
    Positions[size_t(SelIndex)] = centre;
    return {true, std::nullopt};
}

void TYarnPosObj::Paint(QPainter &painter, const QColor &controlColor) const
{
    const int r = YarnCircle.Radius;
    painter.fillRect(QRect(QPoint(0, 0), Size()), controlColor);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(BackColor);
    painter.setBrush(BackColor);
    // Paints the yarn circle and then a yellow cross through its centre.
    painter.drawEllipse(QPoint(r, r), r, r);
    painter.setPen(Qt::yellow);
    painter.drawLine(0, r, 2 * r, r);
    painter.drawLine(r, 0, r, 2 * r);
    // Plies are painted as circles of their radius in list order, so later plies cover earlier
    // ones.
    for (const TPlyRec &ply : Plies) {
        painter.setPen(ply.Color);
        painter.setBrush(ply.Color);
        painter.drawEllipse(QPoint(ply.CenterX, ply.CenterY), ply.Radius, ply.Radius);
    }
}

} // namespace qarna
