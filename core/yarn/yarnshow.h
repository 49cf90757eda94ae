#pragma once

#include "core/fabric/listtexts.h"

#include <QColor>
#include <QImage>

class QSqlQuery;

namespace qarna {

class TWeaveData;
class TYarnImage;

// Turns a yarn picture into bitmaps at one pixel per cell: the navigator strip of the yarn
// designer (Draw, DrawCell) and the pictures of a stored yarn that the fabric view draws its
// threads with (lying along x for a pick, standing along y for an end).
class TYarnShow
{
public:
    QColor BackColor = Qt::white;
    QImage Bitmap;
    const TWeaveData *Data = nullptr;
    int Cols = 0;
    int Rows = 0;
    const TColorList *Colors = nullptr;

    // Repaints Bitmap: Cols x Rows filled with BackColor, every non-zero cell (c, r) at pixel
    // (c, Rows - 1 - r) in its palette colour.
    void Draw();
    // Sets the pixel of cell (c, r) to a colour; cells outside the bitmap are ignored.
    void DrawCell(int c, int r, const QColor &color);

    // The stored yarn lying along the x axis (512 x rows), or a null image when the yarn cannot
    // be loaded or has no rows.
    static QImage LoadHorizontal(QSqlQuery &query, int yarnId);
    // The stored yarn standing along the y axis (rows x 512, cell (c, r) at pixel (r, c)).
    static QImage LoadVertical(QSqlQuery &query, int yarnId);

    static QImage Horizontal(const TYarnImage &yarn);
    static QImage Vertical(const TYarnImage &yarn);
};

} // namespace qarna
