/*
 * Picture helpers that share one size bound. NewPicture passes every requested size through
 * CheckPictureSize before allocating, and FitDraw creates its destination through NewPicture. The
 * filter and the tiling work directly on 24-bit scan lines of three bytes a pixel, so each
 * converts its input to Format_RGB888 first. ReadPicture checks a file's declared size against
 * kMaxReadPixels before decoding anything.
 */
#include "core/fabric/imagelab.h"

#include "core/app/exception.h"
#include "core/app/interfacetexts.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace qarna {

// Accepts sides from 1 to kMaxPictureSide whose product is at most kMaxPicturePixels; 30000 x 2000
// = 60 million pixels is refused even though each side passes. The side checks run first, so the
// product stays small.
void TImageLab::CheckPictureSize(qint64 width, qint64 height)
{
    if (width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide
        && width * height <= kMaxPicturePixels)
        return;
    // The pixel bound is shown in units of ten thousand pixels: 50,000,000 appears as 5000.
    throw Exception(QStringLiteral("EPictureTooLarge"),
                    Tx(QStringLiteral("图片太大: 要求 %1×%2 像素,上限为每边 %3 像素、共 %4 万像素"))
                        .arg(width)
                        .arg(height)
                        .arg(kMaxPictureSide)
                        .arg(kMaxPicturePixels / 10000));
}

QImage TImageLab::NewPicture(qint64 width, qint64 height)
{
    CheckPictureSize(width, height);
    // The int casts are in range because the check above caps each side at 30000.
    QImage picture(int(width), int(height), QImage::Format_RGB888);
    // A null image here means the allocation failed.
    if (picture.isNull())
        throw Exception(
            QStringLiteral("EOutOfMemory"),
            Tx(QStringLiteral("内存不足,无法建立 %1×%2 像素的图片")).arg(width).arg(height));
    return picture;
}

bool TImageLab::FitDraw(const QImage &source, QImage &destination, bool exact, QSize size)
{
    // Sides below 1 are raised to 1, so NewPicture never sees an empty size.
    const int w = std::max(size.width(), 1);
    const int h = std::max(size.height(), 1);
    destination = NewPicture(w, h);
    destination.fill(Qt::white);
    // An empty source leaves an all-white destination and still reports success.
    if (source.isNull())
        return true;
    QSize draw(w, h);
    if (!exact) {
        const double sw = source.width();
        const double sh = source.height();
        // The scale follows the relatively longer side: a 400 x 200 source in a 100 x 100 box has
        // ratio 2 >= 1, so scale = 400 / 100 = 4 and the draw size is 100 x 50.
        const double scale = sw / sh >= double(w) / h ? sw / w : sh / h;
        // A source that fits on both sides keeps its own size, so it is never enlarged.
        if (sw > w || sh > h)
            draw = QSize(int(sw / scale), int(sh / scale));
        else
            draw = source.size();
    }
    // A 1000 x 2 source in a 100 x 100 box would be drawn 100 x 0; the floor makes it 100 x 5.
    draw = draw.expandedTo(QSize(5, 5));
    const QImage thumbnail = source.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&destination);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), draw), thumbnail);
    return true;
}

bool TImageLab::GetImageEfact(QImage &image, int mode)
{
    struct Weights
    {
        int centre, edge, diagonal, divisor;
    };
    // Each row gives the weights for the centre, each of the four edge neighbours and each of the
    // four diagonal ones, then the divisor. Every row sums to its divisor (60 + 4 x 5 + 4 x 5 =
    // 100, 8 + 12 + 12 = 32, 4 + 8 + 4 = 16), so a flat area keeps its value.
    static constexpr Weights table[] = {{60, 5, 5, 100}, {8, 3, 3, 32}, {4, 2, 1, 16}};
    if (mode < 0 || mode > 2)
        return false;
    const Weights k = table[mode];
    image = image.convertToFormat(QImage::Format_RGB888);
    // Neighbours are read from this unchanged copy, so pixels already smoothed in this pass do not
    // feed into later ones.
    const QImage copy = image.copy();
    const int width = image.width();
    const int height = image.height();
    // The outer ring of pixels keeps its value; a picture less than 3 pixels wide or high is only
    // converted.
    for (int y = 1; y < height - 1; ++y) {
        const uchar *above = copy.constScanLine(y - 1);
        const uchar *row = copy.constScanLine(y);
        const uchar *below = copy.constScanLine(y + 1);
        uchar *out = image.scanLine(y);
        for (int x = 1; x < width - 1; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                // Byte offset of channel ch of pixel x; i - 3 and i + 3 are the same channel of
                // the left and right neighbours.
                const int i = 3 * x + ch;
                const int edge = above[i] + below[i] + row[i - 3] + row[i + 3];
                const int diagonal = above[i - 3] + above[i + 3] + below[i - 3] + below[i + 3];
                const int v
                    = (row[i] * k.centre + edge * k.edge + diagonal * k.diagonal) / k.divisor;
                out[i] = uchar(std::clamp(v, 0, 255));
            }
    }
    return true;
}

QImage TImageLab::Tile(const QImage &source, int width, int height)
{
    QImage result(width, height, QImage::Format_RGB888);
    const QImage src = source.convertToFormat(QImage::Format_RGB888);
    if (src.isNull()) {
        result.fill(Qt::white);
        return result;
    }
    for (int y = 0; y < height; ++y) {
        // Source rows repeat modulo its height: with a 10-row source, result row 23 copies source
        // row 3.
        const uchar *from = src.constScanLine(y % src.height());
        uchar *to = result.scanLine(y);
        // Each step copies one source row, cut short at the right edge: a 30-pixel width over a
        // 12-pixel source copies 12, 12 and then 6 pixels.
        for (int x = 0; x < width; x += src.width())
            std::memcpy(to + 3 * x, from, size_t(3 * std::min(src.width(), width - x)));
    }
    return result;
}

QImage TImageLab::ReadPicture(const QString &path, const QString &what)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // The size comes from the file header, so an oversized picture is refused before decoding;
    // when the size cannot be known it is invalid and this check is skipped.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxReadPixels)
        throw Exception(QStringLiteral("EInvalidGraphic"),
                        Tx(QStringLiteral("%1 %2 有 %3×%4 像素，超过可读入的上限 %5 百万像素"))
                            .arg(what, QDir::toNativeSeparators(path))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(kMaxReadPixels / 1'000'000));
    // Room for the largest picture allowed, at four bytes a pixel, beyond Qt's own default.
    QImageReader::setAllocationLimit(int(kMaxReadPixels * 4 / (1024 * 1024)) + 1);
    // The limit set above is 763 MB: 800,000,000 bytes divided by 1,048,576 gives 762, plus one.
    // setAllocationLimit is static, so it applies to every later QImageReader as well.
    const QImage image = reader.read();
    // A null image means decoding failed; errorString carries the reader's reason into the
    // message.
    if (image.isNull())
        throw Exception(QStringLiteral("EInvalidGraphic"),
                        Tx(QStringLiteral("无法读取%1 %2: %3"))
                            .arg(what, QDir::toNativeSeparators(path), reader.errorString()));
    return image;
}

} // namespace qarna
