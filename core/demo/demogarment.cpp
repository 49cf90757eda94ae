#include "core/demo/demogarment.h"

#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/localtext.h"
#include "core/fabric/fabricdesign.h"
#include "core/demo/demoswatch.h"
#include "core/tryon/garmentmodels.h"
#include "core/tryon/tryonlibrary.h"

#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <vector>

namespace qarna {

namespace {

constexpr int kWidth = 750;
constexpr int kHeight = 1130;
// Texture pixels per photograph pixel where the cloth faces the camera; small enough that the
// widest piece, the skirt hem, stays inside a texture the size of the photograph.
constexpr double kTextureScale = 0.52;
constexpr double kPi = std::numbers::pi;

double smoothStep(double e0, double e1, double x)
{
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double roundness(double a)
{
    return std::sqrt(std::max(0.0, 1 - a * a));
}

// A garment piece as a bent tube seen from the front: across runs a from -1 (left edge) to 1,
// along runs t from 0 (top) to 1 (bottom). Its surface stands out of the picture by an
// elliptic cross-section plus folds; light comes from the upper left.
struct TPiece
{
    QString Name;
    QString EnglishName;
    int Green = 0;
    QPointF Top;
    QPointF Bottom;
    std::function<double(double t)> HalfWidth;
    // Shift along the axis, so that rows bow round the body and hems wave.
    std::function<double(double a, double t)> RowShift;
    std::function<double(double a, double t)> Folds;
    double Depth = 0.5;
    // How far the cross-section stands out along the piece, 1 for a full ellipse.
    std::function<double(double t)> Rounding = [](double) { return 1.0; };
    double MarginA = 1.08;
    double MarginTop = -0.04;
    double MarginBottom = 1.04;
    // How far the grid goes on beyond a row's ends per length of cloth, 1 for flat.
    double Beyond = 1.0;

    double length() const { return std::hypot(Bottom.x() - Top.x(), Bottom.y() - Top.y()); }
    QPointF along() const { return (Bottom - Top) / length(); }
    QPointF across() const { return {along().y(), -along().x()}; }

    QPointF at(double a, double t) const
    {
        return Top + along() * (t * length() + RowShift(a, t)) + across() * (a * HalfWidth(t));
    }

    double height(double a, double t) const
    {
        return Depth * Rounding(t) * HalfWidth(t) * roundness(a) + Folds(a, t);
    }

    // (a, t) of a picture point, by a few rounds of fixed-point iteration.
    QPointF local(QPointF p) const
    {
        const QPointF d = p - Top;
        const double s = d.x() * along().x() + d.y() * along().y();
        const double c = d.x() * across().x() + d.y() * across().y();
        double t = s / length();
        double a = 0;
        for (int i = 0; i < 4; ++i) {
            a = c / HalfWidth(std::clamp(t, -0.2, 1.2));
            t = (s - RowShift(a, t)) / length();
        }
        return {a, t};
    }

    // Brightness of the cloth at a picture point, 0..1.
    double shade(QPointF p) const
    {
        const QPointF l = local(p);
        const double a = std::clamp(l.x(), -0.995, 0.995);
        const double t = std::clamp(l.y(), 0.0, 1.0);
        const double h = 0.002;
        const double hw = HalfWidth(t);
        const double dzdx = (height(a + h, t) - height(a - h, t)) / (2 * h * hw);
        const double dzdy = (height(a, t + h) - height(a, t - h)) / (2 * h * length());
        double nx = -dzdx, ny = -dzdy, nz = 1;
        const double norm = std::sqrt(nx * nx + ny * ny + nz * nz);
        nx /= norm;
        ny /= norm;
        nz /= norm;
        // Light from the upper left and the front, in the piece's own directions.
        const double lx = -0.45, ly = -0.55, lz = 1.0;
        const double ln = std::sqrt(lx * lx + ly * ly + lz * lz);
        const QPointF n = across();
        const QPointF d = along();
        const double la = (lx * n.x() + ly * n.y()) / ln;
        const double lt = (lx * d.x() + ly * d.y()) / ln;
        const double diffuse = std::max(0.0, nx * la + ny * lt + nz * lz / ln);
        // Fold valleys get less light.
        const double valley = std::clamp(1 - 0.014 * std::max(0.0, -Folds(a, t)), 0.7, 1.0);
        return std::clamp((0.42 + 0.62 * diffuse) * valley, 0.25, 1.0);
    }

    QPolygonF outline() const
    {
        QPolygonF polygon;
        constexpr int kSteps = 80;
        for (int i = 0; i <= kSteps; ++i)
            polygon << at(-1, double(i) / kSteps);
        for (int i = 0; i <= kSteps; ++i)
            polygon << at(-1 + 2.0 * i / kSteps, 1);
        for (int i = kSteps; i >= 0; --i)
            polygon << at(1, double(i) / kSteps);
        for (int i = kSteps; i >= 0; --i)
            polygon << at(-1 + 2.0 * i / kSteps, 0);
        return polygon;
    }
};

// Lengths of cloth along one row, from its left margin, at the samples of a across it.
struct TRowLengths
{
    std::vector<double> A;
    std::vector<double> Length;
};

TRowLengths rowLengths(const TPiece &piece, double t)
{
    constexpr int kSamples = 1200;
    TRowLengths row;
    row.A.resize(kSamples + 1);
    row.Length.assign(kSamples + 1, 0.0);
    const double hw = piece.HalfWidth(t);
    for (int i = 0; i <= kSamples; ++i) {
        row.A[size_t(i)] = -piece.MarginA + 2 * piece.MarginA * i / kSamples;
        if (i > 0) {
            const double dx = (row.A[size_t(i)] - row.A[size_t(i - 1)]) * hw;
            const double dz
                = piece.height(row.A[size_t(i)], t) - piece.height(row.A[size_t(i - 1)], t);
            row.Length[size_t(i)] = row.Length[size_t(i - 1)] + std::hypot(dx, dz);
        }
    }
    return row;
}

// Linear interpolation in a table of increasing xs; beyond its ends the last steps go on.
double interpolate(const std::vector<double> &xs, const std::vector<double> &ys, double x)
{
    size_t k = size_t(std::upper_bound(xs.begin(), xs.end(), x) - xs.begin());
    k = std::clamp<size_t>(k, 1, xs.size() - 1);
    const double span = xs[k] - xs[k - 1];
    const double f = span > 0 ? (x - xs[k - 1]) / span : 0.0;
    return ys[k - 1] + f * (ys[k] - ys[k - 1]);
}

// Grid spacing in texture pixels, the same in every piece and both ways: the pieces are cut
// from one cloth, and where two pieces meet one can take over the other's grid points.
constexpr int kGridSpace = 8;

int oddAtLeast(double count)
{
    const int n = std::max(3, int(std::ceil(count)));
    return n % 2 == 1 ? n : n + 1;
}

// A piece's grid points as a function of grid indices: rows lie kGridSpace texture pixels of
// cloth apart down the piece, and along each row the columns lie kGridSpace apart from the
// row's middle outwards, so that the checks keep their size across the piece and from piece
// to piece. Beyond a row's ends the grid goes on as the piece's Beyond says.
class TPieceGrid
{
public:
    explicit TPieceGrid(const TPiece &piece) : m_piece(piece)
    {
        m_rowStep = clothStep() / piece.length();
        double widest = 0;
        for (double t = piece.MarginTop; t <= piece.MarginBottom; t += 0.02)
            widest = std::max(widest, rowLengths(piece, t).Length.back());
        Columns = oddAtLeast(widest / clothStep() + 1);
        Rows = oddAtLeast((piece.MarginBottom - piece.MarginTop) / m_rowStep + 1);
        m_middleColumn = (Columns - 1) / 2.0;
        m_firstRow = (piece.MarginTop + piece.MarginBottom) / 2 - m_rowStep * (Rows - 1) / 2;
    }

    int Columns = 0;
    int Rows = 0;

    QPointF point(int column, int row) const
    {
        const double t = rowT(row);
        const TRowLengths &lengths = rowAt(row);
        const double length = middleOf(lengths) + (column - m_middleColumn) * clothStep();
        return m_piece.at(acrossAt(lengths, length, m_piece.HalfWidth(t)), t);
    }

    // The grid indices of a picture point, fractional.
    QPointF index(QPointF p) const
    {
        const QPointF local = m_piece.local(p);
        const TRowLengths lengths = rowLengths(m_piece, local.y());
        const double length = interpolate(lengths.A, lengths.Length, local.x());
        return {(length - middleOf(lengths)) / clothStep() + m_middleColumn,
                (local.y() - m_firstRow) / m_rowStep};
    }

    // Moves the grid so that index i falls where index i + by was.
    void shift(QPointF by)
    {
        m_middleColumn -= by.x();
        m_firstRow += by.y() * m_rowStep;
        m_rows.clear();
    }

private:
    static double clothStep() { return kGridSpace / kTextureScale; }
    static double middleOf(const TRowLengths &row) { return row.Length[row.Length.size() / 2]; }
    double rowT(int row) const { return m_firstRow + m_rowStep * row; }

    double acrossAt(const TRowLengths &row, double length, double halfWidth) const
    {
        if (length <= 0)
            return row.A.front() + m_piece.Beyond * length / halfWidth;
        if (length >= row.Length.back())
            return row.A.back() + m_piece.Beyond * (length - row.Length.back()) / halfWidth;
        return interpolate(row.Length, row.A, length);
    }

    const TRowLengths &rowAt(int row) const
    {
        auto found = m_rows.find(row);
        if (found == m_rows.end())
            found = m_rows.emplace(row, rowLengths(m_piece, rowT(row))).first;
        return found->second;
    }

    const TPiece &m_piece;
    double m_rowStep = 0;
    double m_firstRow = 0;
    double m_middleColumn = 0;
    mutable std::map<int, TRowLengths> m_rows;
};

// A piece's grid points, row by row.
struct TGridPoints
{
    std::vector<QPointF> Points;
    int Columns = 0;
    int Rows = 0;
};

TGridPoints ownGrid(const TPieceGrid &grid)
{
    TGridPoints result {{}, grid.Columns, grid.Rows};
    for (int r = 0; r < grid.Rows; ++r)
        for (int c = 0; c < grid.Columns; ++c)
            result.Points.push_back(grid.point(c, r));
    return result;
}

double distanceTo(const std::vector<QPointF> &points, QPointF p)
{
    double nearest = 1e9;
    for (const QPointF &q : points)
        nearest = std::min(nearest, std::hypot(q.x() - p.x(), q.y() - p.y()));
    return nearest;
}

QPointF seamMiddle(const std::vector<QPointF> &seam)
{
    QPointF centre;
    for (const QPointF &p : seam)
        centre += p;
    centre /= double(seam.size());
    // A curved seam's centroid may lie off it.
    return *std::min_element(seam.begin(), seam.end(), [centre](QPointF p, QPointF q) {
        return std::hypot(p.x() - centre.x(), p.y() - centre.y())
            < std::hypot(q.x() - centre.x(), q.y() - centre.y());
    });
}

// A piece sewn to the base piece along seam: for the checks to run on across the seam, both
// sides must carry the cloth at one scale and in one direction there. Near the seam the piece
// therefore takes the base piece's grid points, its grid shifted by whole cells so that both
// sample the texture alike; further away it eases into its own grid.
TGridPoints seamedGrid(TPieceGrid &own, const TPieceGrid &base, const std::vector<QPointF> &seam)
{
    if (seam.empty())
        return ownGrid(own);
    // Line the two grids up at the middle of the seam, to a fraction of a cell by moving the
    // piece's own grid, and to whole cells by the index step between them.
    const QPointF middle = seamMiddle(seam);
    const QPointF onBase = base.index(middle);
    const QPointF onOwn = own.index(middle);
    const QPoint step(int(std::lround(onBase.x() - onOwn.x())),
                      int(std::lround(onBase.y() - onOwn.y())));
    own.shift(onOwn - onBase + QPointF(step));
    // Within a cell and a half of the seam every cell is the base piece's own, so that the
    // cells the seam runs through sample the texture as the base piece does.
    constexpr double kShared = 1.6 * kGridSpace / kTextureScale;
    constexpr double kEase = 70;
    // A few more columns and rows each side: where the piece takes the base piece's points its
    // edges move, and the grid must still cover it.
    constexpr int kMore = 3;
    TGridPoints result {{}, own.Columns + 2 * kMore, own.Rows + 2 * kMore};
    for (int r = -kMore; r < own.Rows + kMore; ++r)
        for (int c = -kMore; c < own.Columns + kMore; ++c) {
            const QPointF mine = own.point(c, r);
            const QPointF theirs = base.point(c + step.x(), r + step.y());
            const double d = std::min(distanceTo(seam, mine), distanceTo(seam, theirs));
            const double w = 1 - smoothStep(kShared, kShared + kEase, d);
            result.Points.push_back(theirs * w + mine * (1 - w));
        }
    return result;
}

QString pointList(const std::vector<QPoint> &points, int columns, int step)
{
    QStringList texts;
    const int rows = int(points.size()) / columns;
    for (int r = 0; r < rows; r += step)
        for (int c = 0; c < columns; c += step) {
            const QPoint p = points[size_t(r * columns + c)];
            texts.append(QStringLiteral("%1,%2").arg(p.x()).arg(p.y()));
        }
    return texts.join(QLatin1Char('|'));
}

// The region file's keys of one piece with its grid; the grid's point counts are odd, every
// other point a point of the coarse grid.
QString regionKeys(const TPiece &piece, int n, const TGridPoints &grid)
{
    double left = 1e9, top = 1e9;
    for (const QPointF &p : grid.Points) {
        left = std::min(left, p.x());
        top = std::min(top, p.y());
    }
    const int regionLeft = int(std::floor(left)) - 1;
    const int regionTop = int(std::floor(top)) - 1;
    std::vector<QPoint> points;
    for (const QPointF &p : grid.Points)
        points.push_back(
            QPoint(int(std::lround(p.x())) - regionLeft, int(std::lround(p.y())) - regionTop));

    const int coarseColumns = (grid.Columns + 1) / 2;
    const int coarseRows = (grid.Rows + 1) / 2;
    const auto line = [n](const char *key, const QString &value) {
        return QLatin1String(key) + QString::number(n) + QLatin1Char('=') + value
            + QStringLiteral("\r\n");
    };
    const auto number = [](qint64 v) { return QString::number(v); };
    return line("WcName", piece.Name) + line("WcEName", piece.EnglishName)
        + line("WcTop", number(regionTop)) + line("WcLeft", number(regionLeft))
        + line("WcHang", number(coarseRows)) + line("WcLie", number(coarseColumns))
        + line("HSpace", number(kGridSpace * 2)) + line("VSpace", number(kGridSpace * 2))
        + line("DepartsTo", number(2)) + line("WCCount", number(coarseRows * coarseColumns))
        + line("Layers", number(n)) + line("LayerColors", number(0))
        + line("MustMapping", number(1)) + line("AllWCPos", pointList(points, grid.Columns, 2))
        + line("SubPosition", pointList(points, grid.Columns, 1)) + line("HandDrawing", number(0))
        + line("IsUsed", number(1));
}

// The pixels of one piece's mask band next to the other's: where the two are sewn together.
std::vector<QPointF> seamPixels(const QImage &mask, int green, int otherGreen)
{
    std::vector<QPointF> seam;
    const auto greenAt = [&mask](int x, int y) {
        return x < 0 || y < 0 || x >= mask.width() || y >= mask.height()
            ? -1
            : int(mask.constScanLine(y)[x * 3 + 1]);
    };
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (greenAt(x, y) == green
                && (greenAt(x - 1, y) == otherGreen || greenAt(x + 1, y) == otherGreen
                    || greenAt(x, y - 1) == otherGreen || greenAt(x, y + 1) == otherGreen))
                seam.emplace_back(x + 0.5, y + 0.5);
    return seam;
}

// The region file: every piece sewn to the first one matches its grid to the first's along
// their seam.
QString regionText(const std::vector<TPiece> &pieces, const QImage &mask)
{
    QString text = QStringLiteral("AllLayer=%1\r\n").arg(pieces.size());
    const TPieceGrid base(pieces.front());
    text += regionKeys(pieces.front(), 1, ownGrid(base));
    for (size_t i = 1; i < pieces.size(); ++i) {
        TPieceGrid own(pieces[i]);
        const std::vector<QPointF> seam = seamPixels(mask, pieces[i].Green, pieces.front().Green);
        text += regionKeys(pieces[i], int(i) + 1, seamedGrid(own, base, seam));
    }
    return text;
}

double keyframes(const std::vector<std::pair<double, double>> &keys, double t)
{
    if (t <= keys.front().first)
        return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].first) {
            const double f = smoothStep(keys[i - 1].first, keys[i].first, t);
            return keys[i - 1].second + f * (keys[i].second - keys[i - 1].second);
        }
    return keys.back().second;
}

std::vector<TPiece> garmentPieces()
{
    TPiece bodice;
    bodice.Name = QStringLiteral("衣身");
    bodice.EnglishName = QStringLiteral("Bodice");
    bodice.Green = 250;
    bodice.Top = {375, 232};
    bodice.Bottom = {375, 575};
    bodice.HalfWidth = [](double t) {
        return keyframes({{0, 152}, {0.35, 145}, {0.55, 148}, {1, 121}}, t);
    };
    bodice.RowShift = [](double a, double t) {
        return (1 - t) * (1 - t) * 40 * std::min(a * a, 1.2) + t * 12 * roundness(a);
    };
    bodice.Folds = [](double a, double t) {
        return std::pow(std::clamp(t, 0.0, 1.0), 3) * 3 * std::sin(9 * kPi * a)
            + std::pow(std::clamp(t, 0.0, 1.0), 2) * 4 * std::sin(3 * kPi * a + 0.4);
    };
    bodice.Depth = 0.55;

    TPiece skirt;
    skirt.Name = QStringLiteral("裙摆");
    skirt.EnglishName = QStringLiteral("Skirt");
    skirt.Green = 240;
    skirt.Top = {375, 565};
    skirt.Bottom = {375, 1000};
    skirt.HalfWidth = [](double t) { return 122 + 172 * std::pow(std::clamp(t, 0.0, 1.2), 0.8); };
    skirt.Folds = [](double a, double t) {
        const double tc = std::clamp(t, 0.0, 1.2);
        return (1 - tc) * (1 - tc) * 2.5 * std::sin(16 * kPi * a)
            + std::pow(tc, 1.1) * 13 * std::sin(7 * kPi * a + 0.8)
            + tc * 5 * std::sin(11 * kPi * a + 2.1);
    };
    // Seen from a little above, the hem bows down in front and dips where a fold comes forward.
    skirt.RowShift = [folds = skirt.Folds](double a, double t) {
        const double tc = std::clamp(t, 0.0, 1.2);
        return (12 + 30 * tc) * roundness(a) + std::pow(tc, 4) * 0.45 * folds(a, t);
    };
    skirt.Depth = 0.45;
    // The grid is as wide as the hem; beyond the ends of the narrow rows at the waist its points
    // gather close, so that its corner, where the engine starts the texture, lies on the picture.
    skirt.Beyond = 0.3;

    // Sleeves hang from the shoulder points; their caps slope down and out.
    const auto sleeve = [](double side) {
        TPiece piece;
        piece.Green = side < 0 ? 230 : 220;
        piece.Top = {375 + side * 185, 296};
        piece.Bottom = {375 + side * 212, 445};
        piece.HalfWidth = [](double t) { return 50 - 4 * t; };
        piece.RowShift = [side](double a, double t) {
            const double tc = std::clamp(t, 0.0, 1.0);
            return (1 - tc) * (1 - tc) * (28 * side * a - 20 * roundness(a))
                + 8 * tc * tc * roundness(a);
        };
        piece.Folds = [side](double a, double t) {
            return (1 - std::clamp(t, 0.0, 1.0)) * 3 * std::sin(-side * 2.5 * kPi * a + 1.3);
        };
        piece.Depth = 0.6;
        // The cap lies flat over the shoulder before the sleeve rounds.
        piece.Rounding = [](double t) { return 0.35 + 0.65 * smoothStep(-0.05, 0.45, t); };
        return piece;
    };
    TPiece leftSleeve = sleeve(-1);
    leftSleeve.Name = QStringLiteral("左袖");
    leftSleeve.EnglishName = QStringLiteral("Left sleeve");
    TPiece rightSleeve = sleeve(1);
    rightSleeve.Name = QStringLiteral("右袖");
    rightSleeve.EnglishName = QStringLiteral("Right sleeve");

    TPiece collar;
    collar.Name = QStringLiteral("领子");
    collar.EnglishName = QStringLiteral("Collar");
    collar.Green = 210;
    collar.Top = {375, 200};
    collar.Bottom = {375, 345};
    collar.HalfWidth = [](double) { return 108.0; };
    collar.RowShift = [](double a, double) { return 12 * (1 - std::min(a * a, 1.0)); };
    collar.Folds = [](double, double) { return 0.0; };
    collar.Depth = 0.25;
    return {bodice, skirt, leftSleeve, rightSleeve, collar};
}

QPolygonF mirrored(const QPolygonF &polygon)
{
    QPolygonF result;
    for (const QPointF &p : polygon)
        result << QPointF(kWidth - p.x(), p.y());
    return result;
}

// The right collar wing as the camera sees it; the left one is its mirror picture.
QPolygonF collarWing()
{
    return QPolygonF({{405, 222}, {466, 252}, {430, 335}, {381, 293}, {398, 249}});
}

// The opening between the collar wings, where the dress form shows.
QPolygonF neckOpening()
{
    return QPolygonF({{345, 226}, {405, 226}, {398, 249}, {381, 293}, {369, 293}, {352, 249}});
}

// A small fixed noise, as the grain of a photograph.
double grain(int x, int y)
{
    quint32 h = quint32(x) * 374761393u + quint32(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (double(h & 0xffff) / 65535.0 - 0.5) * 3.0;
}

QImage coverage(const std::function<void(QPainter &)> &draw)
{
    QImage alpha(kWidth, kHeight, QImage::Format_Grayscale8);
    alpha.fill(0);
    QPainter painter(&alpha);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    draw(painter);
    return alpha;
}

QImage blurred(const QImage &alpha, int factor)
{
    return alpha
        .scaled(alpha.width() / factor, alpha.height() / factor, Qt::IgnoreAspectRatio,
                Qt::SmoothTransformation)
        .scaled(alpha.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_Grayscale8);
}

// Darkens the photograph under a soft shadow moved by offset.
void castShadow(QImage &photo, const QImage &alpha, QPoint offset, double strength)
{
    for (int y = 0; y < kHeight; ++y) {
        const int sy = y - offset.y();
        if (sy < 0 || sy >= kHeight)
            continue;
        const uchar *shadow = alpha.constScanLine(sy);
        uchar *row = photo.scanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            const int sx = x - offset.x();
            if (sx < 0 || sx >= kWidth || shadow[sx] == 0)
                continue;
            const double k = 1 - strength * shadow[sx] / 255.0;
            for (int c = 0; c < 3; ++c)
                row[x * 3 + c] = uchar(std::lround(row[x * 3 + c] * k));
        }
    }
}

// Lays cloth of the given colour, shaded by shade, over the photograph where alpha covers it.
void layCloth(QImage &photo, const QImage &alpha, QRgb colour,
              const std::function<double(QPointF)> &shade)
{
    for (int y = 0; y < kHeight; ++y) {
        const uchar *cover = alpha.constScanLine(y);
        uchar *row = photo.scanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            if (cover[x] == 0)
                continue;
            const double light = shade(QPointF(x + 0.5, y + 0.5));
            const double k = cover[x] / 255.0;
            const int channels[3] = {qRed(colour), qGreen(colour), qBlue(colour)};
            for (int c = 0; c < 3; ++c) {
                const double cloth = std::clamp(channels[c] * light + grain(x, y), 0.0, 255.0);
                row[x * 3 + c] = uchar(std::lround(row[x * 3 + c] * (1 - k) + cloth * k));
            }
        }
    }
}

