/*
 * Runs the CLI's tryon command against a workspace made once for the whole suite by
 * init-workspace, and checks the output images pixel by pixel against the demo model photos. tryOn
 * puts the --workspace option and the tryon command in front of each test's arguments, and out
 * places files in the shared temporary directory. Most tests dress the model in a flat red fabric
 * image, so a dressed pixel is recognised by red beating green by more than 40. One test builds a
 * workspace of its own because it edits a model's regions file.
 */
#include "cli/clitest.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace qarna::test;

namespace {

class CliTryOn : public ::testing::Test
{
protected:
    // Created once before the first test; every test reads the same workspace under w, so no test
    // may change its files.
    static void SetUpTestSuite()
    {
        s_workspace = new TempWorkspace;
        const CliResult made
            = runCli({QStringLiteral("init-workspace"), s_workspace->file(QStringLiteral("w"))});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    }
    static void TearDownTestSuite()
    {
        // The pointer is reset after deletion, so nothing refers to the workspace once the suite
        // is over.
        delete s_workspace;
        s_workspace = nullptr;
    }
    static CliResult tryOn(QStringList args)
    {
        // The workspace option must come before the tryon command on the command line.
        return runCli(QStringList {QStringLiteral("--workspace"),
                                   s_workspace->file(QStringLiteral("w")), QStringLiteral("tryon")}
                      + args);
    }
    static QString out(const QString &name) { return s_workspace->file(name); }
    static TempWorkspace *s_workspace;
};
TempWorkspace *CliTryOn::s_workspace = nullptr;

} // namespace

TEST_F(CliTryOn, DressesTheModelInASwatch)
{
    const CliResult result = tryOn({QStringLiteral("--swatch"), QStringLiteral("1"),
                                    QStringLiteral("-o"), out(QStringLiteral("dress.png"))});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("着装进度: 100%")));
    const QImage dress(out(QStringLiteral("dress.png")));
    const QImage photo(s_workspace->file(QStringLiteral("w/Images/models/1/photo")));
    // The same 750 × 1130 size is expected again below with a 60 by 40 fabric, so the output size
    // does not follow the fabric's size.
    ASSERT_EQ(dress.size(), QSize(750, 1130));
    // The background stays, the garment takes the fabric's blue.
    EXPECT_EQ(dress.pixel(20, 20), photo.pixel(20, 20));
    const QRgb front = dress.pixel(375, 700);
    // (375, 700) lies on the garment, so the photo must have changed there.
    EXPECT_NE(front, photo.pixel(375, 700));
}

TEST_F(CliTryOn, OptionsChangeTheResult)
{
    QImage fabric(60, 40, QImage::Format_RGB888);
    fabric.fill(QColor(200, 40, 40));
    fabric.save(out(QStringLiteral("red.png")));
    QStringList offsets;
    // Offsets for regions 1 to 24, all 0,0 except region 2 at 7,0: lines such as 1=0,0 and 2=7,0,
    // joined with CRLF.
    for (int n = 1; n <= 24; ++n)
        offsets << QStringLiteral("%1=%2,0").arg(n).arg(n == 2 ? 7 : 0);
    writeBytes(out(QStringLiteral("offsets.txt")), offsets.join(QStringLiteral("\r\n")).toLatin1());

    const QString red = out(QStringLiteral("red.png"));
    // Each entry is one set of options, and every set must still leave the skirt red.
    const QList<QStringList> cases = {
        {QStringLiteral("--quick")},
        {QStringLiteral("--no-clearly"), QStringLiteral("--brightness"), QStringLiteral("60")},
        {QStringLiteral("--region"), QStringLiteral("2"), QStringLiteral("--scale"),
         QStringLiteral("2")},
        {QStringLiteral("--rotate"), QStringLiteral("2=30"), QStringLiteral("--offsets"),
         out(QStringLiteral("offsets.txt"))},
    };
    for (const QStringList &extra : cases) {
        const QString file = out(QStringLiteral("r.png"));
        const CliResult result
            = tryOn(QStringList {QStringLiteral("--fabric-image"), red, QStringLiteral("-o"), file}
                    + extra);
        ASSERT_EQ(result.exitCode, 0) << extra.join(u' ').toStdString() << result.err.toStdString();
        const QImage image(file);
        ASSERT_EQ(image.size(), QSize(750, 1130));
        const QRgb skirt = image.pixel(375, 800);
        // The check allows changes of shade: at (375, 800), red only has to beat green by more
        // than 40, against 200 versus 40 in the fabric itself.
        EXPECT_GT(qRed(skirt), qGreen(skirt) + 40) << extra.join(u' ').toStdString();
    }
    // Only the skirt is drawn when region 2 alone is asked for.
    const CliResult only
        = tryOn({QStringLiteral("--fabric-image"), red, QStringLiteral("--region"),
                 QStringLiteral("2"), QStringLiteral("-o"), out(QStringLiteral("only.png"))});
    ASSERT_EQ(only.exitCode, 0);
    const QImage image(out(QStringLiteral("only.png")));
    const QImage photo(s_workspace->file(QStringLiteral("w/Images/models/1/photo")));
    // (375, 420) lies above the skirt, so it must equal the photo when only region 2 is drawn.
    EXPECT_EQ(image.pixel(375, 420), photo.pixel(375, 420));
}

