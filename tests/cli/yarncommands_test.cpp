/*
 * Exercises the yarn, colour card, colour library and fabric render commands against a fresh demo
 * workspace made by the CliYarn fixture. The fixture's run puts --workspace before every command,
 * so tests only spell out the command itself. Pictures written by the tool are reloaded with
 * QImage and checked by size, by chosen pixel colours or by the count from distinctColours. Import
 * commands are checked for what they add, and for leaving the library unchanged when they refuse a
 * file.
 */
#include "cli/clitest.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QImage>

using namespace qarna::test;

namespace {

class CliYarn : public ::testing::Test
{
protected:
    // The ASSERT aborts the test when the workspace cannot be made, so no command runs against a
    // missing folder.
    void SetUp() override
    {
        workspace = ws.file(QStringLiteral("w"));
        ASSERT_EQ(runCli({QStringLiteral("init-workspace"), workspace}).exitCode, 0);
    }
    // The global option must come before the command name, matching the "qarna-cli [--workspace
    // DIR]" usage line.
    CliResult run(QStringList args)
    {
        return runCli(QStringList {QStringLiteral("--workspace"), workspace} + args);
    }
    // ws owns the temporary folder, and workspace is its "w" subfolder. Pictures and files the
    // tests write sit beside it in ws.
    TempWorkspace ws;
    QString workspace;
};

// Counts distinct QRgb values over every pixel, alpha included. A flat picture gives 1, and an
// empty image gives 0.
int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

} // namespace

TEST_F(CliYarn, ListsAndRendersTheDemoYarns)
{
    CliResult r = run({QStringLiteral("yarn"), QStringLiteral("list")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("双股S捻混色纱")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("三股阴影花式纱")));

    const QString picture = ws.file(QStringLiteral("yarn.png"));
    r = run({QStringLiteral("yarn"), QStringLiteral("render"), QStringLiteral("--yarn"),
             QStringLiteral("2"), QStringLiteral("-o"), picture});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage yarn(picture);
    // Yarn 2 renders as a strip 512 pixels wide and 11 high.
    ASSERT_EQ(yarn.size(), QSize(512, 11));
    EXPECT_GT(distinctColours(yarn), 6); // three plies, each with two darker shades

    const QString strips = ws.file(QStringLiteral("strips.png"));
    r = run({QStringLiteral("yarn"), QStringLiteral("render"), QStringLiteral("--yarn"),
             QStringLiteral("2"), QStringLiteral("--fabric-strips"), QStringLiteral("--scale"),
             QStringLiteral("2"), QStringLiteral("-o"), strips});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // With --fabric-strips and --scale 2, the width is 2 × (512 + 8 + 11) = 1062 and the height 2
    // × 512 = 1024.
    EXPECT_EQ(QImage(strips).size(), QSize(2 * (512 + 8 + 11), 2 * 512));
}

TEST_F(CliYarn, RefusesBadRequests)
{
    const QString out = ws.file(QStringLiteral("x.png"));
    struct Case
    {
        QStringList args;
        int exitCode;
        const char16_t *err;
    };
    // In order: a missing yarn is named with exit 1; scale 0 is refused with exit 1 and the
    // message mentions --scale; render without -o and the unknown subcommand "spin" are usage
    // errors; page 21 of a 20-page card is refused with exit 1; colorcard with no output is a
    // usage error.
    const Case cases[] = {
        {{QStringLiteral("yarn"), QStringLiteral("render"), QStringLiteral("--yarn"),
          QStringLiteral("999"), QStringLiteral("-o"), out},
         1,
         u"纱线 999 不存在"},
        {{QStringLiteral("yarn"), QStringLiteral("render"), QStringLiteral("--yarn"),
          QStringLiteral("1"), QStringLiteral("--scale"), QStringLiteral("0"), QStringLiteral("-o"),
          out},
         1,
         u"--scale"},
        {{QStringLiteral("yarn"), QStringLiteral("render"), QStringLiteral("--yarn"),
          QStringLiteral("1")},
         2,
         u"用法"},
        {{QStringLiteral("yarn"), QStringLiteral("spin")}, 2, u"用法"},
        {{QStringLiteral("colorcard"), QStringLiteral("--page"), QStringLiteral("21"),
          QStringLiteral("-o"), out},
         1,
         u"--page"},
        {{QStringLiteral("colorcard")}, 2, u"用法"},
    };
    for (const Case &c : cases) {
        // SCOPED_TRACE labels every failure inside this iteration with the case's arguments.
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliResult r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(QString::fromUtf16(c.err))) << r.err.toStdString();
    }
}

