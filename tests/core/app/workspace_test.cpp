/*
 * Tests how the program finds and prepares its workspace. It covers when a program folder counts
 * as installed, which user data folder an installed program uses, and how a workspace path is
 * chosen from the command line, the environment or the program folder. It also checks that
 * initWorkspace builds folders, configuration files and a library that a TApp can connect to. The
 * tests set and clear XDG_DATA_HOME and QARNA_HOME in the process environment, so each one
 * restores or clears what it changed.
 */
#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/inifile.h"
#include "core/demo/demoworkspace.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

using namespace qarna;
using namespace qarna::test;

// An installed program (prefix/bin with prefix/share/qarna) works in the user's data folder;
// a program in a checkout or a workspace of its own does not.
TEST(Workspace, InstalledProgramUsesTheUsersDataFolder)
{
    // Only the layout counts here: bin alone is not enough, as the first expectation shows;
    // share/qarna must also hold English.ini.
    TempWorkspace prefix;
    QDir().mkpath(prefix.file(QStringLiteral("bin")));
    const QString bin = prefix.file(QStringLiteral("bin"));
    EXPECT_FALSE(IsInstalledProgram(bin));
    QDir().mkpath(prefix.file(QStringLiteral("share/qarna")));
    writeBytes(prefix.file(QStringLiteral("share/qarna/English.ini")), "[TFrmDeSignMain]\n");
    EXPECT_TRUE(IsInstalledProgram(bin));
    // A Config/Config.inf inside bin makes it a workspace of its own, even though share/qarna
    // still exists. The prefix itself never counts as an installed program folder.
    QDir().mkpath(prefix.file(QStringLiteral("bin/Config")));
    writeBytes(prefix.file(QStringLiteral("bin/Config/Config.inf")), "");
    EXPECT_FALSE(IsInstalledProgram(bin)); // a workspace beside the program is its own
    EXPECT_FALSE(IsInstalledProgram(prefix.path()));

    // The caller's XDG_DATA_HOME is saved so it can be put back afterwards; an empty saved value
    // is treated as unset and not restored.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/data/of/user");
    EXPECT_EQ(UserWorkspace(), QStringLiteral("/data/of/user/qarna"));
    qunsetenv("XDG_DATA_HOME");
    // With XDG_DATA_HOME unset, the user workspace falls back to .local/share/qarna under the home
    // folder.
    EXPECT_EQ(UserWorkspace(), QDir::home().filePath(QStringLiteral(".local/share/qarna")));
    if (!saved.isEmpty())
        qputenv("XDG_DATA_HOME", saved);
}

TEST(Workspace, ResolvesFromOptionEnvironmentOrProgramFolder)
{
    // Cleared first so an inherited QARNA_HOME cannot hide the program-folder fallback. The checks
    // below show the order of precedence: the option first, then the environment, then the program
    // folder.
    qunsetenv("QARNA_HOME");
    EXPECT_EQ(resolveWorkspace({QStringLiteral("--workspace"), QStringLiteral("/w/a")}, QStringLiteral("/prog")),
              QStringLiteral("/w/a"));
    EXPECT_EQ(resolveWorkspace({QStringLiteral("--workspace=/w/b")}, QStringLiteral("/prog")),
              QStringLiteral("/w/b"));
    EXPECT_EQ(resolveWorkspace({}, QStringLiteral("/prog")), QStringLiteral("/prog"));
    qputenv("QARNA_HOME", "/w/home");
    EXPECT_EQ(resolveWorkspace({}, QStringLiteral("/prog")), QStringLiteral("/w/home"));
    EXPECT_EQ(resolveWorkspace({QStringLiteral("--workspace"), QStringLiteral("/w/a")}, QStringLiteral("/prog")),
              QStringLiteral("/w/a"));
    qunsetenv("QARNA_HOME");
    // Both spellings of the option are removed, together with the separate value that follows the
    // first one, leaving only the other arguments.
    EXPECT_EQ(withoutWorkspaceOption({QStringLiteral("--workspace"), QStringLiteral("/w"),
                                      QStringLiteral("render"), QStringLiteral("--workspace=/x")}),
              QStringList{QStringLiteral("render")});
}

TEST(Workspace, InitMakesAWorkingWorkspace)
{
    TempWorkspace ws;
    QStringList steps;
    // The callback gathers the progress lines; an init that reports nothing fails the test.
    initWorkspace(ws.path(), [&](const QString &line) { steps << line; });
    EXPECT_FALSE(steps.isEmpty());
    for (const QString &folder : workspaceFolders())
        EXPECT_TRUE(QFileInfo(ws.file(folder)).isDir()) << folder.toStdString();
    // Each of the four template folders gets its own Config.inf, and every one holds the same
    // printRange value.
    for (const char *folder : {"0standard", "1maxOrder", "2zonghe108", "3zonghe156"})
        EXPECT_EQ(TIniFile(ws.file(QStringLiteral("doc/%1/Config.inf").arg(QLatin1String(folder))))
                      .ReadInteger(QStringLiteral("printRange"), QStringLiteral("WenBanHeight"), 0),
                  316);
    const TIniFile config(ws.file(QStringLiteral("Config/Config.inf")));
    EXPECT_EQ(config.ReadString(QStringLiteral("SysSeting"), QStringLiteral("DbFile"), {}),
              QStringLiteral("db1.mdb"));
    EXPECT_EQ(config.ReadString(QStringLiteral("SysSeting"), QStringLiteral("SHxsName"), {}),
              QStringLiteral("损耗系数"));
    EXPECT_TRUE(config.ValueExists(QStringLiteral("gyd"), QStringLiteral("AddSideYarn")));

    // Opening the fresh workspace through DataModuleCreate is the end-to-end check; DbError is
    // printed if the connection fails.
    TApp app(ws.path());
    app.DataModuleCreate();
    ASSERT_TRUE(app.IsConnected()) << app.DbError.toStdString();
    EXPECT_EQ(app.TemplateFolders.size(), 4);
}

TEST(Workspace, InitRefusesToOverwriteALibrary)
{
    TempWorkspace ws;
    initWorkspace(ws.path());
    // The library from the first init is kept byte for byte, so the test can show that the second,
    // refused init left it untouched.
    const QByteArray before = readBytes(ws.file(QStringLiteral("db/db1.mdb")));
    EXPECT_THROW(initWorkspace(ws.path()), Exception);
    EXPECT_EQ(readBytes(ws.file(QStringLiteral("db/db1.mdb"))), before);
}
