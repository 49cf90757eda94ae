#include "core/demo/demoworkspace.h"
#include "core/tryon/garmentmodels.h"
#include "core/tryon/makemodule.h"
#include "core/tryon/patternmatch.h"
#include "core/tryon/showdesign.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace qarna;
using namespace qarna::test;

TEST(PatternMatch, RepeatAsTheEngineReducesIt)
{
    // 60 pixels tiled 17 times to 1020, reduced by 3.5 to 291 (truncated): 291 / 17.
    EXPECT_NEAR(TextureRepeat({60, 40}, 3.5f).width(), 291.0 / 17, 1e-9);
    EXPECT_NEAR(TextureRepeat({60, 40}, 3.5f).height(), 194.0 / 17, 1e-9);
    EXPECT_TRUE(TextureRepeat({60, 40}, 0).isEmpty());
}

namespace {

// A flat region: cols x rows points spacing apart from origin, in photograph coordinates.
void addFlatRegion(TShowDesign &model, int layers, QPoint origin, int cols, int rows, int spacing)
{
    TShowPanel &r = model.AddRegion();
    r.Left = 0;
    r.Top = 0;
    r.WcLie = cols;
    r.WcHang = rows;
    r.WCCount = cols * rows;
    r.HSpace = spacing;
    r.VSpace = spacing;
    r.DepartsTo = 1;
    r.Layers = layers;
    r.MustMapping = 1;
    QStringList points;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            points.append(QStringLiteral("%1,%2").arg(origin.x() + x * spacing).arg(origin.y() + y * spacing));
    r.AllWCPos = points.join(QLatin1Char('|'));
    model.ParsePoints(model.RegionCount);
}

} // namespace

// Two flat pieces, one above the other, the lower one's pattern shifted: matched, the checks run
// on across the whole seam, as they would on the uncut cloth.
TEST(PatternMatch, FlatPiecesMatchAlongTheWholeSeam)
{
    TShowDesign model;
    addFlatRegion(model, 1, {20, 20}, 12, 6, 20); // rows 20..120
    addFlatRegion(model, 2, {20, 110}, 12, 6, 20); // rows 110..210, overlapping the first's hem
    QImage mask(280, 240, QImage::Format_RGB888);
    mask.fill(Qt::black);
    {
        QPainter p(&mask);
        p.fillRect(QRect(25, 25, 210, 90), QColor(0, 250, 0)); // band 0: region 1
        p.fillRect(QRect(25, 115, 210, 90), QColor(0, 240, 0)); // band 1: region 2
    }
    const QSizeF repeat = TextureRepeat({48, 48}, 3.5f);
    model.RegionOffsets[0] = QPoint(2, 1);
    model.RegionOffsets[1] = QPoint(7, -5);
    const double reach = 1000;
    ASSERT_GT(SeamMismatch(model, mask, repeat, 1, 2, reach), 4);
    const auto seams = MatchChecks(model, mask, repeat);
    ASSERT_EQ(seams.size(), 1);
    EXPECT_EQ(seams.firstKey(), qMakePair(2, 1));
    EXPECT_EQ(model.RegionOffset(1), QPoint(2, 1)); // the first region keeps its offset
    EXPECT_LE(SeamMismatch(model, mask, repeat, 1, 2, reach), 1.0);
}

// On both demo models every piece meets the body, and its checks continue across the seam where
// a tailor matches them, the middle of the seam (a gathered skirt or a set-in sleeve takes more
// cloth than the body along the seam, so the checks drift apart from there). The pixel rows on
// either side of a gathered seam already drift by most of a pixel, so the bound is a pixel and a
// half of the repeat's 13.7; half a repeat off shows as a mismatch.
TEST(PatternMatch, DemoModelsMatchInTheMiddleOfEverySeam)
{
    TempWorkspace ws;
    initWorkspace(ws.path());
    for (const int id : {1, 2}) {
        SCOPED_TRACE(id);
        TShowDesign model;
        const TGarmentModel garment = LoadGarmentModel(ws.path(), id, model);
        const QSizeF repeat = TextureRepeat({48, 48}, 3.5f);
        const auto seams = MatchChecks(model, garment.Mask, repeat);
        EXPECT_EQ(seams.size(), model.RegionCount - 1);
        for (auto seam = seams.cbegin(); seam != seams.cend(); ++seam) {
            const auto [b, a] = seam.key();
            SCOPED_TRACE(b);
            EXPECT_EQ(a, 1);
            EXPECT_LE(SeamMismatch(model, garment.Mask, repeat, a, b, 1), 1.5);
            model.RegionOffsets[size_t(b - 1)] += QPoint(int(repeat.width() / 2), 0);
            EXPECT_GT(SeamMismatch(model, garment.Mask, repeat, a, b, 1), 4.0);
            model.RegionOffsets[size_t(b - 1)] -= QPoint(int(repeat.width() / 2), 0);
        }
    }
}

