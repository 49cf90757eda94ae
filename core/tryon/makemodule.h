#pragma once

#include "core/app/reporter.h"
#include "core/tryon/showdesign.h"

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace qarna {

// One row of a scanned triangle: pixels X1..X2 inclusive of row Y.
struct TScanSpan
{
    int Y = 0;
    int X1 = 0;
    int X2 = 0;
    bool operator==(const TScanSpan &) const = default;
};

using TMatrix2 = std::array<std::array<double, 2>, 2>;

// The cubic convolution kernel with parameter -1.
double CubicWeight(double s);
// The inverse of a 2 x 2 matrix, or the zero matrix when it has none.
TMatrix2 Inverse2x2(const TMatrix2 &m);
// The rows a triangle covers, from the lowest row of its points to the highest; a row where no
// edge is met has no span. Rows outside minRow..maxRow are not scanned.
void ScanTriangle(QPointF p0, QPointF p1, QPointF p2, std::vector<TScanSpan> &spans,
                  int minRow = -2147483647, int maxRow = 2147483647);
std::vector<TScanSpan> ScanTriangle(QPointF p0, QPointF p1, QPointF p2);
// Rounds half to even, as the mapping's span ends are rounded.
int roundHalfEven(double value);

// Maps the pixels of one triangle of a grid cell: every pixel of the triangle p0 p1 p2 (region
// coordinates) gets a record of its offsets along the edges p0p1 (vertical) and p0p2
// (horizontal) from base, the undeformed texture position of p0. A cell with no area maps every
// pixel to base.
void SaveSingleArea(TMapGrid &grid, int dir, QPoint p0, QPoint p1, QPoint p2, QPointF base,
                    const TShowPanel &region, QSize limits, std::vector<TScanSpan> &scratch);

// A bicubic sample of channel c of the texture at the position a map record points to, with the
// region's pattern offset; samples are clamped to 5..maxX and 5..maxY.
int fun_SCJJ(const TShowInfo &pixels, int c, const TMapRecord &m, QPoint offset, int maxX,
             int maxY);

// Renders a fabric onto a garment model: scales and tiles the fabric into a texture covering the
// photograph, warps it region by region along each region's grid and blends it with the
// photograph's shading. Holds no GUI object and may run on a worker thread.
class TMakeModule
{
public:
    TMakeModule();
    ~TMakeModule();

    // TileAndScale(Fabric), then QuickBlend or MapRegions; the result is in Output. Throws
    // Exception (with the map grid released) when the pictures do not fit together.
    void Render();
    // Tiles the picture to cover at least 965 x 645, reduces it by Scale and tiles the result
    // again to cover the mask.
    void TileAndScale(QImage &bitmap) const;
    void QuickBlend();
    void MapRegions();
    static void Smooth(QImage &bitmap);
    // Turns the picture about its top-left corner by angle degrees, filling it with nine copies.
    static void RotateTexture(QImage &bitmap, int angle);

    // Empties the fabric and texture caches.
    void ClearCaches();
    // The prepared texture of a fabric name and rotation, made once per render.
    std::shared_ptr<const TShowInfo> CachedTexture(const QString &key) const;
    void StoreTexture(const QString &key, std::shared_ptr<const TShowInfo> info);
    // A per-region fabric file, loaded and passed through TileAndScale once per render.
    QImage FabricFromFile(const QString &fileName);

    QImage Fabric;
    QImage Mask;
    QImage Photo;
    QImage Output;
    int Brightness = 100;
    QString AppPath;
    float Scale = 2.0f;
    TShowDesign *Model = nullptr;
    int OnlyRegion = 0;
    std::function<void(int step)> OnProgress;
    // Told about each region left out of a whole render because it cannot be drawn.
    TReporter OnRegionRefused;

private:
    void checkPictures();
    void prepareBands();
    void blendRegion(int region, int maxX, int maxY);

    QHash<QString, QImage> m_fabricCache;
    QHash<QString, std::shared_ptr<const TShowInfo>> m_textureCache;
    // Per photograph pixel: the mask band the scan gives it, or kNotPainted.
    std::vector<quint8> m_bands;
    // Leading pixels of the scan that are edges and take the band carried in from the scan
    // before; the band carried out at the end of a scan.
    qsizetype m_leadingEdges = 0;
    quint8 m_bandAtEnd = 0;
    bool m_firstScan = true;
};

} // namespace qarna
