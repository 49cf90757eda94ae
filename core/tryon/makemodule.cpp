/*
 * Renders a fabric onto a model photograph. Render checks the pictures and tiles and scales
 * Fabric, then runs either QuickBlend (a flat mix wherever the mask is bright) or MapRegions.
 * MapRegions first gives each photograph pixel a mask band in prepareBands. Then, region by
 * region, TShowDesign::PrepareTexture fetches a cached texture and BuildMapGrid splits each grid
 * cell into two triangles. SaveSingleArea stores, for each pixel of a triangle, its offsets into
 * the undeformed texture. blendRegion samples the texture there with a bicubic kernel and mixes
 * the sample with the photograph. The fabric and texture caches live in TMakeModule until
 * ClearCaches, and the model's map grid is released after every Render, including when it throws.
 */
#include "core/tryon/makemodule.h"

#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/imagelab.h"

#include <QDir>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace qarna {

namespace {

const QString kEngineClass = QStringLiteral("TMakeModule");
const QString kWorkbenchFabric = QStringLiteral("FTextureImg");
// Each band code byte packs the band number in the low four bits, 0x40 for a leading edge pixel
// and 0x80 for a pixel that is not painted.
constexpr quint8 kNotPainted = 0x80;
constexpr quint8 kLeadingEdge = 0x40;
constexpr quint8 kBandBits = 0x0f;
// Region coordinates a triangle may cover; pixels beyond are skipped.
constexpr int kRegionMin = -50;
constexpr int kRegionMax = 1000;

[[noreturn]] void fail(const QString &message)
{
    throw Exception(kEngineClass, message);
}

QImage toRgb888(const QImage &image)
{
    return image.format() == QImage::Format_RGB888 ? image
                                                   : image.convertToFormat(QImage::Format_RGB888);
}

QImage newPicture(qint64 width, qint64 height)
{
    return TImageLab::NewPicture(width, height);
}

// Fills target with copies of source laid side by side from the top-left corner.
void tileInto(const QImage &source, QImage &target)
{
    const int sw = source.width();
    const int sh = source.height();
    // Both pictures are taken as RGB888, three bytes per pixel.
    const qsizetype rowBytes = qsizetype(sw) * 3;
    for (int y = 0; y < target.height(); ++y) {
        const uchar *src = source.constScanLine(y % sh);
        uchar *dst = target.scanLine(y);
        const qsizetype total = qsizetype(target.width()) * 3;
        // Copies whole source rows and a partial last one. For a target 10 pixels wide and a
        // source 4 wide, that is 12, 12, then 6 bytes.
        for (qsizetype done = 0; done < total; done += rowBytes)
            std::memcpy(dst + done, src, size_t(std::min(rowBytes, total - done)));
    }
}

double truncOf(double v)
{
    return std::trunc(v);
}

// The four neighbour steps and weights along one axis of a bicubic sample: forwards
// (-1, 0, +1, +2) for the upper-left triangle, backwards (+1, 0, -1, -2) for the other.
struct TAxisWeights
{
    int Step[4];
    double Weight[4];
};

// With t = 0.3 forwards, the weights are taken at 1.3, 0.3, 0.7 and 1.7 for steps -1, 0, +1 and
// +2. Backwards, t is the negative fraction, so t = -0.3 gives the same distances for steps +1, 0,
// -1 and -2, because CubicWeight uses the absolute value.
TAxisWeights axisWeights(bool forwards, double t)
{
    if (forwards) {
        const double a = std::abs(t);
        return {{-1, 0, 1, 2},
                {CubicWeight(a + 1), CubicWeight(a), CubicWeight(a - 1), CubicWeight(a - 2)}};
    }
    return {{1, 0, -1, -2},
            {CubicWeight(t - 1), CubicWeight(t), CubicWeight(t + 1), CubicWeight(t + 2)}};
}

int clampSample(double base, int maxValue, int size)
{
    // The final clamp keeps every step of -2..+2 inside the picture. For a texture 8 wide, v ends
    // in 2..5, so a forward sample at 5 reads columns 4 to 7.
    double v = std::max(base, 5.0);
    v = std::min(v, double(maxValue));
    // The limits above keep two pixels of room inside any texture of the sizes the engine makes;
    // this keeps it for the smallest pictures too.
    v = std::clamp(v, 2.0, double(size - 3));
    return int(v);
}

// The bicubic sample of all three channels at a map record, channel by channel the same sums
// fun_SCJJ computes: the 4 x 4 samples times the x weights, then the y weights times that.
void sampleBicubic(const TShowInfo &pixels, const TMapRecord &m, QPoint offset, int maxX, int maxY,
                   int out[3])
{
    // SaveSingleArea stores Dir as 1 or -1, so a is positive for the upper-left triangle and
    // selects the forward steps.
    const int a = int(truncOf(m.Dir));
    double fx = a * double(m.OffH);
    double fy = a * double(m.OffV);
    // Non-finite offsets are treated as 0, so the sample falls at the base position.
    if (!std::isfinite(fx))
        fx = 0;
    if (!std::isfinite(fy))
        fy = 0;
    // The position is the truncated offset plus the base plus the region's pattern offset. The
    // fractions left over become the kernel's t.
    const int x = clampSample(truncOf(fx) + truncOf(m.BaseX) + offset.x(), maxX, pixels.Width());
    const int y = clampSample(truncOf(fy) + truncOf(m.BaseY) + offset.y(), maxY, pixels.Height());
    const TAxisWeights wx = axisWeights(a > 0, fx - truncOf(fx));
    const TAxisWeights wy = axisWeights(a > 0, fy - truncOf(fy));
    const uchar *bits = pixels.Picture.constBits();
    const qsizetype bpl = pixels.Picture.bytesPerLine();
    for (int c = 0; c < 3; ++c) {
        double result = 0;
        for (int j = 0; j < 4; ++j) {
            const uchar *row = bits + qsizetype(y + wy.Step[j]) * bpl + qsizetype(x) * 3 + c;
            double across = 0;
            for (int i = 0; i < 4; ++i)
                across += row[wx.Step[i] * 3] * wx.Weight[i];
            result += wy.Weight[j] * across;
        }
        // Sums above 255 are capped at 255.
        out[c] = std::min(255, int(truncOf(result)));
    }
}

QString resolveFabricFile(const QString &appPath, const QString &name)
{
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Backslashes become slashes so that stored Windows-style names resolve; relative names are
    // taken from appPath.
    return QDir::isRelativePath(path) ? QDir(appPath).filePath(path) : path;
}

} // namespace