TEST_F(CliTryOn, BadRequestsAreRefused)
{
    struct Case
    {
        QStringList args;
        int exitCode;
        QString message;
    };
    // A file with a picture's name but text inside, which must be refused as a fabric image.
    writeBytes(out(QStringLiteral("junk.png")), "not a picture");
    // Exit code 2 marks a command line that cannot be parsed or holds an option out of range, and
    // 1 a failure while running. For example, abc as a scale gives 2, while 0 parses and is then
    // refused with 1.
    const Case cases[] = {
        {{QStringLiteral("-o"), out(QStringLiteral("x.png"))}, 2, QStringLiteral("--fabric-image")},
        {{QStringLiteral("--swatch"), QStringLiteral("1")}, 2, QStringLiteral("-o")},
        {{QStringLiteral("--swatch"), QStringLiteral("99"), QStringLiteral("-o"),
          out(QStringLiteral("x.png"))},
         1,
         QStringLiteral("99")},
        {{QStringLiteral("--swatch"), QStringLiteral("1"), QStringLiteral("--scale"),
          QStringLiteral("abc"), QStringLiteral("-o"), out(QStringLiteral("x.png"))},
         2,
         QStringLiteral("放缩倍数输入有误！")},
        {{QStringLiteral("--swatch"), QStringLiteral("1"), QStringLiteral("--scale"),
          QStringLiteral("0"), QStringLiteral("-o"), out(QStringLiteral("x.png"))},
         1,
         QStringLiteral("缩小倍数")},
        {{QStringLiteral("--swatch"), QStringLiteral("1"), QStringLiteral("--brightness"),
          QStringLiteral("10"), QStringLiteral("-o"), out(QStringLiteral("x.png"))},
         2,
         QStringLiteral("亮度")},
        {{QStringLiteral("--swatch"), QStringLiteral("1"), QStringLiteral("--region"),
          QStringLiteral("9"), QStringLiteral("-o"), out(QStringLiteral("x.png"))},
         2,
         QStringLiteral("第 9 个部位")},
        {{QStringLiteral("--swatch"), QStringLiteral("1"), QStringLiteral("--rotate"),
          QStringLiteral("2:30"), QStringLiteral("-o"), out(QStringLiteral("x.png"))},
         2,
         QStringLiteral("旋转")},
        {{QStringLiteral("--fabric-image"), out(QStringLiteral("junk.png")), QStringLiteral("-o"),
          out(QStringLiteral("x.png"))},
         1,
         QStringLiteral("面料图片")},
        {{QStringLiteral("--swatch"), QStringLiteral("1"), QStringLiteral("--offsets"),
          out(QStringLiteral("missing.txt")), QStringLiteral("-o"), out(QStringLiteral("x.png"))},
         1,
         QStringLiteral("对格配置文件")},
        {{QStringLiteral("--swatch"), QStringLiteral("1"), QStringLiteral("--offsets"),
          QStringLiteral("/dev/zero"), QStringLiteral("-o"), out(QStringLiteral("x.png"))},
         1,
         QStringLiteral("不是普通文件")},
    };
    for (const Case &c : cases) {
        const CliResult result = tryOn(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(result.err.contains(c.message))
            << c.args.join(u' ').toStdString() << ": " << result.err.toStdString();
    }
    // No case may leave x.png behind.
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("x.png"))));
}