namespace {

// A windowpane check: one thin red line each way per repeat on a plain ground.
QImage windowpane(QSize size, int line)
{
    QImage fabric(size, QImage::Format_RGB888);
    fabric.fill(QColor(236, 232, 224));
    QPainter p(&fabric);
    p.fillRect(QRect(0, 0, line, size.height()), QColor(200, 24, 30));
    p.fillRect(QRect(0, 0, size.width(), line), QColor(200, 24, 30));
    return fabric;
}

// The garment dressed in fabric through the engine, with the checks matched first.
QImage dressMatched(TShowDesign &model, const TGarmentModel &garment, const QImage &fabric,
                    float scale)
{
    MatchChecks(model, garment.Mask, TextureRepeat(fabric.size(), scale));
    TMakeModule engine;
    engine.Scale = scale;
    engine.Photo = garment.Photo;
    engine.Mask = garment.Mask;
    engine.Output = garment.Photo;
    engine.Fabric = fabric;
    engine.Model = &model;
    model.Engine = &engine;
    engine.Render();
    model.Engine = nullptr;
    return engine.Output;
}

// Which region paints each pixel, by the mask's band; 0 for none.
class TOwners
{
public:
    TOwners(const TShowDesign &model, const QImage &mask) : m_size(mask.size())
    {
        m_owner.assign(size_t(m_size.width()) * size_t(m_size.height()), 0);
        for (int y = 0; y < m_size.height(); ++y)
            for (int x = 0; x < m_size.width(); ++x) {
                const int g = qGreen(mask.pixel(x, y));
                if (g <= 154 && g % 5 == 0)
                    continue;
                for (int r = 1; r <= model.RegionCount; ++r)
                    if (model.Region(r).Layers == maskBand(g) + 1)
                        m_owner[index(x, y)] = r;
            }
    }
    int operator()(int x, int y) const
    {
        return x < 0 || y < 0 || x >= m_size.width() || y >= m_size.height() ? 0
                                                                             : m_owner[index(x, y)];
    }

private:
    size_t index(int x, int y) const { return size_t(y) * size_t(m_size.width()) + size_t(x); }
    QSize m_size;
    std::vector<int> m_owner;
};

// A picture and its owners seen along one axis: "along" runs beside a seam, "at" across it. A
// seam that runs more across the picture than down it is walked column by column, the others row
// by row.
struct TAxisView
{
    const QImage &Picture;
    const TOwners &Owners;
    bool Columns;
    int alongSize() const { return Columns ? Picture.width() : Picture.height(); }
    int atSize() const { return Columns ? Picture.height() : Picture.width(); }
    int owner(int along, int at) const { return Columns ? Owners(along, at) : Owners(at, along); }
    int redness(int along, int at) const
    {
        const QRgb c = Columns ? Picture.pixel(along, at) : Picture.pixel(at, along);
        return qRed(c) - std::max(qGreen(c), qBlue(c));
    }
};

// One stretch of a seam: for consecutive positions along, the boundary between the pixel at
// and the one after it; aFirst when region a's pixel comes first.
struct TSeamStretch
{
    std::vector<int> Along;
    std::vector<int> At;
    bool AFirst = true;
};

std::vector<TSeamStretch> seamStretches(const TAxisView &v, int a, int b)
{
    std::vector<TSeamStretch> done;
    std::vector<TSeamStretch> open;
    for (int along = 0; along < v.alongSize(); ++along) {
        std::vector<TSeamStretch> still;
        for (int at = 0; at + 1 < v.atSize(); ++at) {
            const int here = v.owner(along, at);
            const int next = v.owner(along, at + 1);
            if (!((here == a && next == b) || (here == b && next == a)))
                continue;
            const bool aFirst = here == a;
            // The boundary goes on from a stretch of the previous position if one is near; a
            // seam steeper than about 45 degrees is walked along the other axis.
            auto it = std::find_if(open.begin(), open.end(), [&](const TSeamStretch &s) {
                return s.AFirst == aFirst && std::abs(s.At.back() - at) <= 1;
            });
            if (it == open.end()) {
                still.push_back({{along}, {at}, aFirst});
                continue;
            }
            it->Along.push_back(along);
            it->At.push_back(at);
            still.push_back(std::move(*it));
            open.erase(it);
        }
        for (TSeamStretch &s : open)
            done.push_back(std::move(s));
        open = std::move(still);
    }
    for (TSeamStretch &s : open)
        done.push_back(std::move(s));
    std::erase_if(done, [](const TSeamStretch &s) { return s.Along.size() < 24; });
    return done;
}

// Centres (along) of the red lines crossing a row of samples depth pixels into one side of the
// stretch; a line that runs beside the seam, or reaches a sample off that side, is no crossing.
std::vector<double> crossings(const TAxisView &v, const TSeamStretch &s, bool sideA, int depth,
                              int region)
{
    constexpr int kRed = 40;
    constexpr int kWidest = 9;
    const bool before = sideA == s.AFirst;
    std::vector<double> centres;
    double weight = 0, sum = 0;
    int run = 0;
    bool clean = true;
    for (size_t i = 0; i <= s.Along.size(); ++i) {
        int red = -1;
        bool valid = false;
        if (i < s.Along.size()) {
            const int at = before ? s.At[i] - depth + 1 : s.At[i] + depth;
            valid = v.owner(s.Along[i], at) == region;
            red = valid ? v.redness(s.Along[i], at) : -1;
        }
        if (red >= kRed) {
            clean = clean && i > 0;
            weight += red;
            sum += red * double(s.Along[i]);
            ++run;
            continue;
        }
        if (run > 0 && clean && valid && run <= kWidest)
            centres.push_back(sum / weight);
        weight = sum = 0;
        run = 0;
        clean = valid;
    }
    return centres;
}

// Where each line meets the seam on one side: its centres at two depths drawn on to the boundary.
std::vector<double> linesAtSeam(const TAxisView &v, const TSeamStretch &s, bool sideA, int region)
{
    constexpr int kNear = 3;
    constexpr int kFar = 8;
    const std::vector<double> near = crossings(v, s, sideA, kNear, region);
    const std::vector<double> far = crossings(v, s, sideA, kFar, region);
    std::vector<double> lines;
    for (double c : near) {
        const auto closest = std::min_element(far.begin(), far.end(), [c](double p, double q) {
            return std::abs(p - c) < std::abs(q - c);
        });
        if (closest != far.end() && std::abs(*closest - c) <= 5)
            lines.push_back(c + (c - *closest) * (kNear - 0.5) / (kFar - kNear));
    }
    return lines;
}

std::vector<double>::const_iterator nearest(const std::vector<double> &lines, double p)
{
    return std::min_element(lines.begin(), lines.end(),
                            [p](double x, double y) { return std::abs(x - p) < std::abs(y - p); });
}

struct TLineMeeting
{
    int Along;
    double OnA;
    double OnB;
};

// The lines of region a that cross its seam with region b, each with the nearest line of b.
std::vector<TLineMeeting> lineMeetings(const QImage &picture, const TOwners &owners, int a, int b)
{
    std::vector<TLineMeeting> meetings;
    for (const bool columns : {true, false}) {
        const TAxisView v {picture, owners, columns};
        for (const TSeamStretch &s : seamStretches(v, a, b)) {
            // Walk each stretch along the axis it runs along.
            const double rise = std::abs(s.At.back() - s.At.front());
            if (rise > 1.2 * double(s.Along.back() - s.Along.front()))
                continue;
            const std::vector<double> onA = linesAtSeam(v, s, true, a);
            const std::vector<double> onB = linesAtSeam(v, s, false, b);
            // A line and the one nearest it on the other side, where each is the other's
            // nearest: a crossing hidden on one side by a line running along the seam pairs
            // with nothing.
            for (double p : onA) {
                const auto q = nearest(onB, p);
                if (q != onB.end() && *nearest(onA, *q) == p)
                    meetings.push_back({int(std::lround(p)), p, *q});
            }
        }
    }
    return meetings;
}

} // namespace