QImage studioBackground()
{
    QImage photo(kWidth, kHeight, QImage::Format_RGB888);
    for (int y = 0; y < kHeight; ++y) {
        uchar *row = photo.scanLine(y);
        const double wall = 226 - 22.0 * y / kHeight;
        const double floorBlend = smoothStep(1030, 1070, y);
        const double floor = 200 - 14.0 * (y - 1050) / 80;
        for (int x = 0; x < kWidth; ++x) {
            const double u = (x - kWidth / 2.0) / (kWidth / 2.0);
            const double v
                = (wall * (1 - floorBlend) + floor * floorBlend) * (1 - 0.09 * u * u) + grain(x, y);
            row[x * 3] = uchar(std::clamp(std::lround(v), 0L, 255L));
            row[x * 3 + 1] = uchar(std::clamp(std::lround(v - 1), 0L, 255L));
            row[x * 3 + 2] = uchar(std::clamp(std::lround(v - 5), 0L, 255L));
        }
    }
    return photo;
}

// The dress form: its neck, and unless only the neck is wanted, the pole from poleTop and the foot.
void drawDressForm(QPainter &p, double poleTop = 990, bool stand = true)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (stand) {
        QLinearGradient pole(369, 0, 381, 0);
        pole.setColorAt(0, QColor(60, 60, 62));
        pole.setColorAt(0.4, QColor(150, 150, 154));
        pole.setColorAt(1, QColor(40, 40, 42));
        p.setBrush(pole);
        p.drawRect(QRectF(369, poleTop, 12, 1098 - poleTop));
        QRadialGradient foot(QPointF(360, 1094), 80);
        foot.setColorAt(0, QColor(110, 110, 114));
        foot.setColorAt(1, QColor(38, 38, 40));
        p.setBrush(foot);
        p.drawEllipse(QPointF(375, 1100), 75, 13);
    }
    // The neck with its cap and knob.
    QLinearGradient neck(345, 0, 405, 0);
    neck.setColorAt(0, QColor(170, 150, 124));
    neck.setColorAt(0.33, QColor(232, 214, 188));
    neck.setColorAt(1, QColor(128, 112, 92));
    p.setBrush(neck);
    p.drawRect(QRectF(345, 112, 60, 130));
    QRadialGradient cap(QPointF(366, 108), 40);
    cap.setColorAt(0, QColor(120, 84, 54));
    cap.setColorAt(1, QColor(70, 48, 30));
    p.setBrush(cap);
    p.drawEllipse(QPointF(375, 112), 30, 8);
    p.drawRoundedRect(QRectF(369, 94, 12, 16), 4, 4);
    QLinearGradient body(0, 226, 0, 293);
    body.setColorAt(0, QColor(120, 104, 84));
    body.setColorAt(1, QColor(160, 142, 118));
    p.setBrush(body);
    p.drawPolygon(neckOpening());
}