TEST_F(CliYarn, ColourCardPageAndPdf)
{
    const QString page = ws.file(QStringLiteral("card.png"));
    CliResult r = run({QStringLiteral("colorcard"), QStringLiteral("--page"), QStringLiteral("20"),
                       QStringLiteral("-o"), page});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Stdout reports page 20 of 20 together with the page heading.
    EXPECT_TRUE(r.out.contains(QStringLiteral("第 20 页  共 20 页 R =255")));
    const QImage card(page);
    // At the default resolution, a page is 1040 × 660 pixels.
    ASSERT_EQ(card.size(), QSize(1040, 660));
    // Swatch (0, 0) of the last page is pure red, swatch (19, 19) white like the paper.
    EXPECT_EQ(card.pixelColor(40, 40), QColor(255, 0, 0));
    // A swatch sits at 37 + column × 47 across and 37 + row × 30 down. Sampling 5 pixels inside
    // swatch (19, 19) gives (935, 612).
    EXPECT_EQ(card.pixelColor(37 + 19 * 47 + 5, 37 + 19 * 30 + 5), QColor(255, 255, 255));

    // At twice the resolution the whole card is there, twice as large.
    const QString sharp = ws.file(QStringLiteral("card192.png"));
    // --dpi 192 doubles the page to 2080 × 1320, so the default resolution is half of that, 96
    // dpi.
    r = run({QStringLiteral("colorcard"), QStringLiteral("--page"), QStringLiteral("20"),
             QStringLiteral("--dpi"), QStringLiteral("192"), QStringLiteral("-o"), sharp});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage twice(sharp);
    ASSERT_EQ(twice.size(), QSize(2080, 1320));
    EXPECT_EQ(twice.pixelColor(80, 80), QColor(255, 0, 0));
    // The first swatch of row 19 is not white. Finding it again at the doubled point (84, 1224)
    // shows that the last row is present at 192 dpi and scaled rather than cropped.
    const QColor lastRowSwatch = card.pixelColor(37 + 5, 37 + 19 * 30 + 5);
    EXPECT_NE(lastRowSwatch, QColor(255, 255, 255));
    EXPECT_EQ(twice.pixelColor(2 * (37 + 5), 2 * (37 + 19 * 30 + 5)), lastRowSwatch);

    const QString pdf = ws.file(QStringLiteral("card.pdf"));
    // The PDF output must start with %PDF. Page objects are counted by "/Type /Page" followed by a
    // newline, a CR or a space; these endings exclude "/Type /Pages", so the count is exactly 20.
    r = run({QStringLiteral("colorcard"), QStringLiteral("--pdf"), pdf, QStringLiteral("--dpi"),
             QStringLiteral("150")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray bytes = readBytes(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r")
                  + bytes.count("/Type /Page "),
              20);
}

TEST_F(CliYarn, DemoFabricShowsItsFancyYarns)
{
    // The fancy-yarn demo fabric renders with many more colours than its four plain yarns.
    const QString out = ws.file(QStringLiteral("fabric.png"));
    // --repeat-only renders just the repeat of demo fabric 8.
    const CliResult r
        = run({QStringLiteral("render"), QStringLiteral("--fabric"), QStringLiteral("8"),
               QStringLiteral("--repeat-only"), QStringLiteral("-o"), out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_GT(distinctColours(QImage(out)), 10);
}

// The colour library through the command line: a mill's file in, the whole library out; a bad
// file is refused with its line and nothing is added.
TEST_F(CliYarn, ColourLibraryImportAndExport)
{
    const QString in = ws.file(QStringLiteral("mill.csv"));
    // The file has a header line. Its second colour is given as the hex value #808284 instead of
    // three numbers, and both colours are new.
    writeBytes(in, QStringLiteral("code,name,R,G,B\nMILL-1,厂标蓝,10,60,140\nMILL-2,厂标灰,#808284\n").toUtf8());
    CliResult r = run({QStringLiteral("colours"), QStringLiteral("import"), in});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("导入 2 种颜色：新增 2 种，更新 0 种")))
        << r.out.toStdString();
    // The same codes again update the colours they name.
    writeBytes(in, QStringLiteral("MILL-1,厂标深蓝,10,60,100\nMILL-2,厂标灰,#808284\n").toUtf8());
    r = run({QStringLiteral("colours"), QStringLiteral("import"), in});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("导入 2 种颜色：新增 0 种，更新 2 种")))
        << r.out.toStdString();
    r = run({QStringLiteral("colours"), QStringLiteral("list"), QStringLiteral("MILL")});
    // Two lines of output, so only the two MILL colours match. The colour 10,60,100 lists as
    // #0a3c64, since 0a = 10, 3c = 60 and 64 = 100.
    EXPECT_EQ(r.out.count(u'\n'), 2) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("MILL-1\t厂标深蓝\t#0a3c64"))) << r.out.toStdString();

    const QString out = ws.file(QStringLiteral("all.csv"));
    r = run({QStringLiteral("colours"), QStringLiteral("export"), QStringLiteral("-o"), out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString csv = QString::fromUtf8(readBytes(out));
    // Export writes decimal components, so #808284 comes out as 128,130,132. The demo colour
    // QN-1001 is exported as well.
    EXPECT_TRUE(csv.contains(QStringLiteral("MILL-2,厂标灰,128,130,132")));
    EXPECT_TRUE(csv.contains(QStringLiteral("QN-1001,藏青,31,45,84")));

    const QString bad = ws.file(QStringLiteral("bad.csv"));
    writeBytes(bad, QByteArray("X-1,a,1,2,3\nX-2,b,1,2\n"));
    r = run({QStringLiteral("colours"), QStringLiteral("import"), bad});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("第 2 行"))) << r.err.toStdString();
    r = run({QStringLiteral("colours"), QStringLiteral("list"), QStringLiteral("X-1")});
    EXPECT_TRUE(r.out.isEmpty());

    // What is no regular file, or too large for a colour list, is refused before it is read: a
    // device that never ends and a pipe nobody writes to return at once.
    const QString fifo = ws.file(QStringLiteral("pipe.csv"));
    // mkfifo makes a named pipe readable and writable by its owner only. With no writer, reading
    // it would block. The 17 MiB file of 'x' is refused for its size.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString large = ws.file(QStringLiteral("large.csv"));
    writeBytes(large, QByteArray(17 * 1024 * 1024, 'x'));
    for (const QString &refused : {QStringLiteral("/dev/zero"), fifo, large}) {
        r = run({QStringLiteral("colours"), QStringLiteral("import"), refused});
        EXPECT_EQ(r.exitCode, 1) << refused.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("不是普通文件")) || r.err.contains(QStringLiteral("太大")))
            << r.err.toStdString();
    }
}

