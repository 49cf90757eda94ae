#include "core/fabric/fabricdesign.h"
#include "core/fabric/fabricfile.h"
#include "core/fabric/realisticfabric.h"
#include "support/testlibrary.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace qarna;

namespace {

// A design of one weave and arrangements, without a library.
void makeDesign(TFabricDesign &design, const QString &weave, int weaveX, int weaveY, const QString &warp,
                const QString &weft, int densityX, int densityY, const QString &colours = QString())
{
    TFabricDocument d;
    d.Record.WarpOrder = warp;
    d.Record.WeftOrder = weft;
    d.Record.DensityX = densityX;
    d.Record.DensityY = densityY;
    if (!colours.isEmpty())
        d.Record.YarnColors = colours;
    d.Weave.Weave.WeaveX = weaveX;
    d.Weave.Weave.WeaveY = weaveY;
    d.Weave.Weave.WeaveString = weave;
    d.Weave.Weave.FromText();
    design.LoadDocument(d);
}

// Colours: A black, B white, C a mid grey, the rest black.
const QString kColours = QStringLiteral("0p16777215p8421504p0p0p0p0p0p0p0p0p0p0p0p0");

// The share of the picture's pixels that are the background colour.
double backgroundShare(const QImage &picture, QRgb background)
{
    qint64 count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += picture.pixel(x, y) == background;
    return double(count) / (double(picture.width()) * picture.height());
}

double meanGrey(const QImage &picture)
{
    double sum = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            sum += qGray(picture.pixel(x, y));
    return sum / (double(picture.width()) * picture.height());
}

// The correlation of the picture with itself shifted by (dx, dy), over its grey values.
double correlation(const QImage &picture, int dx, int dy)
{
    const int w = picture.width();
    const int h = picture.height();
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double a = qGray(picture.pixel(x, y));
            const double b = qGray(picture.pixel((x + dx + w) % w, (y + dy + h) % h));
            sa += a;
            sb += b;
            saa += a * a;
            sbb += b * b;
            sab += a * b;
            ++n;
        }
    const double cov = sab / n - sa / n * sb / n;
    const double va = saa / n - sa / n * sa / n;
    const double vb = sbb / n - sb / n * sb / n;
    return cov / std::sqrt(va * vb);
}

} // namespace

// A one-colour 2/2 twill shows its weave: the picture is not flat, and its diagonal runs one
// thread across for one thread up.
TEST(RealisticFabric, OneColourTwillShowsItsDiagonal)
{
    TFabricDesign design;
    makeDesign(design, QStringLiteral("1100011000111001"), 4, 4, QStringLiteral("8C"), QStringLiteral("8C"), 400,
               400, kColours);
    TRealisticOptions o;
    o.PixelsPerCm = 400; // 10 pixels a thread
    const QImage tile = TRealisticFabric::RenderTile(design, o);
    ASSERT_EQ(tile.size(), QSize(80, 80));
    int lo = 255, hi = 0;
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x) {
            lo = std::min(lo, qGray(tile.pixel(x, y)));
            hi = std::max(hi, qGray(tile.pixel(x, y)));
        }
    EXPECT_GT(hi - lo, 60);
    // One way the diagonal runs on, the other it crosses.
    const double along = std::max(correlation(tile, 10, 10), correlation(tile, 10, -10));
    const double across = std::min(correlation(tile, 10, 10), correlation(tile, 10, -10));
    EXPECT_GT(along, 0.5);
    EXPECT_GT(along - across, 0.3);
}

// A plain weave of thin yarn is open at 10 threads per cm and closed at 40.
TEST(RealisticFabric, OpenClothShowsTheBackground)
{
    const auto share = [](int density) {
        TFabricDesign design;
        makeDesign(design, QStringLiteral("1001"), 2, 2, QStringLiteral("2A2B"), QStringLiteral("4C"), density,
                   density, kColours);
        TRealisticOptions o;
        o.PixelsPerCm = 200;
        o.Background = qRgb(255, 0, 255);
        o.YarnTex.fill(30);
        return backgroundShare(TRealisticFabric::RenderTile(design, o), o.Background);
    };
    EXPECT_GT(share(100), 0.3);
    EXPECT_LT(share(400), 0.01);
}

// Long satin floats shine; a plain weave's crossings are matt: the satin's highlights (its
// brightest pixels) stand well above the plain weave's, and the cloth is brighter overall.
TEST(RealisticFabric, SatinFloatsAreBrighterThanPlainWeave)
{
    const auto highlight = [](const QImage &picture) {
        std::vector<int> grey;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                grey.push_back(qGray(picture.pixel(x, y)));
        std::sort(grey.begin(), grey.end());
        return grey[grey.size() * 98 / 100];
    };
    const auto render = [](const QString &weave, int size) {
        TFabricDesign design;
        makeDesign(design, weave, size, size, QStringLiteral("8C"), QStringLiteral("8C"), 400, 400, kColours);
        TRealisticOptions o;
        o.PixelsPerCm = 400;
        o.Background = qRgb(0, 0, 0); // only the yarns count
        return TRealisticFabric::RenderTile(design, o);
    };
    // An 8-end satin, step 3: one warp point a pick.
    QString satin;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            satin += x == (y * 3) % 8 ? u'1' : u'0';
    const QImage satinCloth = render(satin, 8);
    const QImage plainCloth = render(QStringLiteral("1001"), 2);
    EXPECT_GT(highlight(satinCloth), highlight(plainCloth) + 25);
    EXPECT_GT(meanGrey(satinCloth), meanGrey(plainCloth) + 8);
}

