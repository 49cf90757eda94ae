/*
 * Draws the tool bar pictures in code, on a canvas of 24 by 24 units. commandIcon asks painterFor
 * for a drawing function. painterFor first tries the weave editor's own pictures, then maps some
 * editor command names onto fabric command names through sharedPicture, and then matches the
 * fabric names. draw renders the chosen function into a transparent square pixmap scaled from 24
 * units, and commandIcon gathers 16, 24, 32 and 48 pixel renderings into one QIcon. A name that
 * nothing matches yields an empty Painter and so an empty icon. Small helpers such as page,
 * weaveGrid, magnifier, arrow and label are shared parts of several pictures.
 */
#include "ui/widgets/commandicons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace qarna {

namespace {

using Painter = std::function<void(QPainter &)>;

// Colours shared by the pictures: dark ink for outlines, navy for accents, off-white for paper.
const QColor kInk(40, 48, 64);
const QColor kNavy(31, 45, 84);
const QColor kPaper(250, 250, 246);

// A sheet with its top right corner cut diagonally from (15,2) to (20,7). The two lines after the
// path draw the fold of that corner.
void page(QPainter &p)
{
    QPainterPath path;
    path.moveTo(5, 2);
    path.lineTo(15, 2);
    path.lineTo(20, 7);
    path.lineTo(20, 22);
    path.lineTo(5, 22);
    path.closeSubpath();
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(15, 2), QPointF(15, 7));
    p.drawLine(QPointF(15, 7), QPointF(20, 7));
}

// Splits r into n by n cells using r's width for both sides, so r is meant to be square. Cells
// where (x + y) % 4 < 2 take the up colour, giving diagonal bands two cells wide. With n = 4, row
// 0 reads up, up, down, down and row 1 reads up, down, down, up.
void weaveGrid(QPainter &p, const QRectF &r, int n, const QColor &up, const QColor &down)
{
    const double cell = r.width() / n;
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y)
            p.fillRect(QRectF(r.left() + x * cell, r.top() + y * cell, cell, cell),
                       (x + y) % 4 < 2 ? up : down);
    // The outline is drawn after the fill so it lies on top, and the brush is cleared so drawRect
    // does not paint over the cells.
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

// A half-transparent lens with a round-capped handle running down and right. The handle starts at
// 0.7 times the radius on each axis, about 0.99 times the radius from the centre, so it begins at
// the rim.
void magnifier(QPainter &p, QPointF centre, double radius)
{
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(200, 225, 245, 160));
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(radius * 0.7, radius * 0.7), centre + QPointF(radius * 1.6, radius * 1.6));
}