// The button placket from the collar down to bottom, with a button at each height.
void drawPlacket(QPainter &p, double bottom, std::initializer_list<int> buttons)
{
    p.setPen(QPen(QColor(0, 0, 0, 45), 1.2));
    p.drawLine(QPointF(368.5, 293), QPointF(368.5, bottom));
    p.drawLine(QPointF(381.5, 293), QPointF(381.5, bottom));
    for (int y : buttons) {
        QRadialGradient button(QPointF(373, y - 2), 7);
        button.setColorAt(0, QColor(252, 251, 248));
        button.setColorAt(1, QColor(200, 198, 192));
        p.setBrush(button);
        p.setPen(QPen(QColor(0, 0, 0, 80), 1));
        p.drawEllipse(QPointF(375, y), 5.5, 5.5);
        p.setBrush(QColor(0, 0, 0, 90));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(373.5, y - 1), 0.9, 0.9);
        p.drawEllipse(QPointF(376.5, y + 1), 0.9, 0.9);
    }
}

void drawStitching(QPainter &p, const std::vector<TPiece> &pieces)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    const auto row = [](const TPiece &piece, double t) {
        QPolygonF line;
        for (int i = 0; i <= 60; ++i)
            line << piece.at(-1 + 2.0 * i / 60, t);
        return line;
    };
    const TPiece &bodice = pieces[0];
    const TPiece &skirt = pieces[1];
    // Waist seam with its shadow, sleeve and skirt hems.
    p.setPen(QPen(QColor(0, 0, 0, 70), 3));
    p.drawPolyline(row(skirt, 0.0));
    p.setPen(QPen(QColor(255, 255, 255, 60), 1.2));
    p.drawPolyline(row(skirt, 0.0).translated(0, -3));
    p.setPen(QPen(QColor(0, 0, 0, 38), 1.3, Qt::DashLine));
    p.drawPolyline(row(skirt, 0.965));
    p.drawPolyline(row(pieces[2], 0.88));
    p.drawPolyline(row(pieces[3], 0.88));
    // Darts of the bodice.
    p.setPen(QPen(QColor(0, 0, 0, 30), 1.5));
    for (double side : {-1.0, 1.0}) {
        p.drawLine(bodice.at(0.45 * side, 0.98), bodice.at(0.42 * side, 0.62));
    }
    drawPlacket(p, 576, {318, 380, 442, 504});
}

