#pragma once

#include <QImage>
#include <QSize>

namespace qarna {

// Picture utilities: fitting a picture into a size, tiling and a 3 x 3 smoothing filter, and
// the bounds on the size of every picture the program makes or reads.
class TImageLab
{
public:
    // Every picture (a drawn repeat, a tiled, true-size or printed fabric, a try-on) stays
    // within this bound: about 150 MB of 24-bit pixels.
    static constexpr int kMaxPictureSide = 30000;
    static constexpr qint64 kMaxPicturePixels = 50'000'000;
    // Throws Exception naming the size asked and the bound when a width x height picture
    // would pass the bound (or has no pixels).
    static void CheckPictureSize(qint64 width, qint64 height);
    // A new 24-bit picture within the bound; throws Exception when it passes the bound or the
    // memory for it cannot be had.
    static QImage NewPicture(qint64 width, qint64 height);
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