TEST_F(CliTryOn, ARegionThatCannotBeDrawnIsLeftOutByItself)
{
    // A workspace of its own, because the edited regions file would otherwise change the shared
    // one for the other tests.
    TempWorkspace own;
    const QString workspace = own.file(QStringLiteral("w"));
    ASSERT_EQ(runCli({QStringLiteral("init-workspace"), workspace}).exitCode, 0);
    const QString regions = workspace + QStringLiteral("/Images/models/1/regions");
    const QByteArray gbk = readBytes(regions);
    QByteArray edited = gbk;
    // The bytes are edited as they are, without decoding, so the file keeps its encoding; the
    // HSpace2 entry is replaced up to the next carriage return, and ASSERT_NE confirms something
    // changed.
    const qsizetype spacing = edited.indexOf("HSpace2=");
    ASSERT_GE(spacing, 0);
    edited.replace(spacing, edited.indexOf('\r', spacing) - spacing, "HSpace2=1");
    ASSERT_NE(edited, gbk);
    writeBytes(regions, edited);
    const auto dress = [&](QStringList extra) {
        return runCli(QStringList {QStringLiteral("--workspace"), workspace,
                                   QStringLiteral("tryon"), QStringLiteral("--swatch"),
                                   QStringLiteral("1"), QStringLiteral("-o"),
                                   own.file(QStringLiteral("d.png"))}
                      + extra);
    };
    // With every region asked for, the run still succeeds and names region 2 on stderr. Asked for
    // region 2 alone it must fail, while region 1 alone is unaffected.
    CliResult all = dress({});
    EXPECT_EQ(all.exitCode, 0) << all.err.toStdString();
    EXPECT_TRUE(all.err.contains(QStringLiteral("第 2 个部位 裙摆"))) << all.err.toStdString();
    CliResult one = dress({QStringLiteral("--region"), QStringLiteral("2")});
    EXPECT_NE(one.exitCode, 0);
    EXPECT_TRUE(one.err.contains(QStringLiteral("裙摆"))) << one.err.toStdString();
    EXPECT_EQ(dress({QStringLiteral("--region"), QStringLiteral("1")}).exitCode, 0);
}

// The second demo model is a shirt: its hem is above the skirt of the first, so where the first
// model wears the fabric the second shows its stand.
TEST_F(CliTryOn, DressesTheModelAskedFor)
{
    QImage fabric(60, 40, QImage::Format_RGB888);
    fabric.fill(QColor(200, 40, 40));
    const QString red = out(QStringLiteral("red2.png"));
    fabric.save(red);
    const auto dress = [&](const QString &model, const QString &file) {
        return tryOn({QStringLiteral("--fabric-image"), red, QStringLiteral("--model"), model,
                      QStringLiteral("-o"), out(file)});
    };
    ASSERT_EQ(dress(QStringLiteral("1"), QStringLiteral("m1.png")).exitCode, 0);
    ASSERT_EQ(dress(QStringLiteral("2"), QStringLiteral("m2.png")).exitCode, 0);
    const QImage first(out(QStringLiteral("m1.png")));
    const QImage second(out(QStringLiteral("m2.png")));
    const QImage shirt(s_workspace->file(QStringLiteral("w/Images/models/2/photo")));
    // At (300, 850) the first model wears the fabric while the second shows its photo unchanged;
    // at (300, 500) the second model's shirt is red.
    EXPECT_GT(qRed(first.pixel(300, 850)), qGreen(first.pixel(300, 850)) + 40);
    EXPECT_EQ(second.pixel(300, 850), shirt.pixel(300, 850));
    EXPECT_GT(qRed(second.pixel(300, 500)), qGreen(second.pixel(300, 500)) + 40);
    // A model that is not there is named.
    const CliResult missing = dress(QStringLiteral("9"), QStringLiteral("m9.png"));
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("模特照片"))) << missing.err.toStdString();
}

// --match sets the offsets as 对格 does before dressing: the picture changes where a region's
// pattern moved, and the number of seams is said.
TEST_F(CliTryOn, MatchesTheChecksBeforeDressing)
{
    // A 120 px square tile, off-white with red bands 4 px wide along its top and left edges, so
    // that repeated tiles form a check.
    QImage fabric(120, 120, QImage::Format_RGB888);
    fabric.fill(QColor(236, 232, 224));
    for (int i = 0; i < 120; ++i)
        for (int k = 0; k < 4; ++k) {
            fabric.setPixelColor(k, i, QColor(200, 24, 30));
            fabric.setPixelColor(i, k, QColor(200, 24, 30));
        }
    const QString check = out(QStringLiteral("windowpane.png"));
    ASSERT_TRUE(fabric.save(check));
    const auto dress = [&](const QStringList &extra, const QString &name) {
        const CliResult result = tryOn(QStringList {QStringLiteral("--fabric-image"), check,
                                                    QStringLiteral("-o"), out(name)}
                                       + extra);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return result;
    };
    // The run without --match gives the picture the matched one is compared with.
    dress({}, QStringLiteral("plain.png"));
    const CliResult matched = dress({QStringLiteral("--match")}, QStringLiteral("matched.png"));
    // The windowpane gives 4 seams to match on the first model, and the matched picture must
    // differ from the plain one.
    EXPECT_TRUE(matched.out.contains(QStringLiteral("已对格: 4 条接缝"))) << matched.out.toStdString();
    EXPECT_NE(QImage(out(QStringLiteral("matched.png"))), QImage(out(QStringLiteral("plain.png"))));
}