double collarShade(const TPiece &collar, QPointF p)
{
    // The collar rolls over 10 pixels below its top edge, a crease in shadow.
    double light = collar.shade(p);
    for (const QLineF &top : {QLineF(405, 222, 466, 252), QLineF(345, 222, 284, 252)}) {
        const QPointF d = top.p2() - top.p1();
        const double len = std::hypot(d.x(), d.y());
        const double f = std::clamp(
            ((p.x() - top.x1()) * d.x() + (p.y() - top.y1()) * d.y()) / (len * len), 0.0, 1.0);
        const QPointF nearest = top.p1() + d * f;
        const double dist = std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
        light *= 1 - 0.16 * std::exp(-std::pow((dist - 11) / 4.0, 2));
    }
    return light;
}

// A man's shirt: a straight body to the hip, long sleeves to the cuff, the same collar.
std::vector<TPiece> shirtPieces()
{
    TPiece body;
    body.Name = QStringLiteral("衣身");
    body.EnglishName = QStringLiteral("Body");
    body.Green = 250;
    body.Top = {375, 232};
    body.Bottom = {375, 690};
    body.HalfWidth = [](double t) {
        return keyframes({{0, 156}, {0.3, 152}, {0.62, 146}, {1, 150}}, t);
    };
    body.RowShift = [](double a, double t) {
        return (1 - t) * (1 - t) * 40 * std::min(a * a, 1.2) + t * 14 * roundness(a);
    };
    body.Folds = [](double a, double t) {
        const double tc = std::clamp(t, 0.0, 1.0);
        return std::pow(tc, 2) * 4 * std::sin(5 * kPi * a + 0.3)
            + std::pow(tc, 3) * 3 * std::sin(11 * kPi * a);
    };
    body.Depth = 0.55;

    const auto sleeve = [](double side) {
        TPiece piece;
        // The mask band of a region follows its number: green 250, 240, 230, ...
        piece.Green = side < 0 ? 240 : 230;
        piece.Top = {375 + side * 188, 296};
        piece.Bottom = {375 + side * 226, 655};
        piece.HalfWidth = [](double t) { return 52 - 18 * std::clamp(t, 0.0, 1.0); };
        piece.RowShift = [side](double a, double t) {
            const double tc = std::clamp(t, 0.0, 1.0);
            return (1 - tc) * (1 - tc) * (28 * side * a - 20 * roundness(a))
                + 6 * tc * roundness(a);
        };
        // Creases gather at the elbow and above the cuff.
        piece.Folds = [side](double a, double t) {
            const double tc = std::clamp(t, 0.0, 1.0);
            return (1 - tc) * 3 * std::sin(-side * 2.5 * kPi * a + 1.3)
                + 4 * std::exp(-std::pow((tc - 0.55) / 0.08, 2)) * std::sin(3 * kPi * a + side)
                + 1.5 * smoothStep(0.8, 0.9, tc) * std::sin(3 * kPi * a + 0.5);
        };
        piece.Depth = 0.6;
        piece.Rounding = [](double t) { return 0.35 + 0.65 * smoothStep(-0.05, 0.3, t); };
        return piece;
    };
    TPiece leftSleeve = sleeve(-1);
    leftSleeve.Name = QStringLiteral("左袖");
    leftSleeve.EnglishName = QStringLiteral("Left sleeve");
    TPiece rightSleeve = sleeve(1);
    rightSleeve.Name = QStringLiteral("右袖");
    rightSleeve.EnglishName = QStringLiteral("Right sleeve");

    TPiece collar = garmentPieces().back();
    collar.Green = 220;
    return {body, leftSleeve, rightSleeve, collar};
}