// 对格 through the engine as the user sees it: a windowpane check's red lines run on across
// every seam of both models, within 3 pixels of the photograph, also for a repeat that is not
// square (37.1 x 23.1 texture pixels).
TEST(PatternMatch, CheckLinesRunOnAcrossEverySeam)
{
    TempWorkspace ws;
    initWorkspace(ws.path());
    struct Case
    {
        int model;
        QSize fabric;
    };
    for (const Case &c :
         {Case {1, {120, 120}}, Case {2, {120, 120}}, Case {1, {130, 81}}, Case {2, {130, 81}}}) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << ", fabric " << c.fabric.width()
                                        << " x " << c.fabric.height());
        TShowDesign model;
        const TGarmentModel garment = LoadGarmentModel(ws.path(), c.model, model);
        const QImage dressed = dressMatched(model, garment, windowpane(c.fabric, 4), 3.5f);
        const TOwners owners(model, garment.Mask);
        int seams = 0;
        for (int a = 1; a <= model.RegionCount; ++a)
            for (int b = a + 1; b <= model.RegionCount; ++b) {
                const std::vector<TLineMeeting> meetings = lineMeetings(dressed, owners, a, b);
                if (meetings.empty())
                    continue;
                ++seams;
                for (const TLineMeeting &m : meetings)
                    EXPECT_LE(std::abs(m.OnA - m.OnB), 3.0)
                        << "regions " << a << "/" << b << " near " << m.Along << ": " << m.OnA
                        << " vs " << m.OnB;
            }
        EXPECT_EQ(seams, model.RegionCount - 1);
    }
}
