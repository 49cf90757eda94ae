#pragma once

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

} // namespace qarna::test
