#pragma once

#include <QImage>
#include <QSize>

namespace qarna {

// Picture utilities: fitting a picture into a size, tiling and a 3 x 3 smoothing filter.
class TImageLab
{
public:
    // Sizes destination to size and draws source into its top-left corner: stretched to the
    // whole size when exact, else shrunk to fit with its proportions kept (never enlarged),
    // each drawn side at least 5 pixels. The rest of the destination is white.
    static bool FitDraw(const QImage &source, QImage &destination, bool exact, QSize size);
    // Smooths every pixel off the border with a 3 x 3 kernel: mode 0 slight, 1 stronger, 2 the
    // 1-2-1 Gaussian. The picture becomes 24-bit. Another mode changes nothing and gives false.
    static bool GetImageEfact(QImage &image, int mode);
    // A 24-bit picture of width x height covered with copies of source from its top-left
    // corner (white when source is empty).
    static QImage Tile(const QImage &source, int width, int height);

    // Largest picture read from a file (a 14000 x 14000 scan is below it): bigger ones are
    // refused before anything is allocated.
    static constexpr qint64 kMaxReadPixels = 200'000'000;
    // Reads a picture file (a fabric scan, a model photograph). A file that cannot be read, or
    // whose picture is larger than kMaxReadPixels, throws Exception naming what, the size and
    // the bound.
    static QImage ReadPicture(const QString &path, const QString &what);
};

} // namespace qarna