// Worked values: s = 0 gives 1, s = 1 gives 0, s = 0.5 gives 0.625 and s = 1.5 gives -0.125.
double CubicWeight(double s)
{
    const double a = std::abs(s);
    if (a < 1)
        return 1 - 2 * a * a + a * a * a;
    if (a < 2)
        return 4 - 8 * a + 5 * a * a - a * a * a;
    return 0;
}

TMatrix2 Inverse2x2(const TMatrix2 &m)
{
    const double det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    // A determinant of exactly zero returns the zero matrix, so every offset computed with it is
    // 0.
    if (det == 0)
        return {};
    const double k = 1 / det;
    return {{{k * m[1][1], -k * m[0][1]}, {-k * m[1][0], k * m[0][0]}}};
}

int roundHalfEven(double value)
{
    // nearbyint rounds half to even in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. The
    // clamp keeps the int conversion in range.
    const double r = std::nearbyint(value);
    return int(std::clamp(r, -2147483647.0, 2147483647.0));
}

void ScanTriangle(QPointF p0, QPointF p1, QPointF p2, std::vector<TScanSpan> &spans, int minRow,
                  int maxRow)
{
    spans.clear();
    const QPointF pts[3] = {p0, p1, p2};
    const double lowY = std::min({p0.y(), p1.y(), p2.y()});
    const double highY = std::max({p0.y(), p1.y(), p2.y()});
    // Points with NaN or infinite coordinates give no spans.
    if (!std::isfinite(lowY) || !std::isfinite(highY))
        return;
    // Rows run from the truncated lowest y to the truncated highest y, limited to minRow..maxRow.
    const double first = std::max(truncOf(lowY), double(minRow));
    const double last = std::min(truncOf(highY), double(maxRow));
    // Marks an edge that does not meet this row. Horizontal edges are always left marked.
    constexpr double kMarker = -10000;
    for (double y = first; y <= last; ++y) {
        double hits[3];
        for (int e = 0; e < 3; ++e) {
            const QPointF a = pts[e];
            const QPointF b = pts[(e + 1) % 3];
            hits[e] = kMarker;
            if (a.y() == b.y())
                continue;
            const double x = a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            // An edge counts only when the crossing lies within the segment in both x and y.
            if (x >= std::min(a.x(), b.x()) && x <= std::max(a.x(), b.x())
                && y >= std::min(a.y(), b.y()) && y <= std::max(a.y(), b.y()))
                hits[e] = x;
        }
        const double mx = std::max({hits[0], hits[1], hits[2]});
        if (mx == kMarker)
            continue;
        double mn = mx;
        for (double h : hits)
            if (h != kMarker)
                mn = std::min(mn, h);
        // The left end is raised by 0.2 before rounding: 2.3 becomes 2, 2.4 becomes 3. The right
        // end is rounded as it stands, so 4.5 becomes 4.
        spans.push_back({int(y), roundHalfEven(mn + 0.2), roundHalfEven(mx)});
    }
}

