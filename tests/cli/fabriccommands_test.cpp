#include "cli/clitest.h"
#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/inifile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

using namespace qarna::test;

namespace {

class CliFabric : public ::testing::Test
{
protected:
    void SetUp() override
    {
        workspace = ws.file(QStringLiteral("w"));
        ASSERT_EQ(runCli({QStringLiteral("init-workspace"), workspace}).exitCode, 0);
    }
    CliResult run(QStringList args)
    {
        return runCli(QStringList{QStringLiteral("--workspace"), workspace} + args);
    }
    TempWorkspace ws;
    QString workspace;
};

} // namespace

TEST_F(CliFabric, RendersFromTheLibraryAndFromAFile)
{
    const QString fromLibrary = ws.file(QStringLiteral("lib.png"));
    CliResult r = run({QStringLiteral("render"), QStringLiteral("--fabric"), QStringLiteral("1"),
                       QStringLiteral("--size"), QStringLiteral("300x200"), QStringLiteral("-o"), fromLibrary});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage library(fromLibrary);
    ASSERT_FALSE(library.isNull());
    EXPECT_GE(library.width(), 300);

    const QString fab = ws.file(QStringLiteral("f.fab"));
    r = run({QStringLiteral("fab"), QStringLiteral("export"), QStringLiteral("--fabric"),
             QStringLiteral("1"), QStringLiteral("-o"), fab});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString fromFile = ws.file(QStringLiteral("file.png"));
    r = runCli({QStringLiteral("render"), QStringLiteral("--file"), fab, QStringLiteral("--size"),
                QStringLiteral("300x200"), QStringLiteral("-o"), fromFile});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(fromFile), library);

    r = run({QStringLiteral("fab"), QStringLiteral("import"), fab});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_GT(r.out.trimmed().toInt(), 7);

    const QString back = ws.file(QStringLiteral("back.jpg"));
    r = run({QStringLiteral("render"), QStringLiteral("--fabric"), QStringLiteral("2"),
             QStringLiteral("--side"), QStringLiteral("back"), QStringLiteral("--true-size"),
             QStringLiteral("--ppi"), QStringLiteral("120,120"), QStringLiteral("-o"), back});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(QImage(back).isNull());
}

TEST_F(CliFabric, RendersTheWholeLibrary)
{
    const QString out = ws.file(QStringLiteral("catalogue"));
    const CliResult r = run({QStringLiteral("render"), QStringLiteral("--all"),
                             QStringLiteral("--out-dir"), out, QStringLiteral("--size"),
                             QStringLiteral("200x200")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_EQ(QDir(out).entryList({QStringLiteral("*.png")}, QDir::Files).size(), 8);
    EXPECT_TRUE(r.out.contains(QStringLiteral("共 8 个布样: 8 个完成, 0 个失败")));
}

TEST_F(CliFabric, RefusesBadRequests)
{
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
        EXPECT_FALSE(r.err.isEmpty());
    }
}

// The batch renderer shows what the window shows: the workspace's settings, the record's own
// weave matrix, and a refusal when the weave is gone.
TEST_F(CliFabric, RenderFollowsTheWorkspaceSettingsAndTheRecord)
{
    const auto render = [this](const QString &out, const QStringList &extra) {
        const CliResult r = run(QStringList{QStringLiteral("render"), QStringLiteral("--fabric")}
                                + extra + QStringList{QStringLiteral("-o"), out});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QImage(out);
    };
    const QString config = workspace + QStringLiteral("/Config/Config.inf");
    qarna::TIniFile(config).WriteInteger(QStringLiteral("SysSeting"), QStringLiteral("DefaultWSXSD"), 30);
    const QImage fromSettings = render(ws.file(QStringLiteral("s.png")), {QStringLiteral("2")});
    EXPECT_EQ(fromSettings, render(ws.file(QStringLiteral("c30.png")),
                                   {QStringLiteral("2"), QStringLiteral("--weft-cover"), QStringLiteral("30")}));
    EXPECT_NE(fromSettings, render(ws.file(QStringLiteral("c100.png")),
                                   {QStringLiteral("2"), QStringLiteral("--weft-cover"), QStringLiteral("100")}));

    // --ppi wins over the settings.
    const QStringList trueSize{QStringLiteral("1"), QStringLiteral("--true-size"),
                               QStringLiteral("--ppi"), QStringLiteral("96,96")};
    const QSize asked = render(ws.file(QStringLiteral("t1.png")), trueSize).size();
    qarna::TIniFile(config).WriteInteger(QStringLiteral("SysSeting"), QStringLiteral("PixelsPerInchX"), 40);
    EXPECT_EQ(render(ws.file(QStringLiteral("t2.png")), trueSize).size(), asked);

    // A record with its own weave matrix (WeaveIdEx) is drawn with that matrix.
    qarna::TApp app(workspace);
    app.DataModuleCreate();
    ASSERT_TRUE(app.IsConnected());
    const QImage plain = render(ws.file(QStringLiteral("p.png")), {QStringLiteral("1")});
    qarna::execBound(app.Cmd, QStringLiteral("update textitle set WeaveIdEx = 282 where texid = 1"));
    const QImage twill = render(ws.file(QStringLiteral("w.png")), {QStringLiteral("1")});
    EXPECT_NE(twill, plain);
    qarna::execBound(app.Cmd, QStringLiteral("update textitle set WeaveId = 282, WeaveIdEx = -1 where texid = 1"));
    EXPECT_EQ(render(ws.file(QStringLiteral("w2.png")), {QStringLiteral("1")}), twill);

    // A fabric whose weave row is gone is refused, naming it.
    qarna::execBound(app.Cmd, QStringLiteral("delete from Weaves where id = 288"));
    const CliResult missing = run({QStringLiteral("render"), QStringLiteral("--fabric"), QStringLiteral("4"),
                                   QStringLiteral("-o"), ws.file(QStringLiteral("m.png"))});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("组织 288 不在组织库中"))) << missing.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ws.file(QStringLiteral("m.png"))));
}
