#include "core/weave/weavepreview.h"

#include "core/app/exception.h"
#include "core/app/interfacetexts.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <algorithm>

namespace qarna {

namespace {

struct Rgb
{
    uchar r, g, b;
};

// Writes straight into the scan line, three bytes per pixel in red, green, blue order, so x and y
// must already lie inside the image.
void put(QImage &image, int x, int y, Rgb c)
{
    uchar *p = image.scanLine(y) + 3 * x;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

QString previewFolder(const QString &appPath)
{
    return QDir(appPath).filePath(QStringLiteral("WeaveImage"));
}

void savePicture(const QImage &image, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "BMP"))
        throw Exception(QStringLiteral("EWeavePreviewError"),
                        Tx(QStringLiteral("无法保存组织图片 %1")).arg(path));
}

} // namespace

QImage DrawWeavePreview(const TWeaveData &weave, int size)
{
    size = std::max(size, 8);
    QImage image(size, size, QImage::Format_RGB888);
    image.fill(Qt::white);
    // Clamping to the allocated size keeps Cell reads inside the matrix. A weave with no columns
    // or no rows leaves a plain white square.
    const int cols = std::clamp(weave.WeaveX, 0, weave.AllocX());
    const int rows = std::clamp(weave.WeaveY, 0, weave.AllocY());
    if (cols == 0 || rows == 0)
        return image;
    // Two repeats of the larger side, and no fewer than 12 cells, decide the cell size.
    const int shown = std::max(2 * std::max(cols, rows), 12);
    // Example: a 4 x 6 weave at size 90 gives shown 12 and cell 7. A 100 x 20 weave gives shown
    // 200, so 90 / 200 is 0 and the cell becomes the minimum of 2.
    const int cell = std::max(size / shown, 2);
    // Rounds up so a partial cell still reaches the right and top edges. With cell 7 and size 90
    // this gives 13 cells each way, and the overhang of the last one is dropped by the bounds test
    // below.
    const int across = (size + cell - 1) / cell;
    const Rgb up {32, 48, 96};
    const Rgb down {255, 255, 255};
    const Rgb grid {170, 170, 170};
    for (int cy = 0; cy < across; ++cy)
        for (int cx = 0; cx < across; ++cx) {
            const bool raised = weave.Cell(cx % cols, cy % rows) != 0;
            // Row 0 is the bottom row of the picture.
            const int top = size - (cy + 1) * cell;
            for (int py = 0; py < cell; ++py)
                for (int px = 0; px < cell; ++px) {
                    const int x = cx * cell + px;
                    const int y = top + py;
                    if (x < 0 || y < 0 || x >= size || y >= size)
                        continue;
                    // The grid uses the left column and bottom row of each cell. It is drawn only
                    // for cells of 4 pixels or more, so that small cells keep their colour.
                    const bool line = cell >= 4 && (px == 0 || py == cell - 1);
                    put(image, x, y, line ? grid : raised ? up : down);
                }
        }
    return image;
}

QImage DrawNoPicture(int size)
{
    size = std::max(size, 8);
    QImage image(size, size, QImage::Format_RGB888);
    image.fill(QColor(236, 236, 236));
    const Rgb frame {150, 150, 150};
    for (int i = 0; i < size; ++i) {
        put(image, i, 0, frame);
        put(image, i, size - 1, frame);
        put(image, 0, i, frame);
        put(image, size - 1, i, frame);
        put(image, i, i, frame);
        put(image, size - 1 - i, i, frame);
    }
    return image;
}

QString SaveWeavePreview(const QString &appPath, const TWeaveData &weave)
{
    const QString name = QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".bmp");
    savePicture(DrawWeavePreview(weave), QDir(previewFolder(appPath)).filePath(name));
    return name;
}

void RemoveWeavePreview(const QString &appPath, const QString &name)
{
    const QString file = name.trimmed();
    if (file.isEmpty() || file.contains(u'/') || file.contains(u'\\') || file == QLatin1String("..")
        || file.compare(QLatin1String("nopic.bmp"), Qt::CaseInsensitive) == 0)
        return;
    QFile::remove(QDir(previewFolder(appPath)).filePath(file));
}

void EnsureNoPicture(const QString &appPath)
{
    const QString path = QDir(previewFolder(appPath)).filePath(QStringLiteral("nopic.bmp"));
    if (!QFileInfo::exists(path))
        savePicture(DrawNoPicture(), path);
}

} // namespace qarna
