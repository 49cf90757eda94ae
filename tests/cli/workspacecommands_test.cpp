/*
 * Checks the workspace-level behaviour of the command-line tool. init-workspace builds a library
 * with a fixed set of tables and refuses to run again on the same folder. Usage errors exit with
 * 2. A --workspace path that does not exist is refused before anything is created. Every command
 * listed by help answers --help without touching the disk. The library is inspected directly
 * through a named QSQLITE connection that is removed once its QSqlDatabase object has gone out of
 * scope.
 */
#include "cli/clitest.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace qarna::test;

TEST(CliInitWorkspace, CreatesALibraryWithEveryTable)
{
    TempWorkspace ws;
    const QString dir = ws.file(QStringLiteral("w"));
    const CliResult result = runCli({QStringLiteral("init-workspace"), dir});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("工作区已创建")));
    {
        // The block scope destroys the QSqlDatabase object before removeDatabase is called, as Qt
        // requires for a connection that is no longer in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cli"));
        db.setDatabaseName(dir + QStringLiteral("/db/db1.mdb"));
        ASSERT_TRUE(db.open());
        QStringList tables = db.tables();
        // SQLite creates sqlite_sequence itself for AUTOINCREMENT tables, so it is dropped.
        // Sorting makes the comparison independent of the order db.tables() returns.
        tables.removeAll(QStringLiteral("sqlite_sequence"));
        tables.sort(Qt::CaseInsensitive);
        EXPECT_EQ(tables, QStringList({QStringLiteral("ColorLib"), QStringLiteral("Fabric"), QStringLiteral("KuSet"),
                                       QStringLiteral("ModelEx"), QStringLiteral("SYS_MAXID"),
                                       QStringLiteral("technic"), QStringLiteral("textitle"),
                                       QStringLiteral("texYarns"), QStringLiteral("WeaveData"),
                                       QStringLiteral("Weaves"), QStringLiteral("YarnData")}));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cli"));

    // A second init on the same folder exits with 1 and says it will not overwrite.
    const CliResult again = runCli({QStringLiteral("init-workspace"), dir});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("不会覆盖")));
}

TEST(Cli, UsageErrorsExitWithTwo)
{
    // No arguments, an unknown command and init-workspace without its folder all count as usage
    // errors.
    EXPECT_EQ(runCli({}).exitCode, 2);
    EXPECT_EQ(runCli({QStringLiteral("no-such-command")}).exitCode, 2);
    EXPECT_EQ(runCli({QStringLiteral("init-workspace")}).exitCode, 2);
    const CliResult help = runCli({QStringLiteral("help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("init-workspace")));
}

TEST(Cli, MistypedWorkspaceIsRefusedAndNothingIsMade)
{
    TempWorkspace ws;
    // The parent folder "no-such" does not exist, so the whole path is missing.
    const QString typo = ws.file(QStringLiteral("no-such/workspace"));
    for (const QStringList &command :
         {QStringList {QStringLiteral("expand"), QStringLiteral("1A")},
          QStringList {QStringLiteral("render"), QStringLiteral("--fabric"), QStringLiteral("1"),
                       QStringLiteral("-o"), ws.file(QStringLiteral("x.png"))}}) {
        const CliResult r = runCli(QStringList {QStringLiteral("--workspace"), typo} + command);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("工作区不存在"))) << r.err.toStdString();
    }
    // Neither command created the missing parent folder.
    EXPECT_FALSE(QFileInfo::exists(ws.file(QStringLiteral("no-such"))));
}

// "qarna-cli COMMAND --help" shows the command's use and does nothing: no folder, file or
// output named "--help" appears.
TEST(Cli, EveryCommandShowsItsUseOnHelp)
{
    const CliResult help = runCli({QStringLiteral("help")});
    ASSERT_EQ(help.exitCode, 0);
    QStringList names;
    // Command names come from help lines indented by exactly two spaces; the first word of each
    // such line is the name. Lines indented more deeply are skipped.
    for (const QString &line : help.out.split(u'\n'))
        if (line.startsWith(QLatin1String("  ")) && !line.startsWith(QLatin1String("   ")))
            names << line.trimmed().section(u' ', 0, 0);
    names.removeDuplicates();
    names.removeAll(QStringLiteral("help"));
    // Requiring at least ten names stops a broken parse from finding almost nothing and passing.
    ASSERT_GE(names.size(), 10) << help.out.toStdString();
    TempWorkspace ws;
    for (const QString &name : names) {
        const CliResult result = runCli({QStringLiteral("--workspace"), ws.path(), name, QStringLiteral("--help")});
        EXPECT_EQ(result.exitCode, 0) << name.toStdString() << result.err.toStdString();
        EXPECT_TRUE(result.out.startsWith(QStringLiteral("用法: qarna-cli [--workspace DIR] ") + name))
            << name.toStdString() << ": " << result.out.toStdString();
    }
    // "--help" was never taken as an output path in the working directory, and the workspace
    // stayed empty.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("--help")));
    EXPECT_TRUE(QDir(ws.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    // A folder name that looks like an option is refused.
    const CliResult dashed = runCli({QStringLiteral("init-workspace"), QStringLiteral("-o")});
    // An option-like folder name is a usage error, and no "-o" folder is made.
    EXPECT_EQ(dashed.exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("-o")));
}
