#include "cli/clitest.h"

#include <QDir>

namespace qarna::test {

CliResult runCli(const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.start(QDir(QStringLiteral(QARNA_BIN_DIR)).filePath(QStringLiteral("qarna-cli")), arguments);
    CliResult result;
    if (!process.waitForFinished(timeoutMs))
        return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace qarna::test
