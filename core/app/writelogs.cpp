/*
 * Appends timestamped error and message lines to a log file for each day under a root folder. The
 * root folder and the clock both live in function-local statics, so SetRootPath and SetClock
 * affect every later call. LogFilePath asks the clock for the day each time a line is written.
 * Each write opens the file, appends one GBK-encoded line, flushes it, and throws Exception on any
 * failure.
 */
#include "core/app/writelogs.h"

#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/app/localtext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qarna {

namespace {

// Empty means unset, and RootPath then falls back to a folder of its own choosing.
QString &rootPath()
{
    static QString path;
    return path;
}

std::function<QDateTime()> &clock()
{
    static std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    return now;
}

QString timeStamp()
{
    return QLatin1Char('[') + clock()().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(']');
}

} // namespace

void TWriteLogs::SetRootPath(const QString &path)
{
    rootPath() = path;
}

QString TWriteLogs::RootPath()
{
    // An empty path counts as unset, so SetRootPath with an empty string restores the fallback:
    // the application folder when a QCoreApplication exists, else the current directory.
    if (!rootPath().isEmpty())
        return rootPath();
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

void TWriteLogs::SetClock(std::function<QDateTime()> now)
{
    // A null function restores the system clock instead of storing an empty std::function, which
    // would throw bad_function_call when timeStamp or LogFilePath called it.
    clock() = now ? std::move(now) : [] { return QDateTime::currentDateTime(); };
}

QString TWriteLogs::LogFilePath()
{
    // The day is read at every write, so a clock showing 00:00:01 sends the line to the new day's
    // file even while the program keeps running.
    const QString day = clock()().toString(QStringLiteral("yyyyMMdd"));
    return QDir(RootPath()).filePath(QStringLiteral("log/Err") + day + QStringLiteral("log.txt"));
}

void TWriteLogs::LogError(const QString &name1, const QString &name2, const std::exception &error,
                          const QString &detail, const QString &method)
{
    // The line reads "[HH:mm:ss] name1 name2.method [detail] Exception:<class> Msg:<message>".
    appendLine(timeStamp() + u' ' + name1 + u' ' + name2 + u'.' + method + QStringLiteral(" [")
               + detail + QStringLiteral("] Exception:") + exceptionClassName(error)
               + QStringLiteral(" Msg:") + exceptionMessage(error));
}

void TWriteLogs::LogMessage(const QString &name1, const QString &name2, const QString &message,
                            const QString &method)
{
    appendLine(timeStamp() + u' ' + name1 + u' ' + name2 + u'.' + method + QStringLiteral(" [")
               + message + QStringLiteral("] "));
}

void TWriteLogs::appendLine(const QString &line)
{
    const QString path = LogFilePath();
    // Only the log folder itself is made, never the workspace above it: a mistyped workspace
    // must not appear on disk. A folder that cannot be made shows up below as a file that
    // cannot be opened.
    QDir().mkdir(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw Exception(QStringLiteral("EInOutError"),
                        Tx(QStringLiteral("无法写入错误日志 %1: %2")).arg(path, file.errorString()));
    const QByteArray bytes = encodeText(line + u'\n', TTextEncoding::Gbk);
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw Exception(QStringLiteral("EInOutError"),
                        Tx(QStringLiteral("无法写入错误日志 %1: %2")).arg(path, file.errorString()));
}

} // namespace qarna