void drawShirtStitching(QPainter &p, const std::vector<TPiece> &pieces)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    const auto row = [](const TPiece &piece, double t) {
        QPolygonF line;
        for (int i = 0; i <= 60; ++i)
            line << piece.at(-1 + 2.0 * i / 60, t);
        return line;
    };
    const TPiece &body = pieces[0];
    // Hem and cuffs.
    p.setPen(QPen(QColor(0, 0, 0, 38), 1.3, Qt::DashLine));
    p.drawPolyline(row(body, 0.975));
    for (const TPiece *sleeve : {&pieces[1], &pieces[2]}) {
        p.drawPolyline(row(*sleeve, 0.97));
        p.setPen(QPen(QColor(0, 0, 0, 70), 2));
        p.drawPolyline(row(*sleeve, 0.84));
        p.setPen(QPen(QColor(0, 0, 0, 38), 1.3, Qt::DashLine));
    }
    // The breast pocket on the wearer's left.
    p.drawRect(QRectF(425, 372, 62, 70));
    p.setPen(QPen(QColor(0, 0, 0, 55), 1.2));
    p.drawLine(QPointF(425, 384), QPointF(487, 384));
    // The button placket down to the hem.
    drawPlacket(p, body.at(0, 1).y(), {318, 384, 450, 516, 582, 648});
}