TEST_F(CliYarn, ExportThenImportGivesTheSameYarnAndBadFilesChangeNothing)
{
    const QString file = ws.file(QStringLiteral("slub.yarn"));
    // Export of yarn 3 reports the yarn's name on stdout.
    CliResult r = run({QStringLiteral("yarn"), QStringLiteral("export"), QStringLiteral("--yarn"),
                       QStringLiteral("3"), QStringLiteral("-o"), file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("竹节纱")));

    // --name replaces the name stored in the file.
    r = run({QStringLiteral("yarn"), QStringLiteral("import"), file, QStringLiteral("--name"),
             QStringLiteral("竹节纱 副本")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = run({QStringLiteral("yarn"), QStringLiteral("list")});
    // The imported copy is listed as yarn 5, in tab-separated columns.
    ASSERT_TRUE(r.out.contains(QStringLiteral("5\t竹节纱 副本\t0\t0\t9"))) << r.out.toStdString();

    // The imported yarn draws exactly as the one exported.
    QList<QImage> pictures;
    for (const char *id : {"3", "5"}) {
        const QString png = ws.file(QStringLiteral("yarn%1.png").arg(QLatin1String(id)));
        r = run({QStringLiteral("yarn"), QStringLiteral("render"), QStringLiteral("--yarn"),
                 QLatin1String(id), QStringLiteral("-o"), png});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        pictures << QImage(png);
    }
    // QImage equality compares the pixel data, so both yarns must draw identically.
    EXPECT_EQ(pictures[0], pictures[1]);

    QFile bad(ws.file(QStringLiteral("bad.yarn")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The importer rejects this cells entry, and its error quotes the JSON path "cells[0]".
    bad.write(R"({"format":"qarna-yarn","version":1,"name":"x","upRow":0,"downRow":0,"rows":1,
                 "colors":"0p255","cells":[[1,2]]})");
    bad.close();
    r = run({QStringLiteral("yarn"), QStringLiteral("import"), bad.fileName()});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("\"cells[0]\""))) << r.err.toStdString();
    r = run({QStringLiteral("yarn"), QStringLiteral("list")});
    // Six lines means the refused file added no yarn.
    EXPECT_EQ(r.out.count(u'\n'), 6); // the header and five yarns

    // A yarn without a name could never be chosen: refused, from the file or the option.
    const QString nameless = ws.file(QStringLiteral("nameless.yarn"));
    QByteArray exported = readBytes(file);
    // Replaces the "name" key and its value, up to the next comma, with a name of two spaces. This
    // relies on the exported name being followed by a comma.
    const qsizetype at = exported.indexOf("\"name\"");
    ASSERT_GE(at, 0);
    const qsizetype end = exported.indexOf(',', at);
    exported.replace(at, end - at, "\"name\": \"  \"");
    writeBytes(nameless, exported);
    // A blank name is refused both when the file's name is used and when --name gives an empty
    // string.
    for (const QStringList &extra :
         {QStringList {}, QStringList {QStringLiteral("--name"), QString()}}) {
        r = run(QStringList {QStringLiteral("yarn"), QStringLiteral("import"), nameless} + extra);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains(QStringLiteral("纱线名称不能为空"))) << r.err.toStdString();
    }
    r = run({QStringLiteral("yarn"), QStringLiteral("list")});
    EXPECT_EQ(r.out.count(u'\n'), 6);

    // Exporting yarn 99, which does not exist, fails.
    r = run({QStringLiteral("yarn"), QStringLiteral("export"), QStringLiteral("--yarn"),
             QStringLiteral("99"), QStringLiteral("-o"), file});
    EXPECT_NE(r.exitCode, 0);
}
