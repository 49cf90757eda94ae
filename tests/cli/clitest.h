#pragma once

#include "support/testlibrary.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace qarna::test {

struct CliResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built qarna-cli with the given arguments and waits for it.
CliResult runCli(const QStringList &arguments, int timeoutMs = 120000);

// Commands on a demo workspace whose library is its SQLite file or a database on a PostgreSQL
// server of the test's own.
class CliEngineTest : public ::testing::TestWithParam<TLibraryEngine>
{
protected:
    void SetUp() override
    {
        workspace = ws.file(QStringLiteral("w"));
        ASSERT_EQ(runCli({QStringLiteral("init-workspace"), workspace}).exitCode, 0);
        if (GetParam() == TLibraryEngine::Postgres) {
            server = std::make_unique<TTestPostgres>();
            const QString problem = moveWorkspaceLibraryToServer(workspace, *server);
            ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        }
    }
    CliResult run(const QStringList &args)
    {
        return runCli(QStringList{QStringLiteral("--workspace"), workspace} + args);
    }

    TempWorkspace ws;
    QString workspace;
    std::unique_ptr<TTestPostgres> server;
};

} // namespace qarna::test
