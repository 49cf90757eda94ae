#include "cli/clitest.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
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
