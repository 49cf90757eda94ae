#include "core/yarn/yarnshow.h"

#include "core/app/colorref.h"
#include "core/weave/weavedata.h"
#include "core/yarn/yarnimage.h"

#include <vector>

namespace qarna {

namespace {

std::vector<QColor> paletteColors(const TColorList &palette)
{
    std::vector<QColor> colors(256);
    for (int k = 0; k < 256; ++k)
        colors[size_t(k)] = colorFromRef(quint32(palette.at(k)));
    return colors;
}

void putPixel(QImage &image, int x, int y, const QColor &color)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return;
    uchar *p = image.scanLine(y) + 3 * x;
    p[0] = uchar(color.red());
    p[1] = uchar(color.green());
    p[2] = uchar(color.blue());
}

// Both orientations of a yarn picture: background from the palette's entry 0, every non-zero
// cell in its palette colour.
QImage yarnPicture(const TWeaveData &data, int cols, int rows, const TColorList &palette,
                   const QColor &back, bool vertical)
{
    if (cols <= 0 || rows <= 0)
        return {};
    QImage image = vertical ? QImage(rows, cols, QImage::Format_RGB888)
                            : QImage(cols, rows, QImage::Format_RGB888);
    if (image.isNull())
        return image;
    image.fill(back);
    const std::vector<QColor> colors = paletteColors(palette);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            const quint8 v = data.Cell(c, r);
            if (v == 0)
                continue;
            if (vertical)
                putPixel(image, r, c, colors[v]);
            else
                putPixel(image, c, rows - 1 - r, colors[v]);
        }
    return image;
}

} // namespace

void TYarnShow::Draw()
{
    static const TColorList noColors;
    static const TWeaveData empty;
    Bitmap = yarnPicture(Data ? *Data : empty, Cols, Rows, Colors ? *Colors : noColors, BackColor,
                         false);
}

void TYarnShow::DrawCell(int c, int r, const QColor &color)
{
    putPixel(Bitmap, c, Rows - 1 - r, color);
}

QImage TYarnShow::Horizontal(const TYarnImage &yarn)
{
    return yarnPicture(yarn.Data, TYarnImage::kColumns, yarn.Rows(), yarn.Palette,
                       colorFromRef(quint32(yarn.Palette.at(0))), false);
}

QImage TYarnShow::Vertical(const TYarnImage &yarn)
{
    return yarnPicture(yarn.Data, TYarnImage::kColumns, yarn.Rows(), yarn.Palette,
                       colorFromRef(quint32(yarn.Palette.at(0))), true);
}

QImage TYarnShow::LoadHorizontal(QSqlQuery &query, int yarnId)
{
    TYarnImage yarn;
    return yarn.LoadYarn(query, yarnId) ? Horizontal(yarn) : QImage();
}

QImage TYarnShow::LoadVertical(QSqlQuery &query, int yarnId)
{
    TYarnImage yarn;
    return yarn.LoadYarn(query, yarnId) ? Vertical(yarn) : QImage();
}

} // namespace qarna
