/*
 * Drives the command-line program through run (and runCli once) against a demo workspace and
 * checks its files, exit codes and printed text for the render, fab import and export, sheet and
 * print commands. Every test is parameterized over the library engine, which GetParam() compares
 * with TLibraryEngine::Sqlite. The fixture's withLibrary opens a separate connection to read or
 * change the library between commands, and exportedFabric builds fabric files by editing an export
 * of fabric 1. PDF contents are read back through the external pdftotext and pdfinfo tools, so
 * those tests need them installed. In the cases below, exit code 1 marks a refused request and 2 a
 * bad command line.
 */
#include "cli/clitest.h"
#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/inifile.h"
#include "core/fabric/fabricdesign.h"
#include "core/fabric/printcaption.h"
#include "support/testlibrary.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace qarna::test;

namespace {

// The fabric commands, on both engines.
class CliFabric : public CliEngineTest
{
protected:
    // Runs fn on a connection of its own to the workspace's library.
    template<typename Fn> void withLibrary(Fn fn)
    {
        {
            // The settings are loaded from the workspace so the connection reaches whichever
            // library the engine under test uses: a server location, or the SQLite file named by
            // DatabaseFile.
            qarna::TApp settings(workspace);
            settings.LoadSettings();
            QSqlDatabase db;
            if (settings.IsServerLibrary()) {
                db = qarna::openServerConnection(settings.LibraryLocation(), QStringLiteral("test"));
            } else {
                db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test"));
                db.setDatabaseName(settings.DatabaseFile());
                // ASSERT_TRUE here returns only from withLibrary, so fn is skipped when the file
                // cannot be opened; an ASSERT inside fn likewise returns only from fn.
                ASSERT_TRUE(db.open());
            }
            QSqlQuery q(db);
            fn(q);
        }
        // The inner block ends first so that the query, the database handle and the settings are
        // destroyed before the connection named test is removed, because Qt warns about removing a
        // connection still in use. The fixed name also means only one withLibrary call may be
        // active at a time.
        QSqlDatabase::removeDatabase(QStringLiteral("test"));
    }
    // Fabric 1 as a fabric file, with the record's fields changed as given.
    QString exportedFabric(const QString &name, const QJsonObject &record = {}, int fancyYarns = 0)
    {
        const QString fab = ws.file(name);
        const CliResult r
            = run({QStringLiteral("fab"), QStringLiteral("export"), QStringLiteral("--fabric"),
                   QStringLiteral("1"), QStringLiteral("-o"), fab});
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void; after a failed export the steps below still run on whatever the file
        // holds.
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        QJsonObject root = QJsonDocument::fromJson(readBytes(fab)).object();
        QJsonObject rec = root.value(QStringLiteral("record")).toObject();
        // Given fields overwrite those of the exported record, and fields not given keep their
        // exported values; for example, {DensityX: 5} changes DensityX and nothing else.
        for (auto it = record.begin(); it != record.end(); ++it)
            rec.insert(it.key(), it.value());
        root.insert(QStringLiteral("record"), rec);
        QJsonArray yarns;
        // Each fancy yarn carries its position, 0 to fancyYarns - 1, in its name, and has a 4 by 2
        // weave whose WeaveString has 8 characters, one per cell.
        for (int position = 0; position < fancyYarns; ++position)
            yarns.append(QJsonObject {
                {QStringLiteral("position"), position},
                {QStringLiteral("YarnName"), QStringLiteral("花式纱%1").arg(position)},
                {QStringLiteral("YarnColors"), QStringLiteral("255p16711680")},
                {QStringLiteral("image"),
                 QJsonObject {{QStringLiteral("WeaveX"), 4},
                              {QStringLiteral("WeaveY"), 2},
                              {QStringLiteral("WeaveString"), QStringLiteral("01011010")}}}});
        // The yarns key is only replaced when fancy yarns are asked for, so fancyYarns = 0 keeps
        // the exported yarns as they were.
        if (fancyYarns > 0)
            root.insert(QStringLiteral("yarns"), yarns);
        writeBytes(fab, QJsonDocument(root).toJson());
        return fab;
    }
};

} // namespace

