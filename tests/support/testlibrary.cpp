/*
 * Prepares library tests on a new demo workspace, either on its own SQLite file or on a database
 * of a test PostgreSQL server. For the server engine, SetUp first copies the demo library into a
 * new server database, rewrites the workspace settings to point there and deletes the SQLite file;
 * only then does it build the TApp and connect. The server object is kept as a fixture member, so
 * it stays up for the whole test. The remaining helpers work on the connected app: reading counts
 * and changing the schema, including triggers that make writes fail.
 */
#include "support/testlibrary.h"

#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/inifile.h"
#include "core/app/librarycopy.h"
#include "core/demo/demoworkspace.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlDatabase>

namespace qarna::test {

// Gives GoogleTest the suffix of each parameterised test name, for example
// "Engines/Fixture.Test/Postgres".
std::string engineName(const ::testing::TestParamInfo<TLibraryEngine> &info)
{
    return info.param == TLibraryEngine::Postgres ? "Postgres" : "Sqlite";
}

void PrintTo(TLibraryEngine engine, std::ostream *out)
{
    *out << (engine == TLibraryEngine::Postgres ? "Postgres" : "Sqlite");
}

void pointWorkspaceAtServer(const QString &workspace, const TLibraryLocation &location)
{
    TIniFile ini(QDir(workspace).filePath(QStringLiteral("Config/Config.inf")));
    ini.BeginUpdate();
    ini.WriteString(QStringLiteral("SysSeting"), QStringLiteral("DbDriver"), location.Driver);
    ini.WriteString(QStringLiteral("SysSeting"), QStringLiteral("DbHost"), location.Host);
    ini.WriteInteger(QStringLiteral("SysSeting"), QStringLiteral("DbPort"), location.Port);
    ini.WriteString(QStringLiteral("SysSeting"), QStringLiteral("DbName"), location.Name);
    ini.WriteString(QStringLiteral("SysSeting"), QStringLiteral("DbUser"), location.User);
    ini.EndUpdate();
}

// The steps run in this order: check the server, make the database, read the workspace settings to
// find the SQLite file, copy it, then repoint the settings and delete the file. An empty result
// means success; any earlier failure returns before the settings change.
QString moveWorkspaceLibraryToServer(const QString &workspace, TTestPostgres &server)
{
    if (!server.IsRunning())
        return server.Problem();
    const QString name = server.CreateDatabase();
    if (name.isEmpty())
        return server.Problem();
    TApp settings(workspace);
    settings.LoadSettings();
    const QString file = settings.DatabaseFile();
    TLibraryLocation from;
    from.File = file;
    const TLibraryLocation to = server.Location(name);
    try {
        {
            QSqlDatabase source = openLibraryForCopy(from, QStringLiteral("move-source"), false);
            QSqlDatabase target = openLibraryForCopy(to, QStringLiteral("move-target"), true);
            copyLibrary(source, target);
            source.close();
            target.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("move-source"));
        QSqlDatabase::removeDatabase(QStringLiteral("move-target"));
    } catch (const std::exception &e) {
        QSqlDatabase::removeDatabase(QStringLiteral("move-source"));
        QSqlDatabase::removeDatabase(QStringLiteral("move-target"));
        return exceptionMessage(e);
    }
    // The settings are rewritten only after a complete copy. If the file then cannot be removed,
    // the workspace already points at the server.
    pointWorkspaceAtServer(workspace, to);
    if (!QFile::remove(file))
        return QStringLiteral("cannot remove ") + file;
    return {};
}

void LibraryTest::SetUp()
{
    initWorkspace(ws.path());
    if (engine() == TLibraryEngine::Postgres) {
        server = std::make_unique<TTestPostgres>();
        const QString problem = moveWorkspaceLibraryToServer(ws.path(), *server);
        // An ASSERT in SetUp ends SetUp only; GoogleTest then skips the test body, so no TApp is
        // built on a half-moved workspace.
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }
    app = std::make_unique<TApp>(ws.path());
    app->DataModuleCreate();
    ASSERT_TRUE(app->IsConnected()) << app->DbError.toStdString();
    // Confirms that the data module opened the engine the fixture asked for, not whatever the
    // settings happened to say.
    ASSERT_EQ(app->IsServerLibrary(), engine() == TLibraryEngine::Postgres);
}

int LibraryTest::countOf(const QString &sql)
{
    execBound(app->Q, sql);
    // -1 stands for "no row". finish() releases the shared query so that later users of app->Q
    // start clean.
    const int n = app->Q.next() ? app->Q.value(0).toInt() : -1;
    app->Q.finish();
    return n;
}

void LibraryTest::changeSchema(const QString &sql)
{
    QSqlQuery query(app->Connection1);
    // A failed ASSERT here returns only from this helper, not from the calling test.
    ASSERT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
}

void LibraryTest::refuseWrites(const QString &kind, const QString &table, const QString &message)
{
    // PostgreSQL needs a separate trigger function. "create or replace" lets a later call swap in
    // another message.
    if (engine() == TLibraryEngine::Postgres) {
        changeSchema(QStringLiteral("create or replace function refuse() returns trigger language plpgsql as "
                                    "$$ begin raise exception '%1'; end $$")
                         .arg(message));
        changeSchema(QStringLiteral("create trigger refuse before %1 on %2 for each row "
                                    "execute function refuse()")
                         .arg(kind, table));
    } else {
        // SQLite raises the error inside the trigger body. SQLite trigger names are unique across
        // the whole database, so only one "refuse" trigger can exist there at a time.
        changeSchema(QStringLiteral("create trigger refuse before %1 on %2 "
                                    "begin select raise(abort, '%3'); end")
                         .arg(kind, table, message));
    }
}

void LibraryTest::stopRefusingInserts(const QString &table)
{
    // This drops the trigger whatever kind of write it refused. PostgreSQL names a trigger
    // together with its table, while SQLite drops it by name alone.
    if (engine() == TLibraryEngine::Postgres)
        changeSchema(QStringLiteral("drop trigger refuse on %1").arg(table));
    else
        changeSchema(QStringLiteral("drop trigger refuse"));
}

} // namespace qarna::test