// A garment on the dress form: its pieces (the collar last), where the form's pole shows below
// it, and the seams and buttons drawn over the cloth.
struct TGarmentStyle
{
    std::vector<TPiece> Pieces;
    double PoleTop = 990;
    // Whether the whole form, stand and all, is drawn again over the first piece (where the
    // pole stands clear of it) or only its neck.
    bool StandOverBody = true;
    std::function<void(QPainter &, const std::vector<TPiece> &)> Stitching;
};

TDemoGarment makeGarment(const TGarmentStyle &style)
{
    const std::vector<TPiece> &pieces = style.Pieces;
    const size_t cloths = pieces.size() - 1;
    const QRgb cloth = qRgb(250, 249, 246);
    const QPolygonF rightWing = collarWing();
    const QPolygonF leftWing = mirrored(rightWing);

    TDemoGarment garment;
    QImage photo = studioBackground();
    const QImage silhouette = coverage([&](QPainter &p) {
        for (size_t i = 0; i < cloths; ++i)
            p.drawPolygon(pieces[i].outline());
        p.drawRect(QRectF(345, 112, 60, 130));
        p.drawRect(QRectF(369, style.PoleTop, 12, 1098 - style.PoleTop));
    });
    castShadow(photo, blurred(silhouette, 12), {24, 16}, 0.20);
    castShadow(
        photo,
        blurred(coverage([](QPainter &p) { p.drawEllipse(QPointF(375, 1102), 110, 18); }), 6),
        {0, 0}, 0.35);
    {
        QPainter p(&photo);
        drawDressForm(p, style.PoleTop);
    }
    for (size_t i = 0; i < cloths; ++i) {
        const TPiece &piece = pieces[i];
        const QImage alpha = coverage([&](QPainter &p) { p.drawPolygon(piece.outline()); });
        layCloth(photo, alpha, cloth, [&](QPointF q) { return piece.shade(q); });
        if (i == 0) {
            // The dress form shows between the collar wings.
            QPainter p(&photo);
            drawDressForm(p, style.PoleTop, style.StandOverBody);
        }
    }
    const QImage wings = coverage([&](QPainter &p) {
        p.drawPolygon(rightWing);
        p.drawPolygon(leftWing);
    });
    castShadow(photo, blurred(wings, 4), {3, 7}, 0.30);
    const TPiece &collar = pieces.back();
    layCloth(photo, wings, cloth, [&](QPointF q) { return collarShade(collar, q); });
    {
        QPainter p(&photo);
        style.Stitching(p, pieces);
    }
    garment.Photo = photo;

    // The mask: hard edges, one green band per piece, the later piece on top. Each piece
    // reaches a pixel beyond the cloth: the engine gives a mask's first pixel after a change the
    // band of the pixel before it, so that pixel had better be the photograph's background.
    QImage mask(kWidth, kHeight, QImage::Format_RGB888);
    mask.fill(Qt::black);
    {
        QPainter p(&mask);
        const auto piece = [&](int green, const QPolygonF &outline) {
            p.setPen(QPen(QColor(0, green, 0), 2.0));
            p.setBrush(QColor(0, green, 0));
            p.drawPolygon(outline);
        };
        for (size_t i = 0; i < cloths; ++i)
            piece(pieces[i].Green, pieces[i].outline());
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPolygon(neckOpening());
        p.drawRect(QRect(345, 112, 60, 130));
        piece(collar.Green, rightWing);
        piece(collar.Green, leftWing);
    }
    garment.Mask = mask;

    garment.RegionText = regionText(pieces, mask);
    return garment;
}

} // namespace