TEST_P(CliFabric, RendersFromTheLibraryAndFromAFile)
{
    const QString fromLibrary = ws.file(QStringLiteral("lib.png"));
    CliResult r = run({QStringLiteral("render"), QStringLiteral("--fabric"), QStringLiteral("1"),
                       QStringLiteral("--size"), QStringLiteral("300x200"), QStringLiteral("-o"), fromLibrary});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage library(fromLibrary);
    ASSERT_FALSE(library.isNull());
    // Only a lower bound on the width is checked, so the command may return an image larger than
    // --size asks.
    EXPECT_GE(library.width(), 300);

    const QString fab = ws.file(QStringLiteral("f.fab"));
    r = run({QStringLiteral("fab"), QStringLiteral("export"), QStringLiteral("--fabric"),
             QStringLiteral("1"), QStringLiteral("-o"), fab});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString fromFile = ws.file(QStringLiteral("file.png"));
    // The file render goes through runCli rather than run, and QImage equality below requires it
    // to match the library render pixel for pixel.
    r = runCli({QStringLiteral("render"), QStringLiteral("--file"), fab, QStringLiteral("--size"),
                QStringLiteral("300x200"), QStringLiteral("-o"), fromFile});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(fromFile), library);

    r = run({QStringLiteral("fab"), QStringLiteral("import"), fab});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // import prints the new fabric's id alone on stdout; it must lie beyond 7.
    const int imported = r.out.trimmed().toInt();
    EXPECT_GT(imported, 7);
    // Several files at once: one new fabric each, its id on a line of its own; a file that
    // cannot be read stops the command before anything is stored.
    r = run({QStringLiteral("fab"), QStringLiteral("import"), fab, fab});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Ids are consecutive and printed in argument order: for example, after id 10 the two copies
    // must print 11 and 12.
    EXPECT_EQ(r.out.split(u'\n', Qt::SkipEmptyParts),
              QStringList({QString::number(imported + 1), QString::number(imported + 2)}));
    r = run({QStringLiteral("fab"), QStringLiteral("import"), fab, ws.file(QStringLiteral("none.fab"))});
    EXPECT_EQ(r.exitCode, 1);
    // No id is printed, so the readable first file was not stored either; one bad file in the list
    // fails the whole command.
    EXPECT_TRUE(r.out.trimmed().isEmpty()) << r.out.toStdString();

    const QString back = ws.file(QStringLiteral("back.jpg"));
    r = run({QStringLiteral("render"), QStringLiteral("--fabric"), QStringLiteral("2"),
             QStringLiteral("--side"), QStringLiteral("back"), QStringLiteral("--true-size"),
             QStringLiteral("--ppi"), QStringLiteral("120,120"), QStringLiteral("-o"), back});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(QImage(back).isNull());
}

