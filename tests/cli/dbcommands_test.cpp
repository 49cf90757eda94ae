#include "cli/clitest.h"
#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/librarycopy.h"
#include "support/testlibrary.h"
#include "support/testpostgres.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSqlDatabase>

using namespace qarna;
using namespace qarna::test;

namespace {

QString serverAddress(const TTestPostgres &server, const QString &name, const QString &user = {})
{
    return QStringLiteral("postgresql://%1@%2:%3/%4")
        .arg(user.isEmpty() ? server.User() : user, server.Host())
        .arg(server.Port())
        .arg(name);
}

QList<TTableSummary> summaryOf(const QString &file)
{
    QList<TTableSummary> summary;
    {
        TLibraryLocation location;
        location.File = file;
        QSqlDatabase db = openLibraryForCopy(location, QStringLiteral("summary"), false);
        summary = summariseLibrary(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("summary"));
    return summary;
}

} // namespace

// A studio moves its library to a server and back with qarna-cli: every table is reported with its
// rows, the copy back holds what the original held, and a workspace set to the server renders
// and imports its fabrics there.
TEST(CliDb, CopiesALibraryToAServerAndBack)
{
    TempWorkspace ws;
    const QString workspace = ws.file(QStringLiteral("w"));
    ASSERT_EQ(runCli({QStringLiteral("init-workspace"), workspace}).exitCode, 0);
    const QString original = QDir(workspace).filePath(QStringLiteral("db/db1.mdb"));
    TTestPostgres server;
    ASSERT_TRUE(server.IsRunning()) << server.Problem().toStdString();
    const QString name = server.CreateDatabase();

    const CliResult there = runCli({QStringLiteral("db"), QStringLiteral("copy"), QStringLiteral("--from"),
                                    original, QStringLiteral("--to"), serverAddress(server, name)});
    ASSERT_EQ(there.exitCode, 0) << there.err.toStdString();
    for (const QString &table : libraryTableNames())
        EXPECT_TRUE(there.out.contains(u'\n' + table + u' ')) << table.toStdString() << there.out.toStdString();

    const QString back = ws.file(QStringLiteral("back.mdb"));
    const CliResult again = runCli({QStringLiteral("db"), QStringLiteral("copy"), QStringLiteral("--from"),
                                    serverAddress(server, name), QStringLiteral("--to"), back});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(summaryOf(back), summaryOf(original));

    // The workspace on the server: the original file is gone, so nothing can come from it.
    pointWorkspaceAtServer(workspace, server.Location(name));
    ASSERT_TRUE(QFile::remove(original));
    const QString picture = ws.file(QStringLiteral("f1.png"));
    const CliResult render = runCli({QStringLiteral("--workspace"), workspace, QStringLiteral("render"),
                                     QStringLiteral("--fabric"), QStringLiteral("1"), QStringLiteral("-o"), picture});
    ASSERT_EQ(render.exitCode, 0) << render.err.toStdString();
    EXPECT_FALSE(QImage(picture).isNull());
    const QString fab = ws.file(QStringLiteral("f1.fab"));
    ASSERT_EQ(runCli({QStringLiteral("--workspace"), workspace, QStringLiteral("fab"), QStringLiteral("export"),
                      QStringLiteral("--fabric"), QStringLiteral("1"), QStringLiteral("-o"), fab})
                  .exitCode,
              0);
    const CliResult imported = runCli({QStringLiteral("--workspace"), workspace, QStringLiteral("fab"),
                                       QStringLiteral("import"), fab});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_GT(imported.out.trimmed().toInt(), 9);
}

// What db copy refuses, with its exit code: a non-empty target, a password on the command line,
// a missing source, the same library twice, and a call without both ends.
TEST(CliDb, RefusesWhatCannotBeCopiedSafely)
{
    TempWorkspace ws;
    const QString workspace = ws.file(QStringLiteral("w"));
    ASSERT_EQ(runCli({QStringLiteral("init-workspace"), workspace}).exitCode, 0);
    const QString original = QDir(workspace).filePath(QStringLiteral("db/db1.mdb"));
    const QString copy = ws.file(QStringLiteral("copy.mdb"));
    ASSERT_EQ(runCli({QStringLiteral("db"), QStringLiteral("copy"), QStringLiteral("--from"), original,
                      QStringLiteral("--to"), copy})
                  .exitCode,
              0);
    const QByteArray copied = readBytes(copy);

    struct Case
    {
        QStringList arguments;
        int exitCode;
        QString said;
    };
    const Case cases[] = {
        {{QStringLiteral("--from"), original, QStringLiteral("--to"), copy}, 1, QStringLiteral("不是空的")},
        {{QStringLiteral("--from"), original, QStringLiteral("--to"), QStringLiteral("postgresql://qarna:secret@127.0.0.1/x")},
         2, QStringLiteral("PGPASSWORD")},
        {{QStringLiteral("--from"), ws.file(QStringLiteral("none.mdb")), QStringLiteral("--to"), ws.file(QStringLiteral("n.mdb"))},
         1, QStringLiteral("不存在")},
        {{QStringLiteral("--from"), original, QStringLiteral("--to"), original}, 2, QStringLiteral("同一个")},
        {{QStringLiteral("--from"), original}, 2, QStringLiteral("用法")},
    };
    for (const Case &c : cases) {
        const CliResult r = runCli(QStringList{QStringLiteral("db"), QStringLiteral("copy")} + c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("secret")));
    }
    EXPECT_EQ(readBytes(copy), copied);
    EXPECT_FALSE(QFileInfo::exists(ws.file(QStringLiteral("n.mdb"))));
}