// A curved arrow with its head at the curve's start. The forward arrow mirrors the back one about
// x = 12: 8 becomes 16, 14 becomes 10, 22 becomes 2, and so on.
void arrow(QPainter &p, bool back)
{
    p.setPen(QPen(kNavy, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    if (back) {
        path.moveTo(8, 9);
        path.cubicTo(14, 4, 22, 8, 20, 15);
        path.cubicTo(19, 19, 15, 20, 11, 19);
    } else {
        path.moveTo(16, 9);
        path.cubicTo(10, 4, 2, 8, 4, 15);
        path.cubicTo(5, 19, 9, 20, 13, 19);
    }
    p.drawPath(path);
    p.setBrush(kNavy);
    // For back, x is 8 and dir is 1, so the head's tip is at (5,9) and its base runs from (11,4)
    // to (11,13), pointing left. A dir of -1 points the head right at x = 16.
    const double x = back ? 8 : 16;
    const double dir = back ? 1 : -1;
    p.drawPolygon(QPolygonF({QPointF(x - 3 * dir, 9), QPointF(x + 3 * dir, 4), QPointF(x + 3 * dir, 13)}));
}

// Bold text centred on the whole 24-unit canvas. It changes the painter's font and pen, which then
// stay set for anything drawn after it.
void label(QPainter &p, const QString &text, int pixelSize, const QColor &color = kInk)
{
    QFont font = p.font();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, text);
}

// Two 4 by 4 grids offset by 8 units, so they overlap in a 4-unit square. The red one is drawn
// second and covers the overlap.
void grids(QPainter &p)
{
    weaveGrid(p, QRectF(2, 2, 12, 12), 4, kInk, kPaper);
    weaveGrid(p, QRectF(10, 10, 12, 12), 4, QColor(190, 40, 40), kPaper);
}

void dashedArea(QPainter &p)
{
    p.setPen(QPen(kInk, 1.2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3, 3, 12, 12));
}

// The weave editor's commands that do what a fabric command does share its picture.
QString sharedPicture(const QString &name)
{
    // Built once on first use. Names not in the table map to themselves, so only these eight
    // editor commands borrow a fabric picture. For example, DelSaveAS draws the FileSave picture.
    static const QHash<QString, QString> shared {
        {QStringLiteral("DelNew"), QStringLiteral("FileNew")},
        {QStringLiteral("DelOpen"), QStringLiteral("FileOpen")},
        {QStringLiteral("DelSaveAS"), QStringLiteral("FileSave")},
        {QStringLiteral("ActUndo"), QStringLiteral("BtnUndo")},
        {QStringLiteral("ActRedo"), QStringLiteral("BtnRedo")},
        {QStringLiteral("ActBig"), QStringLiteral("BtnZoom")},
        {QStringLiteral("DelPrint"), QStringLiteral("FilePrint")},
        {QStringLiteral("DelPrintSet"), QStringLiteral("FilePrintArea")},
    };
    return shared.value(name, name);
}

// Returns an empty Painter for any name that is not one of the editor's own pictures, which lets
// painterFor go on to the shared ones.
Painter editorPainterFor(const QString &name)
{
    if (name == QLatin1String("ActSmall"))
        return [](QPainter &p) {
            magnifier(p, QPointF(10, 10), 6.5);
            p.setPen(QPen(kInk, 1.6));
            p.drawLine(QPointF(7, 10), QPointF(13, 10));
        };
    if (name == QLatin1String("ActCopySeries"))
        return [](QPainter &p) { grids(p); };
    if (name == QLatin1String("ActNumWenBan") || name == QLatin1String("ActNumChuan"))
        return [name](QPainter &p) {
            weaveGrid(p, QRectF(3, 3, 18, 18), 6, QColor(200, 205, 215), kPaper);
            label(p,
                  name == QLatin1String("ActNumWenBan") ? QStringLiteral("12")
                                                        : QStringLiteral("1,2"),
                  name == QLatin1String("ActNumWenBan") ? 11 : 9, QColor(190, 40, 40));
        };
    if (name == QLatin1String("actDrawPoint"))
        return [](QPainter &p) {
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(QColor(250, 210, 80));
            // A pencil body slanting from the lower left to the upper right. The small dark
            // triangle drawn next is its tip at (4,20).
            p.drawPolygon(QPolygonF(
                {QPointF(4, 20), QPointF(6, 14), QPointF(17, 3), QPointF(21, 7), QPointF(10, 18)}));
            p.setBrush(kInk);
            p.drawPolygon(QPolygonF({QPointF(4, 20), QPointF(5, 17), QPointF(7, 19)}));
        };
    if (name == QLatin1String("actDrawArea"))
        return [](QPainter &p) {
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(kNavy);
            p.drawRect(QRectF(4, 4, 16, 16));
        };
    if (name == QLatin1String("actCopyAreaEx"))
        return [](QPainter &p) {
            dashedArea(p);
            // An arrow from the middle of the dashed area to the lower right corner. The two short
            // lines meeting at (21,21) form its head.
            p.setPen(QPen(kNavy, 2));
            p.drawLine(QPointF(12, 12), QPointF(21, 21));
            p.drawLine(QPointF(21, 15), QPointF(21, 21));
            p.drawLine(QPointF(15, 21), QPointF(21, 21));
        };
    if (name == QLatin1String("ActCopyArea"))
        return [](QPainter &p) {
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(kPaper);
            p.drawRect(QRectF(3, 3, 12, 14));
            // Two overlapping sheets; the second, drawn later, covers part of the first.
            p.drawRect(QRectF(9, 7, 12, 14));
        };
    if (name == QLatin1String("actCutArea"))
        return [](QPainter &p) {
            p.setPen(QPen(kInk, 1.6));
            p.setBrush(Qt::NoBrush);
            // Scissors: two handle rings at the bottom and two crossing blades rising to the top.
            p.drawEllipse(QPointF(7, 18), 3.5, 3.5);
            p.drawEllipse(QPointF(17, 18), 3.5, 3.5);
            p.drawLine(QPointF(9, 15), QPointF(17, 3));
            p.drawLine(QPointF(15, 15), QPointF(7, 3));
        };
    if (name == QLatin1String("actPasteArea"))
        return [](QPainter &p) {
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(QColor(190, 150, 90));
            // A clipboard made of a board, a paper sheet on it and a clip over the top edge, drawn
            // in that order so each covers the one before.
            p.drawRoundedRect(QRectF(4, 4, 16, 18), 2, 2);
            p.setBrush(kPaper);
            p.drawRect(QRectF(7, 8, 10, 12));
            p.setBrush(QColor(150, 155, 165));
            p.drawRect(QRectF(8, 2, 8, 4));
        };
    if (name == QLatin1String("actClearArea"))
        return [](QPainter &p) {
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(QColor(235, 140, 160));
            // An eraser in pink. The paper-coloured polygon drawn next shares its lower left
            // corner and covers that end as the other half of the eraser.
            p.drawPolygon(QPolygonF({QPointF(3, 15), QPointF(12, 6), QPointF(20, 14),
                                     QPointF(13, 21), QPointF(9, 21)}));
            p.setBrush(kPaper);
            p.drawPolygon(QPolygonF({QPointF(3, 15), QPointF(7, 11), QPointF(14, 18),
                                     QPointF(13, 21), QPointF(9, 21)}));
        };
    return {};
}

Painter painterFor(const QString &commandName)
{
    // Editor pictures win over shared ones whenever a name has both.
    if (Painter editor = editorPainterFor(commandName))
        return editor;
    // The name is mapped before any comparison, so a name such as DelOpen matches the FileOpen
    // branch below.
    const QString name = sharedPicture(commandName);
    if (name == QLatin1String("FileNew"))
        return [](QPainter &p) {
            page(p);
            p.setPen(QPen(QColor(60, 140, 60), 2));
            p.drawLine(QPointF(9, 15), QPointF(16, 15));
            p.drawLine(QPointF(12.5, 11.5), QPointF(12.5, 18.5));
        };
    if (name == QLatin1String("FileOpen"))
        return [](QPainter &p) {
            p.setPen(QPen(QColor(150, 110, 20), 1.2));
            p.setBrush(QColor(240, 200, 90));
            p.drawRect(QRectF(2, 6, 18, 14));
            p.setBrush(QColor(250, 220, 120));
            p.drawPolygon(QPolygonF({QPointF(5, 10), QPointF(23, 10), QPointF(20, 20), QPointF(2, 20)}));
        };
    if (name == QLatin1String("FileSave"))
        return [](QPainter &p) {
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(QColor(70, 110, 180));
            p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
            p.setBrush(kPaper);
            p.drawRect(QRectF(7, 3, 10, 6));
            p.drawRect(QRectF(6, 13, 12, 8));
        };
    if (name == QLatin1String("FilePrintArea"))
        return [](QPainter &p) {
            page(p);
            p.setPen(QPen(QColor(200, 40, 40), 1.2, Qt::DashLine));
            p.drawRect(QRectF(8, 9, 9, 10));
        };
    if (name == QLatin1String("FilePrintPreview"))
        return [](QPainter &p) {
            page(p);
            magnifier(p, QPointF(11, 13), 4.5);
        };
    if (name == QLatin1String("FilePrint"))
        return [](QPainter &p) {
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(kPaper);
            p.drawRect(QRectF(7, 2, 10, 8));
            p.setBrush(QColor(150, 155, 165));
            p.drawRoundedRect(QRectF(2, 9, 20, 9), 2, 2);
            p.setBrush(kPaper);
            p.drawRect(QRectF(7, 15, 10, 7));
        };
    if (name == QLatin1String("ViewOpenWeave"))
        return [](QPainter &p) { weaveGrid(p, QRectF(3, 3, 18, 18), 6, kInk, kPaper); };
    if (name == QLatin1String("ViewYarnOrder"))
        return [](QPainter &p) {
            // Six stripes, each 3 units wide, fill x from 3 to 21 under the frame.
            const QColor stripes[] = {kNavy, kPaper, QColor(190, 40, 40), kPaper, kNavy, QColor(230, 190, 60)};
            for (int i = 0; i < 6; ++i)
                p.fillRect(QRectF(3 + 3 * i, 3, 3, 18), stripes[i]);
            p.setPen(QPen(kInk, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(3, 3, 18, 18));
        };
    if (name == QLatin1String("ViewFabricdensity"))
        return [](QPainter &p) {
            p.setPen(QPen(kInk, 1));
            // Vertical lines every 2 units and red horizontal lines every 4 units.
            for (int x = 4; x <= 20; x += 2)
                p.drawLine(QPointF(x, 4), QPointF(x, 20));
            p.setPen(QPen(QColor(200, 40, 40), 1));
            for (int y = 4; y <= 20; y += 4)
                p.drawLine(QPointF(4, y), QPointF(20, y));
        };
    if (name == QLatin1String("ViewColorSet"))
        return [](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(230, 60, 60, 200));
            p.drawEllipse(QPointF(9, 9), 6, 6);
            p.setBrush(QColor(60, 170, 80, 200));
            p.drawEllipse(QPointF(15, 9), 6, 6);
            p.setBrush(QColor(60, 100, 220, 200));
            p.drawEllipse(QPointF(12, 15), 6, 6);
        };
    if (name == QLatin1String("ViewChangeColor"))
        return [](QPainter &p) {
            const QColor colors[] = {QColor(220, 60, 60), QColor(240, 190, 50), QColor(60, 160, 80), QColor(60, 100, 210)};
            // Four 8-unit squares in a 2 by 2 layout: i % 2 picks the column and i / 2 the row. A
            // step of 9 leaves a 1-unit gap between them.
            for (int i = 0; i < 4; ++i)
                p.fillRect(QRectF(3 + (i % 2) * 9, 3 + (i / 2) * 9, 8, 8), colors[i]);
            p.setPen(QPen(kInk, 1.6));
            // drawArc takes angles in sixteenths of a degree. This arc starts at 30 degrees and
            // spans 120.
            p.drawArc(QRectF(6, 6, 12, 12), 30 * 16, 120 * 16);
        };
    if (name == QLatin1String("ViewFabric"))
        return [](QPainter &p) {
            for (int x = 0; x < 6; ++x)
                for (int y = 0; y < 6; ++y) {
                    // A checkerboard: cells where x + y is even are warp, coloured by left or
                    // right half, and the other cells are weft, coloured by top or bottom half.
                    const bool warp = (x + y) % 2 == 0;
                    const QColor c = warp ? (x < 3 ? kNavy : QColor(190, 40, 40))
                                          : (y < 3 ? kPaper : QColor(230, 190, 60));
                    p.fillRect(QRectF(3 + 3 * x, 3 + 3 * y, 3, 3), c);
                }
            p.setPen(QPen(kInk, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(3, 3, 18, 18));
        };
    if (name == QLatin1String("ViewTrueFabrice"))
        return [](QPainter &p) { label(p, QStringLiteral("1:1"), 11); };
    // Every name starting with EffectFuzz shares this picture and is labelled with the name's last
    // character. A name ending in "3" shows "3".
    if (name.startsWith(QLatin1String("EffectFuzz")))
        return [name](QPainter &p) {
            // The glow fades to fully transparent at radius 10, the same as the circle it fills.
            QRadialGradient glow(QPointF(12, 12), 10);
            glow.setColorAt(0, QColor(120, 150, 200));
            glow.setColorAt(1, QColor(120, 150, 200, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(QPointF(12, 12), 10, 10);
            label(p, name.right(1), 12);
        };
    if (name == QLatin1String("BtnUndo"))
        return [](QPainter &p) { arrow(p, true); };
    if (name == QLatin1String("BtnRedo"))
        return [](QPainter &p) { arrow(p, false); };
    if (name == QLatin1String("BtnZoom"))
        return [](QPainter &p) {
            magnifier(p, QPointF(10, 10), 6.5);
            p.setPen(QPen(kInk, 1.6));
            p.drawLine(QPointF(7, 10), QPointF(13, 10));
            p.drawLine(QPointF(10, 7), QPointF(10, 13));
        };
    return {};
}

// The transparent fill keeps the corners see-through. Scaling by size / 24 maps the 24-unit
// drawing onto the pixmap, so at 48 pixels one unit is 2 pixels; pen widths scale along with it.
QPixmap draw(const Painter &paint, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    paint(p);
    return pixmap;
}

} // namespace

QIcon commandIcon(const QString &commandName)
{
    // The painter is chosen once and drawn at each size, so QIcon can pick the rendering nearest
    // to the size it needs.
    const Painter paint = painterFor(commandName);
    if (!paint)
        return {};
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(draw(paint, size));
    return icon;
}

} // namespace qarna
