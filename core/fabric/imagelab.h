#pragma once

#include <QImage>
#include <QSize>

namespace qarna {

// Picture utilities: fitting a picture into a size and a 3 x 3 smoothing filter, and the one
// bound on the size of every picture the program makes.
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
};

} // namespace qarna