std::vector<TScanSpan> ScanTriangle(QPointF p0, QPointF p1, QPointF p2)
{
    std::vector<TScanSpan> spans;
    ScanTriangle(p0, p1, p2, spans);
    return spans;
}

int fun_SCJJ(const TShowInfo &pixels, int c, const TMapRecord &m, QPoint offset, int maxX, int maxY)
{
    int out[3];
    sampleBicubic(pixels, m, offset, maxX, maxY, out);
    // All three channels are sampled, and c is clamped to 0..2 to choose one.
    return out[std::clamp(c, 0, 2)];
}

void SaveSingleArea(TMapGrid &grid, int dir, QPoint p0, QPoint p1, QPoint p2, QPointF base,
                    const TShowPanel &region, QSize limits, std::vector<TScanSpan> &scratch)
{
    const double uX = p1.x() - p0.x(), uY = p1.y() - p0.y();
    const double vX = p2.x() - p0.x(), vY = p2.y() - p0.y();
    // Row 0 is the edge p0p1 divided by VSpace and row 1 is the edge p0p2 divided by HSpace.
    // Through the inverse, p1 gets OffV = VSpace, OffH = 0, and p2 gets OffV = 0, OffH = HSpace,
    // so offsets come out in undeformed texture pixels.
    const TMatrix2 m
        = {{{uX / region.VSpace, uY / region.VSpace}, {vX / region.HSpace, vY / region.HSpace}}};
    const TMatrix2 n = Inverse2x2(m);
    ScanTriangle(p0, p1, p2, scratch, kRegionMin, kRegionMax);
    // limits is the texture size, so records are written only where both the texture and the grid
    // reach.
    const int maxX = std::min(limits.width(), grid.Width());
    const int maxY = std::min(limits.height(), grid.Height());
    TMapRecord record;
    record.BaseX = float(base.x());
    record.BaseY = float(base.y());
    record.Dir = float(dir);
    for (const TScanSpan &span : scratch) {
        // region.Top and region.Left move region coordinates into grid coordinates. Row 0 and
        // column 0 of the grid are never written.
        const qint64 gy = qint64(region.Top) + span.Y;
        if (gy < 1 || gy >= maxY)
            continue;
        // Columns inside the region window and inside the grid.
        const qint64 from = std::max<qint64>({span.X1, kRegionMin, 1 - qint64(region.Left)});
        const qint64 to = std::min<qint64>({span.X2, kRegionMax, maxX - 1 - qint64(region.Left)});
        const double dy = double(span.Y) - p0.y();
        for (qint64 x = from; x <= to; ++x) {
            const qint64 gx = qint64(region.Left) + x;
            const double dx = double(x) - p0.x();
            record.OffV = float(dx * n[0][0] + dy * n[1][0]);
            record.OffH = float(dx * n[0][1] + dy * n[1][1]);
            // Where triangles overlap, the one written later replaces the earlier record.
            grid.Set(int(gx), int(gy), record);
        }
    }
}

