/*
 * Sets and measures pattern offsets so that a checked fabric continues across the seams between
 * garment regions. For each region the engine's map grid is rendered once into a per-pixel field
 * of texture positions, and the mask decides which region owns each photograph pixel. Seam pixels
 * are those where both fields are set and the owner of one region touches the owner of the other.
 * The differences of the two fields at the middle of a seam give the offset of a neighbour, either
 * propagated breadth-first by MatchChecks or reported as a residual by SeamMismatch.
 */
#include "core/tryon/patternmatch.h"

#include "core/tryon/showdesign.h"

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <queue>
#include <vector>

namespace qarna {

namespace {

// A pair of regions with fewer seam pixels than this counts as not meeting: MatchChecks skips it
// and SeamMismatch returns -1.
constexpr int kMinSeamPixels = 30;

// Texture position each photograph pixel of one region's grid samples (offset not included).
struct TField
{
    // Indexed y * photo width + x; a value means something only where Set is true at the same
    // index.
    std::vector<QPointF> At;
    std::vector<bool> Set;
};

// Renders region's map grid over the photograph, with the photograph size as the texture limits,
// and copies every mapped pixel into a field. The model's CurrentRegion is left set to region on
// return.
TField regionField(TShowDesign &model, int region, QSize photo)
{
    TField field;
    field.At.assign(size_t(photo.width()) * size_t(photo.height()), QPointF());
    field.Set.assign(field.At.size(), false);
    model.MapGrid.Resize(photo.width() + 3, photo.height() + 3);
    model.MapGrid.Reset();
    model.CurrentRegion = region;
    model.BuildMapGrid(photo);
    // The grid is three cells larger than the photograph each way, so the written rectangle is
    // clipped to the pixels the field can index.
    const QRect written = model.MapGrid.Written() & QRect(QPoint(0, 0), photo);
    for (int y = written.top(); y <= written.bottom(); ++y)
        for (int x = written.left(); x <= written.right(); ++x) {
            const TMapRecord &m = model.MapGrid.At(x, y);
            // Dir is 0 only where no triangle mapped the pixel; otherwise its sign flips the edge
            // offsets for the cell's lower-right triangle.
            if (m.Dir == 0)
                continue;
            const size_t i = size_t(y) * size_t(photo.width()) + size_t(x);
            field.At[i] = QPointF(m.Dir * m.OffH + m.BaseX, m.Dir * m.OffV + m.BaseY);
            field.Set[i] = true;
        }
    // Clears the shared grid again so the next region or render starts from zeroed records.
    model.MapGrid.Reset();
    return field;
}

// Rotated regions (LayerColors above 0), regions flagged Unusable and regions without points take
// no part in matching.
bool matchable(const TShowDesign &model, int region)
{
    const TShowPanel &r = model.Region(region);
    return r.IsUsed && r.LayerColors <= 0 && r.Unusable.isEmpty() && !r.Points.empty();
}

double wrap(double d, double period)
{
    // Maps d into the half-period band around zero; with period 100, d = 130 gives 30 and d = 160
    // gives -40.
    return d - period * std::round(d / period);
}

// The circular mean of differences modulo period.
double circularMean(const std::vector<double> &values, double period)
{
    // Averaging on the circle keeps wrap-around values together: 95 and 5 with period 100 give 0,
    // not 50. An empty list gives atan2(0, 0), that is 0.
    double s = 0;
    double c = 0;
    for (double v : values) {
        const double angle = 2 * std::numbers::pi * v / period;
        s += std::sin(angle);
        c += std::cos(angle);
    }
    return std::atan2(s, c) * period / (2 * std::numbers::pi);
}

// The region that paints each photograph pixel, as the engine decides it from the mask's
// bands; 0 for none.
std::vector<int> owners(const TShowDesign &model, const QImage &mask)
{
    // RGB888 lays each pixel out as three bytes, so the green of pixel x is byte 3x + 1.
    const QImage m = mask.convertToFormat(QImage::Format_RGB888);
    std::vector<int> owner(size_t(m.width()) * size_t(m.height()), 0);
    for (int y = 0; y < m.height(); ++y) {
        const uchar *row = m.constScanLine(y);
        for (int x = 0; x < m.width(); ++x) {
            const int g = row[x * 3 + 1];
            // Green values of 154 or less that are multiples of 5 leave the pixel unowned. Any
            // other value maps to a band, and band b is painted by a region with Layers b + 1, so
            // green 200 gives band 5 and Layers 6.
            if (g <= 154 && g % 5 == 0)
                continue;
            const int band = maskBand(g);
            // When several regions share a layer, the highest-numbered one owns the pixel.
            for (int r = 1; r <= model.RegionCount; ++r)
                if (model.Region(r).Layers == band + 1)
                    owner[size_t(y) * size_t(m.width()) + size_t(x)] = r;
        }
    }
    return owner;
}

// Differences of the texture positions a and b sample along their seam: the pixels of one next
// to a pixel of the other, where both grids reach.
constexpr int kReach = 1;

// One seam pixel; Dx and Dy are region a's texture position minus region b's at that pixel.
struct TSeamSample
{
    QPoint At;
    double Dx;
    double Dy;
};

std::vector<TSeamSample> seamSamples(const TField &fa, const TField &fb, const std::vector<int> &owner,
                                     QSize photo, int a, int b)
{
    std::vector<TSeamSample> samples;
    const int w = photo.width();
    const int h = photo.height();
    // Pixels outside the photograph belong to no region.
    const auto ownedBy = [&](int x, int y, int region) {
        return x >= 0 && y >= 0 && x < w && y < h && owner[size_t(y) * size_t(w) + size_t(x)] == region;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            if (!fa.Set[i] || !fb.Set[i])
                continue;
            const int here = owner[i];
            if (here != a && here != b)
                continue;
            const int other = here == a ? b : a;
            bool near = false;
            // Only the four axis neighbours are tested, at each distance from 1 up to kReach.
            for (int d = 1; d <= kReach && !near; ++d)
                near = ownedBy(x - d, y, other) || ownedBy(x + d, y, other) || ownedBy(x, y - d, other)
                    || ownedBy(x, y + d, other);
            if (near)
                samples.push_back({QPoint(x, y), fa.At[i].x() - fb.At[i].x(), fa.At[i].y() - fb.At[i].y()});
        }
    return samples;
}

// The part of a seam a tailor matches at: the seam pixels within reach of its middle. Pieces
// eased or cut on a slant cannot match all along, so the checks are matched where the eye
// meets the seam first.
std::vector<TSeamSample> seamMiddle(const std::vector<TSeamSample> &samples, double reach)
{
    if (samples.empty())
        return {};
    // Centroid of the seam pixels.
    double cx = 0;
    double cy = 0;
    for (const TSeamSample &s : samples) {
        cx += s.At.x();
        cy += s.At.y();
    }
    cx /= double(samples.size());
    cy /= double(samples.size());
    // A curved seam's centroid may lie off it: the seam pixel nearest to it is the middle.
    const auto distance = [](QPoint p, double x, double y) { return std::hypot(p.x() - x, p.y() - y); };
    // Ties keep the earlier sample, because the comparison is strict.
    const TSeamSample *middle = &samples.front();
    for (const TSeamSample &s : samples)
        if (distance(s.At, cx, cy) < distance(middle->At, cx, cy))
            middle = &s;
    // The middle is at distance 0 from itself, so a non-empty seam always yields at least one
    // sample.
    std::vector<TSeamSample> near;
    for (const TSeamSample &s : samples)
        if (distance(s.At, middle->At.x(), middle->At.y()) <= reach)
            near.push_back(s);
    return near;
}

} // namespace

QSizeF TextureRepeat(QSize fabric, float scale)
{
    // An empty fabric, or a scale that is not positive (NaN included), yields an empty repeat.
    if (fabric.isEmpty() || !(scale > 0))
        return {};
    // As the engine reduces: whole tiles covering 965 x 645, the reduced size truncated.
    const int nx = 965 / fabric.width() + 1;
    const int ny = 645 / fabric.height() + 1;
    // The reciprocal passes through float so it rounds as single precision. For example, fabric
    // width 300 and scale 0.7 give nx = 4, and trunc(4 * 300 * 1.428571…) / 4 = 1714 / 4 = 428.5.
    const double r = double(float(1.0 / double(scale)));
    return {std::trunc(double(nx) * fabric.width() * r) / nx,
            std::trunc(double(ny) * fabric.height() * r) / ny};
}

QMap<QPair<int, int>, int> MatchChecks(TShowDesign &model, const QImage &mask, QSizeF repeat)
{
    QMap<QPair<int, int>, int> seams;
    const QSize photo = mask.size();
    if (model.RegionCount < 2 || repeat.isEmpty() || photo.isEmpty())
        return seams;
    const std::vector<int> owner = owners(model, mask);
    // Fields are indexed by region number, and non-matchable regions keep empty fields; both ends
    // of a compared pair are always matchable, so those are never read.
    std::vector<TField> fields(size_t(model.RegionCount) + 1);
    for (int r = 1; r <= model.RegionCount; ++r)
        if (matchable(model, r))
            fields[size_t(r)] = regionField(model, r, photo);
    std::vector<bool> done(size_t(model.RegionCount) + 1, false);
    std::queue<int> next;
    // The search starts at the first matchable region, whose offset is left as it is.
    for (int r = 1; r <= model.RegionCount && next.empty(); ++r)
        if (matchable(model, r)) {
            done[size_t(r)] = true;
            next.push(r);
        }
    // The few pixels at the middle: pieces that drift apart along the seam match there.
    const double reach = 2;
    while (!next.empty()) {
        const int a = next.front();
        next.pop();
        // Regions beyond the offsets table are never matched, because they have nowhere to store
        // an offset.
        for (int b = 1; b <= model.RegionCount && b <= kRegionTableSize; ++b) {
            if (done[size_t(b)] || !matchable(model, b))
                continue;
            const std::vector<TSeamSample> samples
                = seamSamples(fields[size_t(a)], fields[size_t(b)], owner, photo, a, b);
            if (samples.size() < size_t(kMinSeamPixels))
                continue;
            std::vector<double> dx;
            std::vector<double> dy;
            for (const TSeamSample &sample : seamMiddle(samples, reach)) {
                dx.push_back(sample.Dx);
                dy.push_back(sample.Dy);
            }
            const QPoint from = model.RegionOffset(a);
            // The neighbour takes a's offset plus the mean of a-minus-b positions at the seam
            // middle. With a at (10, 0), mean differences (95, 2) and a repeat of 100, b gets (5,
            // 2) after wrapping.
            const double ox = wrap(from.x() + circularMean(dx, repeat.width()), repeat.width());
            const double oy = wrap(from.y() + circularMean(dy, repeat.height()), repeat.height());
            model.RegionOffsets[size_t(b - 1)] = QPoint(int(std::lround(ox)), int(std::lround(oy)));
            // Keyed (neighbour, region it was matched from), with the count of all seam pixels,
            // not just the middle ones.
            seams.insert({b, a}, int(samples.size()));
            // A region takes its offset from the first queued region it meets; later seams to it
            // are not used.
            done[size_t(b)] = true;
            next.push(b);
        }
    }
    return seams;
}

double SeamMismatch(TShowDesign &model, const QImage &mask, QSizeF repeat, int a, int b, double reach)
{
    const QSize photo = mask.size();
    // Fields are built for a and b whether or not they are matchable.
    const TField fa = regionField(model, a, photo);
    const TField fb = regionField(model, b, photo);
    const std::vector<TSeamSample> samples = seamSamples(fa, fb, owners(model, mask), photo, a, b);
    if (samples.size() < size_t(kMinSeamPixels))
        return -1;
    // With b's offset set by MatchChecks from a, the sample differences plus this offset wrap to
    // near zero.
    const QPointF offset = model.RegionOffset(a) - model.RegionOffset(b);
    std::vector<double> distance;
    for (const TSeamSample &s : seamMiddle(samples, reach))
        distance.push_back(std::max(std::abs(wrap(s.Dx + offset.x(), repeat.width())),
                                    std::abs(wrap(s.Dy + offset.y(), repeat.height()))));
    std::sort(distance.begin(), distance.end());
    // Roughly the 95th percentile of the Chebyshev residuals: 41 samples pick index 38 and 20 pick
    // index 19. The middle is never empty here, because at least kMinSeamPixels samples were
    // found.
    return distance[std::min(distance.size() - 1, distance.size() * 19 / 20)];
}

} // namespace qarna
