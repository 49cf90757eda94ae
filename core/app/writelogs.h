#pragma once

#include <QDateTime>
#include <QString>

#include <exception>
#include <functional>

namespace qarna {

// The daily error log: log/Err<yyyyMMdd>log.txt under the workspace, GBK text, one line per
// caught error or message. Nothing reads it back; it is what support asks a mill to send.
class TWriteLogs
{
public:
    static void LogError(const QString &name1, const QString &name2, const std::exception &error,
                         const QString &detail, const QString &method);
    static void LogMessage(const QString &name1, const QString &name2, const QString &message,
                           const QString &method);

    // Folder that holds the log folder (the workspace); the program folder until set.
    static void SetRootPath(const QString &path);
    static QString RootPath();
    static QString LogFilePath();
    // Replaceable clock, so that the day boundary can be tested.
    static void SetClock(std::function<QDateTime()> clock);

private:
    static void appendLine(const QString &line);
};

} // namespace qarna