void TShowDesign::PrepareTexture(int region)
{
    if (!Engine)
        fail(Tx(QStringLiteral("着装模型没有连接渲染引擎")));
    QString name = RegionFabric(region).trimmed();
    // A region with no fabric name uses the workbench fabric.
    if (name.isEmpty())
        name = kWorkbenchFabric;
    const int rotation = Region(region).LayerColors;
    // The key joins name and rotation, so one fabric at two rotations gives two cache entries, for
    // example name.0 and name.90.
    const QString key = name + QLatin1Char('.') + QString::number(rotation);
    std::shared_ptr<const TShowInfo> info = Engine->CachedTexture(key);
    if (!info) {
        if (name == kWorkbenchFabric) {
            // Only the workbench fabric also sets BaseTexture.
            Texture = Engine->Fabric;
            BaseTexture = Engine->Fabric;
        } else {
            Texture = Engine->FabricFromFile(resolveFabricFile(AppPath, name));
        }
        // Only positive rotations are applied.
        if (rotation > 0)
            TMakeModule::RotateTexture(Texture, rotation);
        auto made = std::make_shared<TShowInfo>();
        made->Picture = toRgb888(Texture);
        // Textures under 8 x 8 are refused, because sampling needs two pixels of room on each
        // side.
        if (made->Width() < 8 || made->Height() < 8)
            fail(Tx(QStringLiteral("面料纹理 %1 x %2 太小")).arg(made->Width()).arg(made->Height()));
        info = made;
        Engine->StoreTexture(key, info);
    }
    TexturePixels = info;
    // The grid is three pixels larger than the texture each way.
    MapGrid.Resize(info->Width() + 3, info->Height() + 3);
}

void TShowDesign::BuildMapGrid()
{
    if (!TexturePixels)
        fail(Tx(QStringLiteral("着装纹理尚未准备")));
    BuildMapGrid(QSize(TexturePixels->Width(), TexturePixels->Height()));
}

void TShowDesign::BuildMapGrid(QSize limits)
{
    const TShowPanel &r = Region(CurrentRegion);
    const auto count = qsizetype(r.Points.size());
    if (count == 0 || r.WcLie < 1)
        return;
    const TRmbPos &first = r.Points.front();
    // Point k sits at column k % WcLie and row k / WcLie. With WcLie 10, k = 23 is column 3, row
    // 2, giving first.X + 3 * HSpace + Left.
    const auto undeformed = [&](qsizetype k) {
        return QPointF(double(first.X) + double(k % r.WcLie) * r.HSpace + r.Left,
                       double(first.Y) + double(k / r.WcLie) * r.VSpace + r.Top);
    };
    const auto at
        = [&](qsizetype k) { return QPoint(r.Points[size_t(k)].X, r.Points[size_t(k)].Y); };
    std::vector<TScanSpan> scratch;
    scratch.reserve(256);
    for (qsizetype b = 0; b < count; ++b) {
        // Only points with Kind 0 start a cell.
        if (r.Points[size_t(b)].Kind != 0)
            continue;
        const qsizetype below = b + r.WcLie;
        // A point count that is not whole rows leaves the last inner points without a cell.
        if (below + 1 >= count)
            continue;
        // Cell corners are b, b+1 to its right, below, and below+1. The upper-left triangle is
        // based at b with dir 1. The lower-right triangle is based at undeformed(below+1) with dir
        // -1, so its offsets run backwards from that corner.
        SaveSingleArea(MapGrid, 1, at(b), at(below), at(b + 1), undeformed(b), r, limits, scratch);
        SaveSingleArea(MapGrid, -1, at(below + 1), at(b + 1), at(below), undeformed(below + 1), r,
                       limits, scratch);
    }
}