// S and Z twist slant the streaks opposite ways: a warp-faced cloth's streaks run on along one
// diagonal for Z and along the other for S.
TEST(RealisticFabric, TwistStreaksSlantByTwist)
{
    TFabricDesign design;
    makeDesign(design, QStringLiteral("1"), 1, 1, QStringLiteral("4C"), QStringLiteral("4C"), 100, 100, kColours);
    TRealisticOptions o;
    o.PixelsPerCm = 400; // 40 pixels an end, one float the whole tile
    o.ApplyReed = false;
    const QImage z = TRealisticFabric::RenderTile(design, o);
    o.Twist.fill('S');
    const QImage s = TRealisticFabric::RenderTile(design, o);
    ASSERT_EQ(z.size(), s.size());
    EXPECT_GT(correlation(z, 1, -1), correlation(z, 1, 1));
    EXPECT_GT(correlation(s, 1, 1), correlation(s, 1, -1));
    // Mirror images: Z's slant one way is S's the other.
    EXPECT_NEAR(correlation(z, 1, -1), correlation(s, 1, 1), 0.02);
}

// The back is the other side of the same cloth: a warp-faced twill shows its weft there.
TEST(RealisticFabric, BackShowsTheOtherThreads)
{
    TFabricDesign design;
    // 3/1 twill: warp up three picks of four. Warp black, weft white.
    makeDesign(design, QStringLiteral("1110011110110111"), 4, 4, QStringLiteral("4A"), QStringLiteral("4B"), 300,
               300, kColours);
    TRealisticOptions o;
    o.PixelsPerCm = 300;
    const double face = meanGrey(TRealisticFabric::RenderTile(design, o));
    o.Side = 1;
    const double back = meanGrey(TRealisticFabric::RenderTile(design, o));
    EXPECT_GT(back, face + 40);
}

TEST(RealisticFabric, RefusesWhatCannotBeDrawn)
{
    TFabricDesign design;
    makeDesign(design, QStringLiteral("1001"), 2, 2, QStringLiteral("2A2B"), QStringLiteral("3C"), 0, 300, kColours);
    QString problem;
    EXPECT_TRUE(TRealisticFabric::RenderTile(design, {}, &problem).isNull());
    EXPECT_EQ(problem, QStringLiteral("经纬密度不能为 0"));
    design.View.Tex.DensityX = 300;
    TRealisticOptions huge;
    huge.PixelsPerCm = 1e6;
    EXPECT_TRUE(TRealisticFabric::RenderTile(design, huge, &problem).isNull());
    EXPECT_TRUE(problem.contains(QStringLiteral("太大")));

    EXPECT_FALSE(TRealisticFabric::RenderTile(design, {}).isNull());
}

// The ends of an end-on-end shirting at 520 per 10 cm lie at their true pitch across a wide
// view at any zoom, though no repeat is a whole number of pixels.
TEST(RealisticFabric, EndsLieAtTheirTruePitchAcrossTheView)
{
    TFabricDesign design;
    makeDesign(design, QStringLiteral("1001"), 2, 2, QStringLiteral("1A1B"), QStringLiteral("1A"), 520, 300,
               kColours);
    for (const double zoom : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(zoom);
        TRealisticOptions o;
        o.PixelsPerCm = 120 * zoom;
        const QImage view = TRealisticFabric::Render(design, o, QSize(2000, 40));
        ASSERT_EQ(view.width(), 2000);
        const double pitch = o.PixelsPerCm / 52.0;
        // The middle of every end across the view is its yarn: the white ends B (odd) are
        // lighter down their column than the black ends A beside them.
        std::vector<double> grey;
        for (int k = 0; (k + 1) * pitch < view.width(); ++k) {
            const int x = int((k + 0.5) * pitch);
            double sum = 0;
            for (int y = 0; y < view.height(); ++y)
                sum += qGray(view.pixel(x, y));
            grey.push_back(sum / view.height());
        }
        ASSERT_GT(grey.size(), size_t(150));
        for (size_t k = 1; k + 1 < grey.size(); k += 2)
            ASSERT_GT(grey[k], std::max(grey[k - 1], grey[k + 1]) + 20) << "end " << k;
    }
}

namespace {

class FlatPicture : public qarna::test::EngineLibraryTest
{
};

} // namespace

// The flat simulation stays exactly as it was beside the realistic one: every demo fabric's
// picture hashes as recorded.
TEST_P(FlatPicture, EveryDemoFabricIsUnchanged)
{
    const QString recorded = QStringLiteral(QARNA_TEST_DATA "/fabric/flat_pictures.sha1");
    QStringList lines;
    QSqlQuery fabrics(app->Connection1);
    ASSERT_TRUE(fabrics.exec(QStringLiteral("select texid from textitle order by texid")));
    QList<int> ids;
    while (fabrics.next())
        ids << fabrics.value(0).toInt();
    ASSERT_FALSE(ids.isEmpty());
    for (int id : ids) {
        TFabricDesign design;
        ASSERT_TRUE(design.LoadFromLibrary(app->Q, id));
        const QImage picture = design.Render({}).convertToFormat(QImage::Format_RGB888);
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (int y = 0; y < picture.height(); ++y)
            hash.addData(QByteArrayView(reinterpret_cast<const char *>(picture.constScanLine(y)), picture.width() * 3));
        lines << QStringLiteral("%1 %2x%3 %4")
                     .arg(id)
                     .arg(picture.width())
                     .arg(picture.height())
                     .arg(QString::fromLatin1(hash.result().toHex()));
    }
    if (qEnvironmentVariableIsSet("QARNA_UPDATE_GOLDEN")) {
        QFile out(recorded);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write((lines.join(u'\n') + u'\n').toLatin1());
    }
    QFile in(recorded);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "missing " << recorded.toStdString();
    const QStringList expected = QString::fromLatin1(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, expected);
}

QARNA_ON_BOTH_ENGINES(FlatPicture);
