#include "core/fabric/realisticfabric.h"

#include "core/app/interfacetexts.h"
#include "core/fabric/fabricdesign.h"
#include "core/fabric/technic.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>
#include <vector>

namespace qarna {

namespace {

constexpr double kPi = std::numbers::pi;

// Light from the upper left and the front; the viewer straight in front.
struct TLight
{
    double X = -0.35;
    double Y = -0.45;
    double Z = 0.82;
    TLight()
    {
        const double n = std::sqrt(X * X + Y * Y + Z * Z);
        X /= n;
        Y /= n;
        Z /= n;
    }
};

quint32 hash(quint32 x, quint32 y)
{
    quint32 h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// One axis of the tile: for every pixel the thread it lies on and where across it (-1..1 on the
// yarn, beyond that in the gap), and what the yarn's roundness does to the light there.
struct TAxis
{
    std::vector<int> Thread;
    std::vector<float> Across;   // -1..1 across the yarn; |Across| > 1 in a gap
    std::vector<float> AcrossPx; // the same in pixels from the yarn's centre
    std::vector<float> Along;    // -0.5..0.5 along the crossing thread's pitch (for the dive)
    std::vector<float> Shade;    // diffuse light of the cross-section
    std::vector<float> Gloss;    // specular lobe of the cross-section, before the float's sheen
};

// Thread centres of count threads at pitch, the reed's dents drawn together.
std::vector<double> centres(int count, double pitch, const std::vector<int> &dentOf)
{
    std::vector<double> c(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        c[size_t(i)] = (i + 0.5) * pitch;
    if (dentOf.empty())
        return c;
    // The ends of one dent lie closer together; the gap after the dent opens by as much.
    int start = 0;
    while (start < count) {
        int end = start;
        while (end + 1 < count && dentOf[size_t(end + 1)] == dentOf[size_t(start)])
            ++end;
        const double middle = (c[size_t(start)] + c[size_t(end)]) / 2;
        for (int i = start; i <= end; ++i)
            c[size_t(i)] = middle + (c[size_t(i)] - middle) * 0.8;
        start = end + 1;
    }
    return c;
}

// vertical: the axis runs across warp ends (x); else across picks (y), where a pick's normal
// tilts along y.
TAxis makeAxis(int pixels, int count, double pitch, const std::vector<double> &centre,
               const std::vector<double> &halfWidth, bool vertical)
{
    static const TLight light;
    TAxis axis;
    axis.Thread.resize(size_t(pixels));
    axis.Across.resize(size_t(pixels));
    axis.AcrossPx.resize(size_t(pixels));
    axis.Along.resize(size_t(pixels));
    axis.Shade.resize(size_t(pixels));
    axis.Gloss.resize(size_t(pixels));
    const double span = count * pitch;
    // The half-way vector of light and viewer for the sheen.
    const double hx = light.X, hy = light.Y, hz = light.Z + 1;
    const double hn = std::sqrt(hx * hx + hy * hy + hz * hz);
    for (int p = 0; p < pixels; ++p) {
        const double at = p + 0.5;
        // The centres are in order; the nearest lies either side of the first one beyond.
        const int guess = std::clamp(int(std::lower_bound(centre.begin(), centre.end(), at) - centre.begin()), 0,
                                     count - 1);
        int best = guess;
        double bestU = 1e9;
        double bestD = 0;
        for (int k = -1; k <= 1; ++k) {
            const int i = ((guess + k) % count + count) % count;
            double d = at - centre[size_t(i)];
            if (d > span / 2)
                d -= span;
            if (d < -span / 2)
                d += span;
            const double u = d / halfWidth[size_t(i)];
            if (std::abs(u) < std::abs(bestU)) {
                bestU = u;
                best = i;
                bestD = d;
            }
        }
        axis.Thread[size_t(p)] = best;
        axis.Across[size_t(p)] = float(bestU);
        axis.AcrossPx[size_t(p)] = float(bestD);
        axis.Along[size_t(p)] = float(std::clamp(bestD / pitch, -0.5, 0.5));
        const double u = std::clamp(bestU, -1.0, 1.0);
        const double nz = std::sqrt(std::max(0.0, 1 - u * u));
        const double nx = vertical ? u : 0;
        const double ny = vertical ? 0 : u;
        const double diffuse = std::max(0.0, nx * light.X + ny * light.Y + nz * light.Z);
        axis.Shade[size_t(p)] = float(0.42 + 0.68 * diffuse);
        const double half = std::max(0.0, (nx * hx + ny * hy + nz * hz) / hn);
        axis.Gloss[size_t(p)] = float(std::pow(half, 24));
    }
    return axis;
}

// Where each cell of the tile lies in its float: the float's length and the cell's place in it,
// along picks for the warp (up cells) or along ends for the weft (down cells).
struct TFloats
{
    std::vector<quint16> Length;
    std::vector<quint16> Index;
};

TFloats floats(const std::vector<quint8> &up, int ends, int picks, bool warp)
{
    TFloats f;
    f.Length.assign(up.size(), 0);
    f.Index.assign(up.size(), 0);
    const int lines = warp ? ends : picks;
    const int along = warp ? picks : ends;
    const auto cell = [&](int line, int k) {
        const int kk = ((k % along) + along) % along;
        return warp ? size_t(kk) * size_t(ends) + size_t(line) : size_t(line) * size_t(ends) + size_t(kk);
    };
    const quint8 mine = warp ? 1 : 0;
    for (int line = 0; line < lines; ++line) {
        // Start at a cell of the other thread so that runs do not wrap, unless there is none.
        int origin = -1;
        for (int k = 0; k < along && origin < 0; ++k)
            if (up[cell(line, k)] != mine)
                origin = k;
        if (origin < 0) {
            for (int k = 0; k < along; ++k) {
                f.Length[cell(line, k)] = quint16(std::min(along, 65535));
                f.Index[cell(line, k)] = quint16(k);
            }
            continue;
        }
        int k = 1;
        while (k <= along) {
            if (up[cell(line, origin + k)] != mine) {
                ++k;
                continue;
            }
            int run = 0;
            while (k + run <= along && up[cell(line, origin + k + run)] == mine)
                ++run;
            for (int r = 0; r < run; ++r) {
                f.Length[cell(line, origin + k + r)] = quint16(std::min(run, 65535));
                f.Index[cell(line, origin + k + r)] = quint16(r);
            }
            k += run;
        }
    }
    return f;
}

// A strip picture's bytes, read without going through QImage for every pixel.
struct TStripBits
{
    const uchar *Bits = nullptr;
    qsizetype Line = 0;
    int Width = 1;
    int Height = 1;
    const uchar *at(int x, int y) const { return Bits + qsizetype(y) * Line + 3 * qsizetype(x); }
};

TStripBits stripBits(const QImage &strip)
{
    return {strip.constBits(), strip.bytesPerLine(), strip.width(), strip.height()};
}

struct TTileJob
{
    int Width = 0;
    int Height = 0;
    int Ends = 0;
    int Picks = 0;
    TAxis Columns;
    TAxis Rows;
    std::vector<quint8> Up; // [pick * Ends + end]: 1 where the warp is on top
    TFloats WarpFloats;
    TFloats WeftFloats;
    std::vector<quint8> EndYarn;
    std::vector<quint8> PickYarn;
    std::array<QImage, kYarnCount> WarpStrip;
    std::array<QImage, kYarnCount> WeftStrip;
    std::array<TStripBits, kYarnCount> WarpBits {};
    std::array<TStripBits, kYarnCount> WeftBits {};
    std::array<int, kYarnCount> Thickness {};
    std::array<float, kYarnCount> TwistSign {};
    std::array<float, kYarnCount> WarpPeriod {};
    std::array<float, kYarnCount> WeftPeriod {};
    QRgb Background = 0;
    QImage *Out = nullptr;
};

constexpr int kSineSteps = 1024;

const std::array<float, kSineSteps> &sineTable()
{
    static const std::array<float, kSineSteps> table = [] {
        std::array<float, kSineSteps> t {};
        for (int i = 0; i < kSineSteps; ++i)
            t[size_t(i)] = float(std::sin(2 * kPi * i / kSineSteps));
        return t;
    }();
    return table;
}

// The twist streaks: fibres slant about 35 degrees from the yarn's axis, Z like the middle of
// the letter, S the other way.
float streak(float along, float across, float sign, float period)
{
    constexpr float kSlant = 0.7f; // tan 35°
    const float phase = (along + sign * across * kSlant) / period;
    const int index = int((phase - std::floor(phase)) * kSineSteps) & (kSineSteps - 1);
    return 1.0f + 0.07f * sineTable()[size_t(index)];
}

// The dive: full light along the float, darker towards the interlacings where the yarn turns
// under the crossing thread.
float dive(int index, int length, float along)
{
    const float a = float(index) + 0.5f + along;
    const float t = std::clamp(2 * std::min(a, float(length) - a), 0.0f, 1.0f);
    return 0.58f + 0.42f * t * t * (3 - 2 * t);
}

// The sheen of a float: nothing on a plain weave's single crossings, growing with the float.
float sheen(int length)
{
    return 0.5f * float(std::clamp((length - 1) / 5.0, 0.0, 1.0));
}

void drawRow(const TTileJob &job, int y)
{
    uchar *out = job.Out->scanLine(y);
    const int pick = job.Rows.Thread[size_t(y)];
    const float v = job.Rows.Across[size_t(y)];
    const bool onWeft = std::abs(v) <= 1;
    const quint8 pickYarn = job.PickYarn[size_t(pick)];
    const TStripBits &weftStrip = job.WeftBits[pickYarn];
    const int weftThick = job.Thickness[pickYarn];
    const int weftRow = std::clamp(int((v + 1) / 2 * weftThick), 0, weftStrip.Height - 1);
    const uchar *weftBits = weftStrip.at(0, weftRow);
    const int weftWidth = weftStrip.Width;
    const float rowShade = job.Rows.Shade[size_t(y)];
    const float rowGloss = job.Rows.Gloss[size_t(y)];
    const float rowAlong = job.Rows.Along[size_t(y)];
    const float rowAcross = job.Rows.AcrossPx[size_t(y)];
    for (int x = 0; x < job.Width; ++x) {
        const int end = job.Columns.Thread[size_t(x)];
        const float u = job.Columns.Across[size_t(x)];
        const bool onWarp = std::abs(u) <= 1;
        const size_t cell = size_t(pick) * size_t(job.Ends) + size_t(end);
        const bool warpUp = job.Up[cell] != 0;
        const quint32 h = hash(quint32(x), quint32(y));
        // A little hairiness: grain on the yarn, stray fibres at its edge.
        const float grain = 0.96f + 0.08f * float(h & 0xff) / 255.0f;
        uchar *o = out + 3 * x;
        float r, g, b;
        if (onWarp && (warpUp || !onWeft)) {
            const quint8 yarn = job.EndYarn[size_t(end)];
            const TStripBits &strip = job.WarpBits[yarn];
            const int column = std::clamp(int((u + 1) / 2 * job.Thickness[yarn]), 0, strip.Width - 1);
            const uchar *c = strip.at(column, y % strip.Height);
            const int length = warpUp ? job.WarpFloats.Length[cell] : 0;
            // Picks count upwards; rows downwards.
            const float d = warpUp ? dive(job.WarpFloats.Index[cell], length, -rowAlong) : 0.58f;
            const float light = job.Columns.Shade[size_t(x)] * d * grain
                * streak(float(y), job.Columns.AcrossPx[size_t(x)], job.TwistSign[yarn], job.WarpPeriod[yarn]);
            const float shine = warpUp ? 255.0f * sheen(length) * job.Columns.Gloss[size_t(x)] * (d - 0.58f) / 0.42f : 0;
            r = c[0] * light + shine;
            g = c[1] * light + shine;
            b = c[2] * light + shine;
        } else if (onWeft) {
            const uchar *c = weftBits + 3 * (x % weftWidth);
            const int length = warpUp ? 0 : job.WeftFloats.Length[cell];
            const float along = job.Columns.Along[size_t(x)];
            const float d = warpUp ? 0.58f : dive(job.WeftFloats.Index[cell], length, along);
            const float light = rowShade * d * grain
                * streak(float(x), rowAcross, -job.TwistSign[pickYarn], job.WeftPeriod[pickYarn]);
            const float shine = warpUp ? 0 : 255.0f * sheen(length) * rowGloss * (d - 0.58f) / 0.42f;
            r = c[0] * light + shine;
            g = c[1] * light + shine;
            b = c[2] * light + shine;
        } else {
            r = float(qRed(job.Background));
            g = float(qGreen(job.Background));
            b = float(qBlue(job.Background));
            // Stray fibres just outside a yarn.
            const float edge = std::min(std::abs(u), std::abs(v));
            if (edge < 1.3f && (h >> 8 & 0xff) < 40) {
                const quint8 yarn = std::abs(u) < std::abs(v) ? job.EndYarn[size_t(end)] : pickYarn;
                const TStripBits &strip = std::abs(u) < std::abs(v) ? job.WarpBits[yarn] : job.WeftBits[yarn];
                const uchar *c = strip.at(0, 0);
                r = 0.6f * r + 0.4f * c[0];
                g = 0.6f * g + 0.4f * c[1];
                b = 0.6f * b + 0.4f * c[2];
            }
        }
        o[0] = uchar(std::clamp(r, 0.0f, 255.0f));
        o[1] = uchar(std::clamp(g, 0.0f, 255.0f));
        o[2] = uchar(std::clamp(b, 0.0f, 255.0f));
    }
}

// The ends of the reed plan's dents, repeating: the dent (its row in the plan) of each end.
std::vector<int> dentsOf(const TWeaveData &reed, int ends)
{
    if (reed.WeaveX <= 0 || reed.WeaveY <= 0)
        return {};
    std::vector<int> rowOf(size_t(reed.WeaveX), -1);
    for (int x = 0; x < reed.WeaveX; ++x)
        for (int y = 0; y < reed.WeaveY && rowOf[size_t(x)] < 0; ++y)
            if (reed.Cell(x, y) == 1)
                rowOf[size_t(x)] = y;
    if (std::all_of(rowOf.begin(), rowOf.end(), [](int r) { return r < 0; }))
        return {};
    // Dents are runs of one row within the plan, as its dent sizes count them; each repeat of
    // the plan starts a new dent.
    std::vector<int> dent(static_cast<size_t>(ends));
    int number = 0;
    for (int i = 0; i < ends; ++i) {
        const int x = i % reed.WeaveX;
        if (i > 0 && (x == 0 || rowOf[size_t(x)] != rowOf[size_t(x - 1)]))
            ++number;
        dent[size_t(i)] = number;
    }
    return dent;
}

QImage fail(QString *problem, const QString &why)
{
    if (problem)
        *problem = why;
    return {};
}

} // namespace

double YarnWidthMm(double tex)
{
    if (tex <= 0)
        return 0;
    // Diameter from the count at a packing density of 0.85 g/cm³, flattened in the cloth by a
    // quarter.
    return 1.25 * 0.0357 * std::sqrt(tex / 0.85);
}

void TakeYarnCounts(TRealisticOptions &options, const TTechnicRecord &order)
{
    for (int y = 0; y < kYarnCount; ++y)
        options.YarnTex[size_t(y)] = CountInTex(order.YarnCounts[size_t(y)], order.CountUnit);
}

QImage TRealisticFabric::RenderTile(TFabricDesign &design, const TRealisticOptions &o, QString *problem)
{
    return draw(design, o, QSize(), problem);
}

// Draws one repeat, stretched by under half a pixel so that it tiles, when area is empty; else
// area's pixels, each thread at its exact place from the top-left corner.
QImage TRealisticFabric::draw(TFabricDesign &design, const TRealisticOptions &o, QSize area, QString *problem)
{
    TAbsFabricShow &view = design.View;
    const TBasicTex &tex = view.Tex;
    if (tex.DensityX <= 0 || tex.DensityY <= 0)
        return fail(problem, Tx(QStringLiteral("经纬密度不能为 0")));
    if (!(o.PixelsPerCm > 0))
        return fail(problem, Tx(QStringLiteral("放大倍数应大于 0")));
    if (!view.Weave || view.Weave->WeaveX <= 0 || view.Weave->WeaveY <= 0)
        return fail(problem, Tx(QStringLiteral("组织为空，没有可画的织物")));
    // The threads as the flat picture takes them; the view's own state is put back.
    const bool backSide = view.BackSide;
    view.BackSide = false;
    const bool prepared = view.PrepareThreads();
    view.BackSide = backSide;
    if (!prepared || view.WarpCount <= 0 || view.WeftCount <= 0)
        return fail(problem, Tx(QStringLiteral("组织或纱线排列为空，没有可画的织物")));

    const QSize threads = view.RepeatThreads();
    const double pitchX = o.PixelsPerCm / (tex.DensityX / 10.0);
    const double pitchY = o.PixelsPerCm / (tex.DensityY / 10.0);
    int ends = threads.width();
    int picks = threads.height();
    double width = std::round(ends * pitchX);
    double height = std::round(picks * pitchY);
    if (!area.isEmpty()) {
        // Whole repeats over the area, so that floats and the picks' order run on as in the
        // repeat: pick 1 of a repeat is at the bottom of its height.
        const auto repeats = [](int pixels, double pitch, int count) {
            return std::ceil(pixels / (pitch * count));
        };
        const double timesX = repeats(area.width(), pitchX, ends);
        const double timesY = repeats(area.height(), pitchY, picks);
        if (timesX * ends * timesY * picks > 16.0 * 1024 * 1024)
            return fail(problem, Tx(QStringLiteral("放大倍数太小")));
        ends = int(timesX) * ends;
        picks = int(timesY) * picks;
        width = area.width();
        height = area.height();
    } else if (width > kMaxTileSide || height > kMaxTileSide || ends > 65535 || picks > 65535) {
        return fail(problem, Tx(QStringLiteral("真实感效果的循环太大（%1×%2 像素），请减小放大倍数")).arg(width).arg(height));
    }
    if (width < 1 || height < 1)
        return fail(problem, Tx(QStringLiteral("放大倍数太小")));
    // The threads' pitch: exact over an area, stretched to whole pixels over a tile.
    const double stepX = area.isEmpty() ? width / ends : pitchX;
    const double stepY = area.isEmpty() ? height / picks : pitchY;

    TTileJob job;
    job.Width = int(width);
    job.Height = int(height);
    job.Ends = ends;
    job.Picks = picks;
    job.Background = o.Background;
    job.EndYarn.resize(size_t(ends));
    job.PickYarn.resize(size_t(picks));
    for (int i = 0; i < ends; ++i)
        job.EndYarn[size_t(i)] = view.WarpYarn[size_t(i % view.WarpCount)];
    for (int j = 0; j < picks; ++j)
        job.PickYarn[size_t(j)] = view.WeftYarn[size_t(j % view.WeftCount)];
    for (int y = 0; y < kYarnCount; ++y) {
        job.WarpStrip[size_t(y)] = view.WarpStrip[size_t(y)].convertToFormat(QImage::Format_RGB888);
        job.WeftStrip[size_t(y)] = view.WeftStrip[size_t(y)].convertToFormat(QImage::Format_RGB888);
        if (job.WarpStrip[size_t(y)].isNull() || job.WeftStrip[size_t(y)].isNull())
            return fail(problem, Tx(QStringLiteral("纱线 %1 没有颜色")).arg(QChar(u'A' + y)));
        job.WarpBits[size_t(y)] = stripBits(job.WarpStrip[size_t(y)]);
        job.WeftBits[size_t(y)] = stripBits(job.WeftStrip[size_t(y)]);
        // A fancy yarn's picture is as thick as the yarn; a plain one is one colour across.
        job.Thickness[size_t(y)] = std::max(1, int(view.YarnWidth[size_t(y)]));
        job.TwistSign[size_t(y)] = o.Twist[size_t(y)] == 'S' ? -1.0f : 1.0f;
    }

    // Yarn widths from the counts, or the width that covers the cloth as a shirting does.
    std::vector<double> endHalf(static_cast<size_t>(ends));
    std::vector<double> pickHalf(static_cast<size_t>(picks));
    const auto half = [&](int yarn, double pitch) {
        const double mm = YarnWidthMm(o.YarnTex[size_t(yarn)]);
        const double px = mm > 0 ? mm / 10.0 * o.PixelsPerCm : 0.88 * pitch;
        return std::max(0.5, px / 2);
    };
    for (int i = 0; i < ends; ++i)
        endHalf[size_t(i)] = half(job.EndYarn[size_t(i)], pitchX);
    for (int j = 0; j < picks; ++j)
        pickHalf[size_t(j)] = half(job.PickYarn[size_t(j)], pitchY);
    for (int y = 0; y < kYarnCount; ++y) {
        job.WarpPeriod[size_t(y)] = float(std::max(2.0, 1.2 * half(y, pitchX)));
        job.WeftPeriod[size_t(y)] = float(std::max(2.0, 1.2 * half(y, pitchY)));
    }

    const std::vector<int> dents = o.ApplyReed && view.Reed ? dentsOf(*view.Reed, ends) : std::vector<int>();
    const std::vector<double> endCentres = centres(ends, stepX, dents);
    // Picks count from the bottom of the picture, as the flat picture draws them: the rows'
    // axis runs top down over them.
    const std::vector<double> pickCentres = centres(picks, stepY, {});
    std::reverse(pickHalf.begin(), pickHalf.end());
    job.Columns = makeAxis(job.Width, ends, stepX, endCentres, endHalf, true);
    TAxis rows = makeAxis(job.Height, picks, stepY, pickCentres, pickHalf, false);
    // The axis numbered the picks top down; the weave counts them bottom up.
    for (int &pick : rows.Thread)
        pick = picks - 1 - pick;
    job.Rows = std::move(rows);

    const TWeaveData &weave = *view.Weave;
    job.Up.resize(size_t(ends) * size_t(picks));
    const quint8 face = o.Side == 1 ? 0 : 1;
    for (int j = 0; j < picks; ++j)
        for (int i = 0; i < ends; ++i)
            job.Up[size_t(j) * size_t(ends) + size_t(i)]
                = (weave.Cell(i % weave.WeaveX, j % weave.WeaveY) != 0) == (face == 1) ? 1 : 0;
    job.WarpFloats = floats(job.Up, ends, picks, true);
    job.WeftFloats = floats(job.Up, ends, picks, false);

    QImage tile(job.Width, job.Height, QImage::Format_RGB888);
    job.Out = &tile;
    std::vector<int> rowIndex(static_cast<size_t>(job.Height));
    std::iota(rowIndex.begin(), rowIndex.end(), 0);
    if (o.Parallel)
        QtConcurrent::blockingMap(rowIndex, [&job](int y) { drawRow(job, y); });
    else
        for (int y : rowIndex)
            drawRow(job, y);
    // The back is the cloth turned over about its vertical axis.
    if (o.Side == 1)
        tile = tile.mirrored(true, false);
    return tile;
}

QImage TRealisticFabric::Render(TFabricDesign &design, const TRealisticOptions &options, QSize size,
                                QString *problem)
{
    if (size.isEmpty())
        return RenderTile(design, options, problem);
    return draw(design, options, size, problem);
}

void FillTiled(const QImage &tile, QImage &out)
{
    if (tile.isNull() || out.isNull())
        return;
    const int tileBytes = tile.width() * 3;
    const int outBytes = out.width() * 3;
    for (int y = 0; y < out.height(); ++y) {
        uchar *to = out.scanLine(y);
        const uchar *from = tile.constScanLine(y % tile.height());
        const int first = std::min(tileBytes, outBytes);
        std::memcpy(to, from, size_t(first));
        // Each copy doubles what is already in the row.
        int filled = first;
        while (filled < outBytes) {
            const int chunk = std::min(filled - filled % tileBytes, outBytes - filled);
            std::memcpy(to + filled, to, size_t(chunk));
            filled += chunk;
        }
    }
}

} // namespace qarna