TMakeModule::TMakeModule() = default;
TMakeModule::~TMakeModule() = default;

void TMakeModule::ClearCaches()
{
    m_fabricCache.clear();
    m_textureCache.clear();
}

std::shared_ptr<const TShowInfo> TMakeModule::CachedTexture(const QString &key) const
{
    // A missing key gives a null pointer, which PrepareTexture takes as a miss.
    return m_textureCache.value(key);
}

void TMakeModule::StoreTexture(const QString &key, std::shared_ptr<const TShowInfo> info)
{
    m_textureCache.insert(key, std::move(info));
}

QImage TMakeModule::FabricFromFile(const QString &fileName)
{
    // A hit returns the picture as it was tiled and scaled when first loaded.
    const auto found = m_fabricCache.constFind(fileName);
    if (found != m_fabricCache.cend())
        return *found;
    QImage picture = toRgb888(TImageLab::ReadPicture(fileName, Tx(QStringLiteral("面料图片"))));
    TileAndScale(picture);
    m_fabricCache.insert(fileName, picture);
    return picture;
}

void TMakeModule::checkPictures()
{
    if (!Model)
        fail(Tx(QStringLiteral("渲染引擎没有着装模型")));
    if (Photo.isNull() || Mask.isNull())
        fail(Tx(QStringLiteral("缺少模特照片或蒙版")));
    if (Photo.size() != Mask.size())
        fail(Tx(QStringLiteral("模特照片 %1 x %2 与蒙版 %3 x %4 大小不同"))
                 .arg(Photo.width())
                 .arg(Photo.height())
                 .arg(Mask.width())
                 .arg(Mask.height()));
    // Output starts as the photograph, so pixels no region paints keep the photo.
    if (Output.isNull())
        Output = Photo;
    if (Output.size() != Photo.size())
        fail(Tx(QStringLiteral("着装结果图片与模特照片大小不同")));
    if (Fabric.isNull())
        fail(Tx(QStringLiteral("缺少面料图片")));
    if (Brightness < 0 || Brightness > 100)
        fail(Tx(QStringLiteral("亮度 %1 超出 0..100")).arg(Brightness));
    // Every loop below indexes three bytes per pixel, so all four pictures are made RGB888.
    Photo = toRgb888(Photo);
    Mask = toRgb888(Mask);
    Output = toRgb888(Output);
    Fabric = toRgb888(Fabric);
}

void TMakeModule::Render()
{
    try {
        checkPictures();
        TileAndScale(Fabric);
        if (Model->QuickMode)
            QuickBlend();
        else
            MapRegions();
    } catch (...) {
        // The map grid is released on both the throwing and the normal path.
        Model->ReleaseMapGrid();
        throw;
    }
    Model->ReleaseMapGrid();
}

