#pragma once

#include "core/app/app.h"
#include "support/testpostgres.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace qarna::test {

// The engines a library runs on: the workspace's SQLite file, or a PostgreSQL server.
enum class TLibraryEngine { Sqlite, Postgres };

std::string engineName(const ::testing::TestParamInfo<TLibraryEngine> &info);
// How the engine is named in a test's description.
void PrintTo(TLibraryEngine engine, std::ostream *out);

// Writes the workspace's settings for a library on a server (the password never).
void pointWorkspaceAtServer(const QString &workspace, const TLibraryLocation &location);

// Points a demo workspace at a new database on the server, holding a copy of the workspace's
// demo library; the workspace's own library file is removed, so nothing can quietly use it.
// Gives the reason on failure.
QString moveWorkspaceLibraryToServer(const QString &workspace, TTestPostgres &server);

// A test on a new demo workspace with its data module connected to the library. On the
// PostgreSQL engine the demo library lives on a server of the test's own.
class LibraryTest : public ::testing::Test
{
protected:
    void SetUp() override;
    virtual TLibraryEngine engine() const { return TLibraryEngine::Sqlite; }
    // The integer the one-row query gives, read on the shared query.
    int countOf(const QString &sql);
    // A change of the library's tables (drop table, say), which a server runs unprepared.
    void changeSchema(const QString &sql);
    // From now on every insert into the table fails, as a full disk or a refusing server
    // would make it.
    void refuseInsertsInto(const QString &table) { refuseWrites(QStringLiteral("insert"), table); }
    void stopRefusingInserts(const QString &table);
    // Every write of the kind ("insert", "update") to the table fails with the message.
    void refuseWrites(const QString &kind, const QString &table, const QString &message = QStringLiteral("refused"));

    TempWorkspace ws;
    std::unique_ptr<TTestPostgres> server;
    std::unique_ptr<TApp> app;
};

// The same library tests on both engines: derive from this, write TEST_P, and add
// QARNA_ON_BOTH_ENGINES(Fixture) once in the file.
class EngineLibraryTest : public LibraryTest, public ::testing::WithParamInterface<TLibraryEngine>
{
protected:
    TLibraryEngine engine() const override { return GetParam(); }
};

// A fixture of library tests (derived from LibraryTest) made to run on both engines, so that
// some of its tests can: TEST_P(OnBothEnginesFixture, ...) and QARNA_ON_BOTH_ENGINES.
template<typename Fixture>
class OnBothEngines : public Fixture, public ::testing::WithParamInterface<TLibraryEngine>
{
protected:
    TLibraryEngine engine() const override { return this->GetParam(); }
};

} // namespace qarna::test

#define QARNA_ON_BOTH_ENGINES(Fixture)                                                             \
    INSTANTIATE_TEST_SUITE_P(Engines, Fixture,                                                     \
                             ::testing::Values(::qarna::test::TLibraryEngine::Sqlite,              \
                                               ::qarna::test::TLibraryEngine::Postgres),           \
                             ::qarna::test::engineName)