// On a server that asks for a password, qarna-cli takes it from PGPASSWORD and nowhere else.
TEST(CliDb, TakesTheServerPasswordFromTheEnvironment)
{
    TempWorkspace ws;
    const QString workspace = ws.file(QStringLiteral("w"));
    ASSERT_EQ(runCli({QStringLiteral("init-workspace"), workspace}).exitCode, 0);
    TTestPostgres server(QStringLiteral("Kq7-password"));
    ASSERT_TRUE(server.IsRunning()) << server.Problem().toStdString();
    const QString name = server.CreateDatabase();
    const QStringList copy{QStringLiteral("db"), QStringLiteral("copy"), QStringLiteral("--from"),
                           QDir(workspace).filePath(QStringLiteral("db/db1.mdb")), QStringLiteral("--to"),
                           serverAddress(server, name)};
    const CliResult without = runCli(copy);
    EXPECT_EQ(without.exitCode, 1);
    qputenv("PGPASSWORD", "Kq7-password");
    const CliResult with = runCli(copy);
    qunsetenv("PGPASSWORD");
    EXPECT_EQ(with.exitCode, 0) << with.err.toStdString();
}

// A password in the address, in any form, is refused before anything is opened, whichever end
// it names; no output shows it. The server here asks for none, so a copy that went through
// would leave its tables behind: the clean address copies into the untouched database after.
TEST(CliDb, RefusesAPasswordInAnyAddressAndNeverPrintsIt)
{
    TempWorkspace ws;
    const QString workspace = ws.file(QStringLiteral("w"));
    ASSERT_EQ(runCli({QStringLiteral("init-workspace"), workspace}).exitCode, 0);
    const QString original = QDir(workspace).filePath(QStringLiteral("db/db1.mdb"));
    TTestPostgres server;
    ASSERT_TRUE(server.IsRunning()) << server.Problem().toStdString();
    const QString name = server.CreateDatabase();
    const QString address = serverAddress(server, name);
    const QString secret = QStringLiteral("StudioPw");
    const QString keyValue = QStringLiteral("host=%1 port=%2 dbname=%3 password=StudioPw")
                                 .arg(server.Host())
                                 .arg(server.Port())
                                 .arg(name);
    const QStringList addresses{
        QString(address).replace(u'@', QStringLiteral(":StudioPw#1@")),
        QString(address).replace(u'@', QStringLiteral(":StudioPw@")),
        address + QStringLiteral("?password=StudioPw"),
        address + QStringLiteral("?sslmode=disable&PASSWORD=StudioPw"),
        address + QStringLiteral("?pass%77ord=StudioPw"),
        keyValue,
    };
    // A key/value text taken for a file name would be made in the current folder.
    const QString before = QDir::currentPath();
    QDir::setCurrent(ws.path());
    for (const QString &bad : addresses) {
        for (const bool asTarget : {true, false}) {
            const CliResult r = runCli({QStringLiteral("db"), QStringLiteral("copy"), QStringLiteral("--from"),
                                        asTarget ? original : bad, QStringLiteral("--to"),
                                        asTarget ? bad : ws.file(QStringLiteral("out.mdb"))});
            EXPECT_EQ(r.exitCode, 2) << bad.toStdString() << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("PGPASSWORD"))) << r.err.toStdString();
            EXPECT_FALSE(r.err.contains(secret) || r.out.contains(secret)) << r.err.toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(ws.file(QStringLiteral("out.mdb"))));
    EXPECT_FALSE(QFileInfo::exists(ws.file(keyValue)));
    QDir::setCurrent(before);
    const CliResult clean = runCli({QStringLiteral("db"), QStringLiteral("copy"), QStringLiteral("--from"),
                                    original, QStringLiteral("--to"), address});
    EXPECT_EQ(clean.exitCode, 0) << clean.err.toStdString();
}