TDemoGarment makeDemoGarment()
{
    TGarmentStyle style;
    style.Pieces = garmentPieces();
    style.Stitching = drawStitching;
    return makeGarment(style);
}

TDemoGarment makeDemoShirt()
{
    TGarmentStyle style;
    style.Pieces = shirtPieces();
    style.PoleTop = 700;
    style.StandOverBody = false;
    style.Stitching = drawShirtStitching;
    return makeGarment(style);
}

void seedDemoGarment(TApp &app, const TReporter &progress)
{
    report(progress, QStringLiteral("生成示例着装模特"));
    const TDemoGarment dress = makeDemoGarment();
    const TDemoGarment shirt = makeDemoShirt();

    // The swatches are the library's own fabrics as the fabric view draws them, in whole
    // repeats so that they tile without seams; drawn designs stand in for an empty library.
    QList<QPair<QString, QImage>> swatches;
    {
        QSqlQuery fabrics(app.Connection1);
        execBound(fabrics, QStringLiteral("select texid, texname from textitle order by texid"));
        QList<QPair<int, QString>> rows;
        while (fabrics.next())
            rows.append({fabrics.value(0).toInt(), fabrics.value(1).toString()});
        for (const auto &[id, name] : rows) {
            TFabricDesign design;
            if (!design.LoadFromLibrary(app.Q, id))
                continue;
            TRenderOptions options;
            options.Size = QSize(300, 300);
            const QImage picture = design.Render(options);
            if (!picture.isNull())
                swatches.append({name, picture});
        }
    }
    if (swatches.isEmpty())
        for (const TSwatchDesign &design : demoSwatchDesigns())
            swatches.append({design.Name, DrawYarnDyedSwatch(design)});

    inTransaction(app.Connection1, [&] {
        const int dressId = AddModel(app.Connection1, app.AppPath, QStringLiteral("衬衫裙"), dress.Photo);
        SaveGarmentModel(app.AppPath, dressId, dress.Photo, dress.Mask, dress.RegionText);
        const int shirtId = AddModel(app.Connection1, app.AppPath, QStringLiteral("男衬衫"), shirt.Photo);
        SaveGarmentModel(app.AppPath, shirtId, shirt.Photo, shirt.Mask, shirt.RegionText);
        for (const auto &[name, picture] : swatches) {
            report(progress, QStringLiteral("生成示例面料 %1").arg(name));
            AddFabric(app.Connection1, app.AppPath, picture);
        }
    });
}

} // namespace qarna