void TMakeModule::TileAndScale(QImage &bitmap) const
{
    if (bitmap.isNull())
        fail(Tx(QStringLiteral("缺少面料图片")));
    const QImage source = toRgb888(bitmap);
    // Tile counts are chosen to reach at least 965 x 645. A source 400 wide gives 965 / 400 + 1 =
    // 3 tiles, 1200 pixels.
    const int nx = 965 / source.width() + 1;
    const int ny = 645 / source.height() + 1;
    QImage tiled = newPicture(qint64(nx) * source.width(), qint64(ny) * source.height());
    tileInto(source, tiled);

    const float r = float(1.0 / double(Scale));
    // The negated test also refuses a Scale of NaN.
    if (!(Scale > 0) || !std::isfinite(r))
        fail(Tx(QStringLiteral("面料缩小倍数 %1 不合理")).arg(double(Scale)));
    const double w = truncOf(tiled.width() * double(r));
    const double h = truncOf(tiled.height() * double(r));
    // With Scale 2, a tiled 1200 x 700 picture becomes 600 x 350. Sizes below 1 or beyond
    // TImageLab's limits are refused before scaling.
    if (w < 1 || h < 1 || w > TImageLab::kMaxPictureSide || h > TImageLab::kMaxPictureSide
        || w * h > TImageLab::kMaxPicturePixels)
        fail(Tx(QStringLiteral("面料缩小倍数 %1 不合理: 面料会变成 %2 x %3"))
                 .arg(double(Scale))
                 .arg(w)
                 .arg(h));
    const QImage reduced
        = toRgb888(tiled.scaled(int(w), int(h), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (reduced.isNull())
        fail(Tx(QStringLiteral("内存不足, 无法缩放面料图片")));
    // The second tiling covers at least the mask and at least the reduced picture.
    QImage covering = newPicture(std::max<qint64>(Mask.width(), reduced.width()),
                                 std::max<qint64>(Mask.height(), reduced.height()));
    tileInto(reduced, covering);
    bitmap = covering;
}

void TMakeModule::RotateTexture(QImage &bitmap, int angle)
{
    if (bitmap.isNull())
        return;
    bitmap = toRgb888(bitmap);
    // The untouched copy is drawn from, because the bitmap is painted over in place.
    const QImage copy = bitmap.copy();
    const double theta = -angle * std::numbers::pi / 180.0;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const int w = bitmap.width();
    const int h = bitmap.height();
    const int cx = w / 2;
    const int cy = h / 2;
    const auto turn = [&](double x, double y) {
        return QPointF(roundHalfEven(x * c - y * s), roundHalfEven(x * s + y * c));
    };
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The centre tile is drawn first, then its eight neighbours, so the corners left bare by the
    // turn are filled.
    static const int kOrder[9][2]
        = {{0, 0}, {-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (const auto &tile : kOrder) {
        const double left = 1 - cx + double(tile[0]) * w;
        const double top = 1 - cy + double(tile[1]) * h;
        // Neighbour tiles are shifted up and left by one pixel.
        const double shift = (tile[0] == 0 && tile[1] == 0) ? 0 : -1;
        const QPointF ul = turn(left, top) + QPointF(shift, shift);
        const QPointF ur = turn(w - cx + 1 + double(tile[0]) * w, top) + QPointF(shift, shift);
        const QPointF ll = turn(left, h - cy + 1 + double(tile[1]) * h) + QPointF(shift, shift);
        // The copy's corners (0,0), (w,0) and (0,h) go to the parallelogram's three corners.
        painter.setTransform(QTransform((ur.x() - ul.x()) / w, (ur.y() - ul.y()) / w,
                                        (ll.x() - ul.x()) / h, (ll.y() - ul.y()) / h, ul.x(),
                                        ul.y()));
        painter.drawImage(0, 0, copy);
    }
}

void TMakeModule::QuickBlend()
{
    checkPictures();
    const int w = Photo.width();
    const int h = Photo.height();
    // Pictures under 3 x 4 are left unchanged.
    if (h < 4 || w < 3)
        return;
    // TileAndScale in Render makes Fabric at least as large as the mask, which passes this check.
    if (Fabric.width() < w || Fabric.height() < h)
        fail(Tx(QStringLiteral("面料图片小于模特照片, 请先平铺")));
    const int b = Brightness;
    // The border rows and columns are never blended.
    for (int y = 2; y <= h - 2; ++y) {
        const uchar *mask = Mask.constScanLine(y);
        const uchar *photo = Photo.constScanLine(y);
        const uchar *fabric = Fabric.constScanLine(y);
        uchar *out = Output.scanLine(y);
        for (int x = 1; x <= w - 2; ++x) {
            // Only pixels whose mask green channel is above 154 take fabric.
            if (mask[x * 3 + 1] <= 154)
                continue;
            for (int c = x * 3; c < x * 3 + 3; ++c)
                out[c] = uchar(std::clamp((fabric[c] * b + photo[c] * (100 - b)) / 100, 0, 255));
        }
    }
}

void TMakeModule::prepareBands()
{
    const int w = Photo.width();
    const int h = Photo.height();
    // Every pixel starts as not painted, so the border never gets a band.
    m_bands.assign(size_t(w) * size_t(h), kNotPainted);
    m_leadingEdges = 0;
    m_bandAtEnd = 0;
    const int regionCount = Model->RegionCount;
    int band = 0;
    // Pixels stay leading until the first non-edge pixel of the scan, so edges at the very start
    // take the band carried in later.
    bool leading = true;
    for (int y = 2; y <= h - 2; ++y) {
        const uchar *mask = Mask.constScanLine(y);
        quint8 *codes = m_bands.data() + qsizetype(y) * w;
        for (int x = 1; x <= w - 2; ++x) {
            const int g = mask[x * 3 + 1];
            // An edge is a pixel whose green differs from the green of its left or right
            // neighbour; x * 3 - 2 is the left neighbour's green byte.
            const bool edge = g != mask[x * 3 - 2] || g != mask[x * 3 + 4];
            // An edge pixel keeps the band of the pixel scanned before it.
            if (!edge) {
                band = maskBand(g);
                leading = false;
            }
            // A band beyond the region count falls back to 0.
            if (band > regionCount - 1)
                band = 0;
            // For example, an interior green of 150 is not painted, while 151 is painted.
            const bool painted = g > 154 || edge || g % 5 != 0;
            codes[x] = quint8(band) | (leading ? kLeadingEdge : 0) | (painted ? 0 : kNotPainted);
        }
    }
    // blendRegion reuses this band for leading pixels of every region after the first.
    m_bandAtEnd = quint8(band);
}

void TMakeModule::blendRegion(int regionNumber, int maxX, int maxY)
{
    const TShowPanel &region = Model->Region(regionNumber);
    const TShowInfo &texture = *Model->TexturePixels;
    const TMapGrid &grid = Model->MapGrid;
    const int w = Photo.width();
    // Work is limited to the rectangle the grid has written, the photograph's interior and the
    // grid's bounds.
    const QRect area = grid.Written() & QRect(1, 2, w - 2, Photo.height() - 3)
        & QRect(0, 0, grid.Width(), grid.Height());
    if (area.isEmpty())
        return;
    const QPoint offset = Model->RegionOffset(regionNumber);
    // A region with MustMapping 1 is warped through the grid; any other takes the texture pixel at
    // the same x, y.
    const bool mapped = region.MustMapping == 1;
    const bool clearly = Model->ClearlyMode;
    const int b = Brightness;
    const quint8 carried = m_firstScan ? 0 : m_bandAtEnd;
    const uchar *texBits = texture.Picture.constBits();
    const qsizetype texBpl = texture.Picture.bytesPerLine();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const quint8 *codes = m_bands.data() + qsizetype(y) * w;
        const uchar *photo = Photo.constScanLine(y);
        uchar *out = Output.scanLine(y);
        for (int x = area.left(); x <= area.right(); ++x) {
            const quint8 code = codes[x];
            if (code & kNotPainted)
                continue;
            // Leading pixels use the carried band, which is 0 for the first region drawn.
            const int band = (code & kLeadingEdge) ? carried : (code & kBandBits);
            // Layers counts bands from 1, so band 0 belongs to the region with Layers 1.
            if (region.Layers != band + 1)
                continue;
            const TMapRecord &record = grid.At(x, y);
            // Records whose BaseX is not positive, NaN included, are skipped.
            if (!(record.BaseX > 0))
                continue;
            int t[3];
            if (mapped) {
                sampleBicubic(texture, record, offset, maxX, maxY, t);
            } else {
                const uchar *px = texBits + qsizetype(y) * texBpl + qsizetype(x) * 3;
                t[0] = px[0];
                t[1] = px[1];
                t[2] = px[2];
            }
            uchar *o = out + x * 3;
            const uchar *p = photo + x * 3;
            for (int c = 0; c < 3; ++c) {
                // In clearly mode, fabric darkens the photo: t = 200, b = 100, p = 128 gives 73.
                // Otherwise the pixels mix as in QuickBlend.
                const int v = clearly
                    ? std::max(0, t[c] * b / 100 + p[c] - 255)
                    : std::min(255, std::max(0, ((100 - b) * p[c] + t[c] * b) / 100));
                o[c] = uchar(v);
            }
        }
    }
}

void TMakeModule::MapRegions()
{
    checkPictures();
    // OnlyRegion 0 draws every region.
    if (OnlyRegion > Model->RegionCount)
        fail(Tx(QStringLiteral("没有第 %1 个部位 (共 %2 个)")).arg(OnlyRegion).arg(Model->RegionCount));
    // Sample positions stay five pixels inside the larger of the mask and the fabric.
    const int maxX = std::max(Mask.width(), Fabric.width()) - 5;
    const int maxY = std::max(Mask.height(), Fabric.height()) - 5;
    prepareBands();
    // With the first scan flag set, the first region drawn takes a carried band of 0.
    m_firstScan = true;
    const int from = OnlyRegion > 0 ? OnlyRegion : 1;
    const int to = OnlyRegion > 0 ? OnlyRegion : Model->RegionCount;
    for (int r = from; r <= to; ++r) {
        if (!Model->Region(r).IsUsed)
            continue;
        // A region that cannot be drawn is refused by itself; the others are dressed.
        if (!Model->Region(r).Unusable.isEmpty()) {
            // A single requested region fails the render, while a whole render reports the region
            // and goes on.
            if (OnlyRegion > 0)
                fail(Model->Region(r).Unusable);
            report(OnRegionRefused, Model->Region(r).Unusable);
            continue;
        }
        Model->CurrentRegion = r;
        Model->PrepareTexture(r);
        Model->BuildMapGrid();
        // A region with its own fabric file is held inside its own texture the same way.
        const TShowInfo &texture = *Model->TexturePixels;
        // The limits are tightened to each region's own texture.
        blendRegion(r, std::min(maxX, texture.Width() - 5), std::min(maxY, texture.Height() - 5));
        m_firstScan = false;
        if (OnProgress)
            OnProgress(100 / std::max(1, Model->RegionCount));
    }
}

void TMakeModule::Smooth(QImage &bitmap)
{
    // Pictures under 3 x 3 are left unchanged.
    if (bitmap.width() < 3 || bitmap.height() < 3)
        return;
    bitmap = toRgb888(bitmap);
    const QImage copy = bitmap.copy();
    const int w = bitmap.width();
    for (int y = 1; y < bitmap.height() - 1; ++y) {
        const uchar *up = copy.constScanLine(y - 1);
        const uchar *mid = copy.constScanLine(y);
        const uchar *down = copy.constScanLine(y + 1);
        uchar *out = bitmap.scanLine(y);
        // Each interior byte becomes a cross-weighted average (1, 1, 2, 1, 1) / 6 of its channel,
        // and border pixels are not changed. A lone 120 among 60s becomes (4 * 60 + 240) / 6 = 80.
        for (int i = 3; i < (w - 1) * 3; ++i)
            out[i] = uchar((up[i] + mid[i - 3] + 2 * mid[i] + mid[i + 3] + down[i]) / 6);
    }
}

} // namespace qarna
