#pragma once

#include <QString>

namespace qarna {

// A crash is never silent: once installed, SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT write a
// report into the log folder (when, the program's version, the signal, the stack and the last
// user actions) with async-signal-safe calls only, then end the program as the signal would.
// A marker file says a session is running; a clean end removes it, so the next start knows
// whether the last session ended abnormally.
class TCrashReport
{
public:
    // Installs the handlers for a session writing into logFolder. Returns the report of the last
    // session when it ended abnormally (the report file, or the marker when no report could be
    // written), else an empty string.
    static QString Install(const QString &logFolder, const QString &version);
    // The session ends normally: the marker goes and the handlers there were before come back.
    static void EndSession();
    // Remembers a user action (a command's name) for the report; cheap and safe to call often.
    static void NoteAction(const QString &action);
    // The last action noted (with its time), or an empty string: what an error log names as the
    // command that failed.
    static QString LastAction();
    // The report file this session would write.
    static QString ReportFile();
};

} // namespace qarna