TEST_P(CliFabric, RendersTheWholeLibrary)
{
    const QString out = ws.file(QStringLiteral("catalogue"));
    const CliResult r = run({QStringLiteral("render"), QStringLiteral("--all"),
                             QStringLiteral("--out-dir"), out, QStringLiteral("--size"),
                             QStringLiteral("200x200")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString() << r.out.toStdString();
    // The demo library yields one PNG per fabric, 9 in all, and the summary line must report all 9
    // done and none failed.
    EXPECT_EQ(QDir(out).entryList({QStringLiteral("*.png")}, QDir::Files).size(), 9);
    EXPECT_TRUE(r.out.contains(QStringLiteral("共 9 个布样: 9 个完成, 0 个失败")));
}

TEST_P(CliFabric, RefusesBadRequests)
{
    // Code 1 covers requests refused after parsing: unknown fabric 999, a .gif output, an
    // unreadable size, a missing file. Code 2 covers a command line lacking a source or the files
    // to import.
    struct Case
    {
        QStringList args;
        int exit;
    } cases[] = {
        {{QStringLiteral("render"), QStringLiteral("--fabric"), QStringLiteral("999"),
          QStringLiteral("-o"), ws.file(QStringLiteral("x.png"))}, 1},
        {{QStringLiteral("render"), QStringLiteral("--fabric"), QStringLiteral("1"),
          QStringLiteral("-o"), ws.file(QStringLiteral("x.gif"))}, 1},
        {{QStringLiteral("render"), QStringLiteral("--fabric"), QStringLiteral("1"),
          QStringLiteral("--size"), QStringLiteral("big"), QStringLiteral("-o"),
          ws.file(QStringLiteral("x.png"))}, 1},
        {{QStringLiteral("render"), QStringLiteral("--file"), ws.file(QStringLiteral("none.fab")),
          QStringLiteral("-o"), ws.file(QStringLiteral("x.png"))}, 1},
        {{QStringLiteral("render"), QStringLiteral("-o"), ws.file(QStringLiteral("x.png"))}, 2},
        {{QStringLiteral("fab"), QStringLiteral("import")}, 2},
    };
    for (const Case &c : cases) {
        const CliResult r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << c.args.join(u' ').toStdString();
        // Every refusal, whatever its code, must explain itself on stderr.
        EXPECT_FALSE(r.err.isEmpty());
    }
}

// The batch renderer shows what the window shows: the workspace's settings, the record's own
// weave matrix, and a refusal when the weave is gone.
TEST_P(CliFabric, RenderFollowsTheWorkspaceSettingsAndTheRecord)
{
    // Each render must succeed; the lambda returns the written image so runs can be compared with
    // one another.
    const auto render = [this](const QString &out, const QStringList &extra) {
        const CliResult r = run(QStringList {QStringLiteral("render"), QStringLiteral("--fabric")}
                                + extra + QStringList {QStringLiteral("-o"), out});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QImage(out);
    };
    const QString config = workspace + QStringLiteral("/Config/Config.inf");
    // Written to the workspace's Config.inf before rendering, so the next run reads it; the test
    // expects DefaultWSXSD = 30 to act exactly like --weft-cover 30.
    qarna::TIniFile(config).WriteInteger(QStringLiteral("SysSeting"),
                                         QStringLiteral("DefaultWSXSD"), 30);
    const QImage fromSettings = render(ws.file(QStringLiteral("s.png")), {QStringLiteral("2")});
    EXPECT_EQ(fromSettings,
              render(ws.file(QStringLiteral("c30.png")),
                     {QStringLiteral("2"), QStringLiteral("--weft-cover"), QStringLiteral("30")}));
    // The render at 100 must differ, which shows the option is not ignored and that the settings'
    // 30 really took effect.
    EXPECT_NE(fromSettings,
              render(ws.file(QStringLiteral("c100.png")),
                     {QStringLiteral("2"), QStringLiteral("--weft-cover"), QStringLiteral("100")}));

    // --ppi wins over the settings.
    const QStringList trueSize {QStringLiteral("1"), QStringLiteral("--true-size"),
                                QStringLiteral("--ppi"), QStringLiteral("96,96")};
    const QSize asked = render(ws.file(QStringLiteral("t1.png")), trueSize).size();
    // PixelsPerInchX changes only after the first true-size render; with --ppi given, the second
    // render must keep the first one's size.
    qarna::TIniFile(config).WriteInteger(QStringLiteral("SysSeting"),
                                         QStringLiteral("PixelsPerInchX"), 40);
    EXPECT_EQ(render(ws.file(QStringLiteral("t2.png")), trueSize).size(), asked);

    // A record with its own weave matrix (WeaveIdEx) is drawn with that matrix.
    qarna::TApp app(workspace);
    // This TApp connection is used only to change rows; each CLI run then reads the updated rows
    // itself.
    app.DataModuleCreate();
    ASSERT_TRUE(app.IsConnected());
    const QImage plain = render(ws.file(QStringLiteral("p.png")), {QStringLiteral("1")});
    // Giving fabric 1 its own matrix, weave 282 in WeaveIdEx, must change the picture compared
    // with the plain render.
    qarna::execBound(app.Cmd,
                     QStringLiteral("update textitle set WeaveIdEx = 282 where texid = 1"));
    const QImage twill = render(ws.file(QStringLiteral("w.png")), {QStringLiteral("1")});
    EXPECT_NE(twill, plain);
    // With the same weave moved into WeaveId and WeaveIdEx = -1, the image must equal the
    // WeaveIdEx render, so both routes draw weave 282 identically.
    qarna::execBound(
        app.Cmd,
        QStringLiteral("update textitle set WeaveId = 282, WeaveIdEx = -1 where texid = 1"));
    EXPECT_EQ(render(ws.file(QStringLiteral("w2.png")), {QStringLiteral("1")}), twill);

    // A fabric whose weave row is gone is refused, naming it.
    qarna::execBound(app.Cmd, QStringLiteral("delete from Weaves where id = 288"));
    const CliResult missing
        = run({QStringLiteral("render"), QStringLiteral("--fabric"), QStringLiteral("4"),
               QStringLiteral("-o"), ws.file(QStringLiteral("m.png"))});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("组织 288 不在组织库中")))
        << missing.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ws.file(QStringLiteral("m.png"))));
}

