/*
 * Simulates one repeat of cloth and the yarn-order bars from yarn strips, yarn widths and the
 * weave, and gives bounds-checked access to each yarn position's colour, width and name.
 * DrawFabric may point Weave at one extracted layer of a double-layer weave for the length of the
 * call. It then prepares the threads, sizes the repeat in centimetres from the densities, paints
 * it in drawRepeat and records the true pixel size. InitYarnWidths runs the base width setup
 * first, then widens the warp widths by the reed's dent factors. The dent text comes from the
 * design's Reed or from the Weaves table. Failures in these two methods are logged under the class
 * name and rethrown.
 */
#include "core/fabric/singlefabricshow.h"

#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/app/writelogs.h"
#include "core/fabric/basiccalculate.h"
#include "core/fabric/imagelab.h"
#include "core/weave/weavedata.h"
#include "core/weave/weaveoperator.h"

#include <QSqlQuery>

#include <cstring>

namespace qarna {

namespace {

const QString kClass = QStringLiteral("TSingleFabricShow");

// Guards every indexed accessor: an out-of-range position reads as 0, empty or false, and writes
// to it are ignored.
bool validPosition(int position)
{
    return position >= 0 && position < kYarnCount;
}

} // namespace

// Returns 0 both for a bad position or unparsable text and for a colour stored as 0.
int TSingleFabricShow::GetYarnColor(int position) const
{
    int color = 0;
    if (!validPosition(position) || !parseListInteger(ColorList[position], &color))
        return 0;
    return color;
}

void TSingleFabricShow::ChangeYarnColor(int position, int color)
{
    if (!validPosition(position))
        return;
    // Colour and name changes are passed on through Show2BasicTex; SetYarnWidth only stores the
    // value.
    ColorList[position] = QString::number(color);
    Show2BasicTex();
}

int TSingleFabricShow::GetYarnWidth(int position) const
{
    return validPosition(position) ? YarnWidth[position] : 0;
}

void TSingleFabricShow::SetYarnWidth(int position, int width)
{
    // The quint8 conversion keeps the value modulo 256, so 300 is stored as 44.
    if (validPosition(position))
        YarnWidth[position] = quint8(width);
}

bool TSingleFabricShow::IsYarnInUse(int position) const
{
    return validPosition(position) && YarnInUse[position];
}

QString TSingleFabricShow::YarnNameAt(int position) const
{
    return validPosition(position) ? YarnName[position] : QString();
}

void TSingleFabricShow::ChangeYarnName(int position, const QString &name)
{
    if (!validPosition(position))
        return;
    YarnName[position] = name;
    Show2BasicTex();
}

// Throws when the query cannot be prepared or run. Returns empty when there is no Reed and no
// Query, or when no Weaves row matches Tex.WeaveId.
QString TSingleFabricShow::dentText()
{
    // The reed plan the design holds, when it has one, is the one its cloth is woven with.
    if (Reed)
        return Reed->DentSizeText();
    if (!Query)
        return {};
    QSqlQuery &q = *Query;
    if (!q.prepare(QStringLiteral("select WeaveX, ChuanKouString from Weaves where id = ?")))
        throw Exception(QStringLiteral("EDatabaseError"), Tx(QStringLiteral("无法读取穿筘图")));
    q.addBindValue(Tex.WeaveId);
    if (!q.exec())
        throw Exception(QStringLiteral("EDatabaseError"), Tx(QStringLiteral("无法读取穿筘图")));
    QString dents;
    if (q.next()) {
        TWeaveData reed;
        // Clamping keeps a stored width within 0..kMaxX before FromText fills the grid.
        reed.WeaveX = std::clamp(q.value(0).toInt(), 0, TWeaveData::kMaxX);
        reed.WeaveY = 2;
        reed.WeaveString = q.value(1).toString();
        reed.FromText();
        dents = reed.DentSizeText();
    }
    // Releases the shared query so that later callers can prepare it again.
    q.finish();
    return dents;
}

bool TSingleFabricShow::InitYarnWidths()
{
    try {
        TAbsFabricShow::InitYarnWidths();
        // Returns false whenever no widening is done, but the base widths from TAbsFabricShow are
        // still set.
        if (!ApplyReed)
            return false;
        const QString dents = dentText().trimmed();
        if (dents.isEmpty() || WarpWidth.empty())
            return false;
        const std::optional<QMap<QChar, int>> factors = TBasicCalculate::DentWidthFactors(dents);
        if (!factors)
            return false;
        // Each end of the arrangement is widened once, by the dent it is drawn in; a dent text
        // longer than the arrangement does not widen an end twice.
        const size_t ends = WarpWidth.size();
        const size_t dentCount = size_t(dents.size());
        for (size_t p = 0; p < std::min(dentCount, ends); ++p)
            WarpWidth[p]
                = quint8(std::min(255, WarpWidth[p] * factors->value(dents[qsizetype(p)], 1)));
        // dentCount is at least 1 here because an empty dent text returned earlier. Each later end
        // copies the already widened width at p % dentCount.
        for (size_t p = dentCount; p < ends; ++p)
            WarpWidth[p] = WarpWidth[p % dentCount];
        return true;
    } catch (const std::exception &e) {
        TWriteLogs::LogError(kClass, kClass, e, QString(), QStringLiteral("InitYarnWidths"));
        throw;
    }
}

bool TSingleFabricShow::DrawFabric()
{
    if (!Weave)
        return false;
    // The destructor of restore puts this pointer back into Weave on every exit, including a
    // throw. Because restore is declared after layer, it runs first, so Weave never still points
    // at a freed layer.
    TWeaveData *const combined = Weave;
    std::unique_ptr<TWeaveData> layer;
    struct RestoreWeave
    {
        TWeaveData *&weave;
        TWeaveData *combined;
        ~RestoreWeave() { weave = combined; }
    } restore {Weave, combined};
    try {
        // When the layer cannot be extracted, the problem is reported and the combined weave is
        // drawn instead.
        if (Tex.LayerKind == 1 || Tex.LayerKind == 2) {
            // A layer with no share of the ratio has no weave to draw: name the ratio.
            const auto checkRatio = [](int ratio, const QString &layer, const char *key) {
                if (ratio < 1)
                    throw Exception(QStringLiteral("EFabricError"),
                                    Tx(QStringLiteral("双层织物的%1排列比 %2 应大于 0,现为 %3"))
                                        .arg(layer, QLatin1String(key))
                                        .arg(ratio));
            };
            checkRatio(Tex.FaceRatio, Tx(QStringLiteral("表层")), "FaceRatio");
            checkRatio(Tex.BackRatio, Tx(QStringLiteral("里层")), "BackRatio");
            TWeaveOperator splitter;
            splitter.Target = combined;
            layer = splitter.ExtractLayer(Tex.FaceRatio, Tex.BackRatio, BackSide);
            if (layer)
                Weave = layer.get();
            else
                report(Reporter, Tx(QStringLiteral("组织大小应为排列比之和的倍数！")));
        }
        if (!PrepareThreads())
            return false;
        Tex.WarpCount = WarpCount;
        Tex.WeftCount = WeftCount;
        if (Weave->WeaveX < 1 || Weave->WeaveY < 1)
            throw Exception(QStringLiteral("EFabricError"),
                            Tx(QStringLiteral("组织为空,无法模拟织物")));
        const QSize threads = RepeatThreads();
        if (Tex.DensityX == 0 || Tex.DensityY == 0)
            throw Exception(QStringLiteral("EZeroDivide"), Tx(QStringLiteral("经纬密度不能为 0")));
        // Densities are threads per 10 cm: 240 ends at DensityX 400 give 240 / 400 × 10 = 6 cm.
        WidthCm = double(threads.width()) / Tex.DensityX * 10;
        HeightCm = double(threads.height()) / Tex.DensityY * 10;
        drawRepeat(threads);
        const QSize trueSize = ComputeTrueSize();
        TrueWidthPx = trueSize.width();
        TrueHeightPx = trueSize.height();
        return true;
    } catch (const std::exception &e) {
        TWriteLogs::LogError(kClass, kClass, e, QString(), QStringLiteral("DrawFabric"));
        throw;
    }
}

void TSingleFabricShow::drawRepeat(QSize threads)
{
    // The repeat is measured and checked before anything is allocated. An image with a zero side,
    // or one that is too large, throws instead.
    const int W = threads.width();
    const int H = threads.height();
    qint64 width = 0;
    qint64 height = 0;
    for (int k = 0; k < W; ++k)
        width += WarpWidth[size_t(k % WarpCount)];
    for (int j = 0; j < H; ++j)
        height += WeftWidth[size_t(j % WeftCount)] + RowSpace;
    if (width == 0 || height == 0)
        throw Exception(QStringLiteral("EFabricError"),
                        Tx(QStringLiteral("所用纱线的宽度都是 0，无法模拟织物：请在“纱线宽度”中设为至少 1 像素")));
    if (width > kMaxRepeatSide || height > kMaxRepeatSide || width * height > kMaxRepeatPixels)
        throw Exception(
            QStringLiteral("EFabricError"),
            Tx(QStringLiteral("织物循环太大(%1×%2像素),请减少纱线根数或宽度")).arg(width).arg(height));
    EnsureStripThickness();
    RepeatImage = TImageLab::NewPicture(width, height);
    RepeatImage.fill(Qt::white);

    // Left edge and width of every end of the repeat.
    std::vector<int> left(static_cast<size_t>(W));
    std::vector<int> ends(static_cast<size_t>(W));
    for (int k = 0, x = 0; k < W; ++k) {
        left[size_t(k)] = x;
        ends[size_t(k)] = WarpWidth[size_t(k % WarpCount)];
        x += ends[size_t(k)];
    }

    // Warp pass: every end from its strip, the strip repeated down a picture taller than it.
    for (int row = 0; row < RepeatImage.height(); ++row) {
        uchar *line = RepeatImage.scanLine(row);
        for (int k = 0; k < W; ++k) {
            const QImage &strip = WarpStrip[WarpYarn[size_t(k % WarpCount)]];
            std::memcpy(line + 3 * left[size_t(k)], strip.constScanLine(row % strip.height()),
                        size_t(3 * ends[size_t(k)]));
        }
    }

    // Weft pass: picks from the bottom up, each followed below by RowSpace rows of warp.
    const int weaveX = Weave->WeaveX;
    const int weaveY = Weave->WeaveY;
    const quint8 side = BackSide ? 1 : 0;
    qint64 ySum = 0;
    for (int j = 0; j < H; ++j) {
        const size_t i = size_t(j % WeftCount);
        const int pickWidth = WeftWidth[i];
        ySum += pickWidth + RowSpace;
        const int top = int(height - ySum);
        const QImage &strip = WeftStrip[WeftYarn[i]];
        const int row = j % weaveY;
        for (int k = 0; k < W; ++k) {
            const int x = left[size_t(k)];
            const int w = ends[size_t(k)];
            // The weft strip is read from the end's own x, unless x + w reaches kStripLength; then
            // it is read from column 0.
            const int srcX = x >= kStripLength - w ? 0 : x;
            int c = k % weaveX;
            // The back view mirrors the weave columns. On the front, weft is drawn where the cell
            // is 0; on the back, where it is nonzero.
            if (BackSide)
                c = weaveX - c - 1;
            if ((Weave->Cell(c, row) != 0 ? 1 : 0) != side)
                continue;
            for (int r = 0; r < pickWidth; ++r) {
                uchar *to = RepeatImage.scanLine(top + r) + 3 * x;
                const uchar *from = strip.constScanLine(r) + 3 * srcX;
                // WeftCover is a percentage mix of weft over warp. At 60, a warp byte of 200 and a
                // weft byte of 100 give (200×40 + 100×60) / 100 = 140.
                if (WeftCover == 100) {
                    std::memcpy(to, from, size_t(3 * w));
                } else {
                    for (int b = 0; b < 3 * w; ++b)
                        to[b] = uchar((to[b] * (100 - WeftCover) + from[b] * WeftCover) / 100);
                }
            }
        }
    }
}

// Kinds 1 and 2 use the weft yarns and widths with RowSpace after each pick; any other kind uses
// the warp. Only kind 2 draws a 40-pixel-wide vertical bar, filled from the bottom up, and returns
// true. The other kinds give a horizontal bar 40 pixels high.
bool TSingleFabricShow::DrawYarnOrder(QImage &bar, int kind)
{
    PrepareThreads();
    const bool weft = kind == 1 || kind == 2;
    const std::vector<quint8> &yarns = weft ? WeftYarn : WarpYarn;
    const std::vector<quint8> &widths = weft ? WeftWidth : WarpWidth;
    const int space = weft ? RowSpace : 0;
    int length = 0;
    for (size_t i = 0; i < yarns.size() && i < widths.size(); ++i)
        length += widths[i] + space;
    EnsureStripThickness();
    if (kind == 2) {
        // Taking the maximum with 1 keeps the image from having a zero side when there are no
        // yarns.
        bar = QImage(40, std::max(length, 1), QImage::Format_RGB888);
        bar.fill(Qt::white);
        int bottom = bar.height();
        for (size_t i = 0; i < yarns.size() && i < widths.size(); ++i) {
            const int block = widths[i] + space;
            const QImage &strip = WeftStrip[yarns[i]];
            for (int r = 0; r < block; ++r)
                std::memcpy(bar.scanLine(bottom - block + r),
                            strip.constScanLine(r % strip.height()), 3 * 40);
            bottom -= block;
        }
        return true;
    }
    bar = QImage(std::max(length, 1), 40, QImage::Format_RGB888);
    bar.fill(Qt::white);
    for (int r = 0; r < 40; ++r) {
        int x = 0;
        for (size_t i = 0; i < yarns.size() && i < widths.size(); ++i) {
            const QImage &strip = WarpStrip[yarns[i]];
            // Only widths[i] pixels are copied, so each RowSpace gap stays white from the fill.
            std::memcpy(bar.scanLine(r) + 3 * x, strip.constScanLine(r), size_t(3 * widths[i]));
            x += widths[i] + space;
        }
    }
    return false;
}

} // namespace qarna