TEST_P(CliFabric, HostileFilesAndNamesAreRefusedOrMadeSafe)
{
    // Densities of 5 on fabric 1 are expected to make a true-size render too large, so it is
    // refused rather than attempted.
    const QString tiny
        = exportedFabric(QStringLiteral("tiny.fab"),
                         {{QStringLiteral("DensityX"), 5}, {QStringLiteral("DensityY"), 5}});
    const QString png = ws.file(QStringLiteral("x.png"));
    // /dev/zero never ends, so both import and render must refuse it as not a regular file instead
    // of reading it.
    const struct
    {
        QStringList args;
        QString said;
    } refused[] = {
        {{QStringLiteral("fab"), QStringLiteral("import"), QStringLiteral("/dev/zero")},
         QStringLiteral("不是普通文件")},
        {{QStringLiteral("render"), QStringLiteral("--file"), QStringLiteral("/dev/zero"),
          QStringLiteral("-o"), png},
         QStringLiteral("不是普通文件")},
        {{QStringLiteral("render"), QStringLiteral("--file"), tiny, QStringLiteral("--true-size"),
          QStringLiteral("-o"), png},
         QStringLiteral("图片太大")},
    };
    for (const auto &c : refused) {
        const CliResult r = run(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
    }
    // None of the three refusals may leave x.png behind.
    EXPECT_FALSE(QFile::exists(png));

    // A name of 100 characters of three bytes each with a terminal escape in it.
    const QString name = QStringLiteral("\x1b[2J\x1b]0;x\x07") + QStringLiteral("长").repeated(100);
    // The name is written straight into the library, so it reaches render --all without passing
    // through import.
    withLibrary([&](QSqlQuery &q) {
        q.prepare(QStringLiteral("update textitle set texname = ? where texid = 1"));
        q.addBindValue(name);
        ASSERT_TRUE(q.exec());
    });
    const QString out = ws.file(QStringLiteral("all"));
    const CliResult r
        = run({QStringLiteral("render"), QStringLiteral("--all"), QStringLiteral("--out-dir"), out,
               QStringLiteral("--size"), QStringLiteral("100x100")});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    // The escape and bell characters must not reach stdout, where a terminal would act on them.
    EXPECT_FALSE(r.out.contains(QChar(0x1b)));
    EXPECT_FALSE(r.out.contains(QChar(0x07)));
    // Files of fabric 1 are named 1_ followed by its name, and exactly one must exist.
    const QStringList first = QDir(out).entryList({QStringLiteral("1_*.png")}, QDir::Files);
    ASSERT_EQ(first.size(), 1);
    // Each 长 is 3 bytes in UTF-8, so 100 of them make 300 bytes, over the 255-byte limit common to
    // file names. The name must be cut, yet keep some of its characters.
    EXPECT_LE(first[0].toUtf8().size(), 255);
    EXPECT_TRUE(first[0].contains(QStringLiteral("长长长")));
}

TEST_P(CliFabric, TwoProgramsImportingAtOnceGetDistinctIds)
{
    // 15 fancy yarns per file, so every import adds rows to several tables at once.
    const QString fab = exportedFabric(QStringLiteral("fifteen.fab"), {}, 15);
    const char *const tables[] = {"textitle", "texYarns", "Weaves", "WeaveData", "YarnData"};
    // Row counts of the five tables, in the order of tables; -1 marks a count query that returned
    // no row.
    const auto counts = [&] {
        QList<int> n;
        withLibrary([&](QSqlQuery &q) {
            for (const char *table : tables) {
                q.exec(QStringLiteral("select count(*) from %1").arg(QLatin1String(table)));
                n << (q.next() ? q.value(0).toInt() : -1);
            }
        });
        return n;
    };
    const QList<int> before = counts();

    // Two programs, each importing 50 fabrics of 15 fancy yarns one after another.
    constexpr int kEach = 50;
    // bash -c passes the arguments after the script as $0, $1 and $2: the CLI binary, the
    // workspace and the file. || exit 1 ends the loop at the first failed import, so the process's
    // exit code reports it.
    const QString loop
        = QStringLiteral("for i in $(seq %1); do \"$0\" --workspace \"$1\" fab import "
                         "\"$2\" || exit 1; done")
              .arg(kEach);
    // Both processes are started before either is waited on, so their imports run at the same time
    // against the same library.
    QProcess programs[2];
    for (QProcess &p : programs)
        p.start(QStringLiteral("bash"),
                {QStringLiteral("-c"), loop, QStringLiteral(QARNA_BIN_DIR "/qarna-cli"), workspace,
                 fab});
    QSet<int> ids;
    for (QProcess &p : programs) {
        // Up to 600000 ms, ten minutes, for each program's 50 imports.
        ASSERT_TRUE(p.waitForFinished(600000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty())
                ids.insert(line.trimmed().toInt());
    }
    // Each import prints one id, so 100 distinct ids mean no id was handed out twice across the
    // two programs.
    EXPECT_EQ(ids.size(), 2 * kEach);
    const QList<int> after = counts();
    // Per import: one textitle row and one Weaves row, plus 15 rows each in texYarns, WeaveData
    // and YarnData. Over 2 × 50 imports that gives 100 and 1500.
    const int added[] = {2 * kEach, 2 * kEach * 15, 2 * kEach, 2 * kEach * 15, 2 * kEach * 15};
    for (size_t t = 0; t < std::size(tables); ++t)
        EXPECT_EQ(after[qsizetype(t)] - before[qsizetype(t)], added[t]) << tables[t];
    if (GetParam() == TLibraryEngine::Sqlite)
        withLibrary([](QSqlQuery &q) {
            // integrity_check answers with a single row reading ok when it finds no damage; it
            // exists only for the SQLite engine, hence the check above.
            ASSERT_TRUE(q.exec(QStringLiteral("pragma integrity_check")) && q.next());
            EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
        });
}

// The process sheet of a demo fabric as a PDF: its text holds the total ends, the reed number
// and the drafting that the program reports.
TEST_P(CliFabric, WritesTheProcessSheetAsPdf)
{
    const QString pdf = ws.file(QStringLiteral("sheet.pdf"));
    const CliResult r = run({QStringLiteral("sheet"), QStringLiteral("--fabric"), QStringLiteral("2"),
                             QStringLiteral("-o"), pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // 150 cm at 470 ends per 10 cm, repeats of 44, 24 selvedge ends a side.
    EXPECT_TRUE(r.out.contains(QStringLiteral("总经根数：7098 根（地经 7050 根 = 160 花 × 44 根 + 10 根"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("筘号：225.6 齿/10cm"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("穿综：1,2,3,4"))) << r.out.toStdString();
    // The file must begin with the PDF header bytes before its text is extracted.
    ASSERT_TRUE(readBytes(pdf).startsWith("%PDF"));

    QProcess text;
    // -layout keeps the page's layout in the text, and the - target sends it to stdout.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // waitForFinished also returns false when the program could not be started, hence the hint
    // naming the tool.
    ASSERT_TRUE(text.waitForFinished(30000)) << "pdftotext (poppler-utils) is needed";
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    // The facts printed on stdout must also be text of the PDF, along with 上机, part of the title
    // checked in full in a later test.
    for (const char *fact : {"7098", "225.6", "1,2,3,4", "上机"})
        EXPECT_TRUE(content.contains(QString::fromUtf8(fact))) << fact << "\n" << content.toStdString();

    const CliResult missing = run({QStringLiteral("sheet"), QStringLiteral("--fabric"), QStringLiteral("999"),
                                   QStringLiteral("-o"), ws.file(QStringLiteral("none.pdf"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("999")));
    // An unknown fabric is refused with a message naming 999, and no PDF is left behind.
    EXPECT_FALSE(QFileInfo::exists(ws.file(QStringLiteral("none.pdf"))));
}

namespace {

// The text of a PDF as pdftotext (poppler-utils) reads it, without its blanks and line breaks:
// a wrapped text reads whole.
QString pdfTextWithoutBlanks(const QString &pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished(30000))
        return {};
    // An empty result means pdftotext timed out or could not start; callers assert on it to name
    // the missing tool.
    return QString::fromUtf8(text.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s+")));
}

} // namespace

// Long arrangements come out whole, digits included, as text of the sheet's PDF: a warp of 150
// groups and a tartan weft of 76 characters, both of which the sheet once cut off.
TEST_P(CliFabric, TheProcessSheetHoldsLongArrangementsWhole)
{
    QString warp;
    // Group g has count 1 + 7g mod 24 and letter A + 5g mod 6: g = 0 gives 1A, g = 1 gives 8F, g =
    // 2 gives 15E. The string thus mixes one- and two-digit counts over the letters A to F.
    for (int group = 0; group < 150; ++group)
        warp += QString::number(1 + group * 7 % 24) + QChar(u'A' + group * 5 % 6);
    const QString tartan = QStringLiteral("4A20B4C20D4A20B8D6E2F6E8D20B4A20D4C20B4A2F6E2F8D4A20B6C2F4A20D8E4B20C4D8E20F");
    // The size check keeps the literal at the 76 characters this test is about.
    ASSERT_EQ(tartan.size(), 76);
    const QString fab = exportedFabric(QStringLiteral("long.fab"), {{QStringLiteral("WarpOrder"), warp},
                                                                    {QStringLiteral("WeftOrder"), tartan}});
    // The edited file is imported, so the sheet is made from the library under the new id printed
    // on stdout.
    const CliResult imported = run({QStringLiteral("fab"), QStringLiteral("import"), fab});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    const QString pdf = ws.file(QStringLiteral("long.pdf"));
    const CliResult r = run({QStringLiteral("sheet"), QStringLiteral("--fabric"), imported.out.trimmed(),
                             QStringLiteral("-o"), pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString content = pdfTextWithoutBlanks(pdf);
    ASSERT_FALSE(content.isEmpty()) << "pdftotext (poppler-utils) is needed";
    EXPECT_TRUE(content.contains(QStringLiteral("上机工艺单"))) << content.toStdString();
    // Blanks are gone from both sides, so a wrapped line still counts as whole, while a dropped
    // digit does not.
    EXPECT_TRUE(content.contains(QStringLiteral("经纱排列：") + warp)) << content.toStdString();
    EXPECT_TRUE(content.contains(QStringLiteral("纬纱排列：") + tartan)) << content.toStdString();
}

// Demo fabric 5's 2/1 twill is drawn in with 3 ends a dent while its order data say 2: the sheet
// sets the reed up with the reed plan and says where the order data differ. Fabric 2's agree.
TEST_P(CliFabric, TheProcessSheetFollowsTheReedPlan)
{
    struct Case
    {
        const char *fabric;
        QStringList said;
        bool note;
    };
    // For fabric 5 both reed numbers give the same ends per 10 cm in the reed, 153.6 × 3 = 230.4 ×
    // 2 = 460.8; only the ends per dent differ.
    const QList<Case> cases {
        {"5",
         {QStringLiteral("筘号：153.6 齿/10cm（穿筘图每筘 3 根）"), QStringLiteral("穿筘：每筘 3 根"),
          QStringLiteral("注意：订单数据为每筘 2 根（筘号 230.4 齿/10cm），穿筘图为每筘 3 根，筘号按穿筘图计算")},
         true},
        {"2", {QStringLiteral("筘号：225.6 齿/10cm（穿筘图每筘 2 根）"), QStringLiteral("穿筘：每筘 2 根")}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fabric);
        // Both cases write to the same path, and each overwrites the file before reading it.
        const QString pdf = ws.file(QStringLiteral("reed.pdf"));
        const CliResult r = run({QStringLiteral("sheet"), QStringLiteral("--fabric"),
                                 QString::fromLatin1(c.fabric), QStringLiteral("-o"), pdf});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        for (const QString &line : c.said)
            EXPECT_TRUE(r.out.contains(line)) << line.toStdString() << "\n" << r.out.toStdString();
        // The note must appear exactly when the case expects it, so fabric 2 must print none.
        EXPECT_EQ(r.out.contains(QStringLiteral("注意：")), c.note) << r.out.toStdString();
        // The page says it too, as text that can be searched.
        const QString content = pdfTextWithoutBlanks(pdf);
        // line is a copy, so removing its spaces to match the blank-free page text leaves c.said
        // unchanged.
        for (QString line : c.said)
            EXPECT_TRUE(content.contains(line.remove(u' '))) << line.toStdString() << "\n" << content.toStdString();
        EXPECT_EQ(content.contains(QStringLiteral("注意：")), c.note) << content.toStdString();
    }
}

// The fabric at its real size on an A4 PDF; an area off the page is refused before anything is
// written.
TEST_P(CliFabric, PrintsAFabricAsPdf)
{
    const QString pdf = ws.file(QStringLiteral("fabric.pdf"));
    // A 10 by 5 area of fabric 1 must come out as a PDF.
    CliResult r = run({QStringLiteral("print"), QStringLiteral("fabric"), QStringLiteral("--fabric"),
                       QStringLiteral("1"), QStringLiteral("--width"), QStringLiteral("10"),
                       QStringLiteral("--height"), QStringLiteral("5"), QStringLiteral("-o"), pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(readBytes(pdf).startsWith("%PDF"));

    const QString off = ws.file(QStringLiteral("off.pdf"));
    // Moving the area with --left 10 puts it off the paper; the refusal must come before off.pdf
    // is created.
    r = run({QStringLiteral("print"), QStringLiteral("fabric"), QStringLiteral("--fabric"), QStringLiteral("1"),
             QStringLiteral("--left"), QStringLiteral("10"), QStringLiteral("-o"), off});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("超出纸张"))) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(off));
}

// The customer's page: under the cloth, the fabric's name, densities, arrangements and every
// colour's code are text of the PDF; without --caption the page holds the cloth only.
TEST_P(CliFabric, PrintsACaptionACustomerCanRead)
{
    const QString pdf = ws.file(QStringLiteral("customer.pdf"));
    CliResult r = run({QStringLiteral("print"), QStringLiteral("fabric"), QStringLiteral("--fabric"),
                       QStringLiteral("1"), QStringLiteral("--width"), QStringLiteral("10"),
                       QStringLiteral("--height"), QStringLiteral("5"), QStringLiteral("--caption"),
                       QStringLiteral("-o"), pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The design is loaded here the same way so the test can work out what the caption should say.
    // The TApp lives only in this block, so its connection closes before the next CLI run.
    qarna::TFabricDesign design;
    {
        qarna::TApp app(workspace);
        app.DataModuleCreate();
        ASSERT_TRUE(design.LoadFromLibrary(app.Q, 1));
    }
    ASSERT_FALSE(design.Render({}).isNull());
    const qarna::TFabricCaption caption = qarna::TFabricCaption::Of(design);
    ASSERT_FALSE(caption.Colours.empty());

    const auto text = [](const QString &file) {
        QProcess p;
        // Without -layout, and with every whitespace character removed, so names and arrangements
        // are compared as bare runs of characters.
        p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000)) << "pdftotext (poppler-utils) is needed";
        return QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s")));
    };
    const QString page = text(pdf);
    const QString tex = design.View.Tex.TexName;
    // The name is stripped of whitespace the same way as the page before it is searched for.
    EXPECT_TRUE(page.contains(QString(tex).remove(QRegularExpression(QStringLiteral("\\s"))))) << page.toStdString();
    // DensityX must appear followed by the per-10 cm unit; a DensityX of 470, for example, must
    // read 470根/10cm.
    EXPECT_TRUE(page.contains(QStringLiteral("%1根/10cm").arg(design.View.Tex.DensityX))) << page.toStdString();
    EXPECT_TRUE(page.contains(QString(caption.Warp).remove(QRegularExpression(QStringLiteral("\\s")))));
    EXPECT_TRUE(page.contains(QString(caption.Weft).remove(QRegularExpression(QStringLiteral("\\s")))));
    for (const auto &colour : caption.Colours)
        EXPECT_TRUE(page.contains(colour.Code())) << colour.Code().toStdString();

    // A cloth down to the paper's bottom: the caption goes on a page of its own.
    const QString tall = ws.file(QStringLiteral("tall.pdf"));
    // A height of 26 leaves no room under the cloth, so pdfinfo must count 2 pages, and a colour
    // code must still appear in the text.
    r = run({QStringLiteral("print"), QStringLiteral("fabric"), QStringLiteral("--fabric"), QStringLiteral("1"),
             QStringLiteral("--height"), QStringLiteral("26"), QStringLiteral("--caption"), QStringLiteral("-o"), tall});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {tall});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+2"))));
    EXPECT_TRUE(text(tall).contains(caption.Colours.front().Code()));

    const QString plain = ws.file(QStringLiteral("plain.pdf"));
    r = run({QStringLiteral("print"), QStringLiteral("fabric"), QStringLiteral("--fabric"), QStringLiteral("1"),
             QStringLiteral("--width"), QStringLiteral("10"), QStringLiteral("--height"), QStringLiteral("5"),
             QStringLiteral("-o"), plain});
    ASSERT_EQ(r.exitCode, 0);
    // Without --caption, not even the first colour's code may appear.
    EXPECT_FALSE(text(plain).contains(caption.Colours.front().Code()));
}

// The loom draft of a library weave: its repeat and end numbers are text of the PDF.
TEST_P(CliFabric, PrintsAWeaveDraftAsPdf)
{
    // The first 8 by 8 weave in the library is taken, whatever its id; the test expects it to be
    // the satin whose name is checked below.
    int satin = 0;
    withLibrary([&](QSqlQuery &q) {
        ASSERT_TRUE(q.exec(QStringLiteral("select id from Weaves where WeaveX = 8 and WeaveY = 8 limit 1")));
        ASSERT_TRUE(q.next());
        satin = q.value(0).toInt();
    });
    const QString pdf = ws.file(QStringLiteral("draft.pdf"));
    const CliResult r = run({QStringLiteral("print"), QStringLiteral("weave"), QStringLiteral("--weave"),
                             QString::number(satin), QStringLiteral("-o"), pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(content.contains(QStringLiteral("8 × 8"))) << content.toStdString();
    // Every character is searchable as itself (the extracted text may lose blanks).
    EXPECT_TRUE(content.contains(QRegularExpression(QStringLiteral("第\\s*1\\s*页\\s*共\\s*1"))))
        << content.toStdString();
    // Removing all whitespace first lets the satin's name match even when pdftotext splits it.
    EXPECT_TRUE(QString(content).remove(QRegularExpression(QStringLiteral("\\s"))).contains(QStringLiteral("8枚3飞纬面缎纹")))
        << content.toStdString();
    // An unknown weave id is refused with exit code 1; the draft.pdf path is reused, so only the
    // exit code is checked.
    EXPECT_EQ(run({QStringLiteral("print"), QStringLiteral("weave"), QStringLiteral("--weave"),
                   QStringLiteral("99999"), QStringLiteral("-o"), pdf}).exitCode, 1);
}

QARNA_ON_BOTH_ENGINES(CliFabric);
