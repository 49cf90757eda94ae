/*
 * Writes a plain-text report when the program dies by a fatal signal, and tells the next start
 * whether the last session ended without EndSession. Install fills the shared state with the
 * report path, a header and a marker file naming that report, then installs the handler.
 * NoteAction keeps the latest user actions in a ring. The handler only reads this prepared state
 * and writes with raw system calls. EndSession removes the marker and gives back the earlier
 * handlers.
 */
#include "core/app/crashreport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <atomic>
#include <csignal>
#include <ctime>
#include <cstring>
#include <execinfo.h>
#include <iterator>
#include <fcntl.h>
#include <unistd.h>

namespace qarna {

namespace {

// The ring holds 32 actions of up to 95 bytes each plus the terminating zero; longer text is cut.
constexpr int kActions = 32;
constexpr int kActionLength = 96;

// Everything the handler needs is prepared before a crash: it may only read these.
struct TCrashState
{
    char reportPath[1024] = {};
    char header[1024] = {};
    char actions[kActions][kActionLength] = {};
    std::atomic<unsigned> nextAction{0};
    QString marker;
    QString report;
};

// A function-local static, built on first use; Install reaches it before any handler exists, so
// the handler never builds it.
TCrashState &state()
{
    static TCrashState instance;
    return instance;
}

void copyText(char *to, size_t size, const QByteArray &from)
{
    // Copies at most size-1 bytes and always terminates: a 120-byte text into 96 bytes keeps 95.
    const size_t n = std::min(size - 1, size_t(from.size()));
    std::memcpy(to, from.constData(), n);
    to[n] = '\0';
}

void writeText(int fd, const char *text)
{
    size_t left = std::strlen(text);
    // A write may take only part of the text, so the loop goes on from where it stopped; on an
    // error it gives up quietly.
    while (left > 0) {
        const ssize_t written = ::write(fd, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= size_t(written);
    }
}

void writeNumber(int fd, long value)
{
    char digits[24];
    int n = 0;
    bool negative = value < 0;
    // Negates through unsigned so the most negative long does not overflow. For -42 the digits are
    // gathered as "24-" and then reversed to "-42".
    unsigned long v = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v > 0 && n < 22);
    if (negative)
        digits[n++] = '-';
    char out[24];
    for (int i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    out[n] = '\0';
    writeText(fd, out);
}

const char *signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV (segmentation fault)";
    case SIGBUS:
        return "SIGBUS (bus error)";
    case SIGFPE:
        return "SIGFPE (arithmetic error)";
    case SIGILL:
        return "SIGILL (illegal instruction)";
    case SIGABRT:
        return "SIGABRT (abort)";
    default:
        return "signal";
    }
}

const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// The handlers there were before, given back when the session ends.
struct sigaction previousHandlers[std::size(kSignals)];
bool installed = false;

// Uses no Qt and allocates nothing: only buffers filled before the crash, plus open, write, time
// and backtrace.
extern "C" void writeCrashReport(int signal)
{
    TCrashState &s = state();
    const int fd = ::open(s.reportPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        writeText(fd, s.header);
        writeText(fd, "signal: ");
        writeText(fd, signalName(signal));
        writeText(fd, "\ntime of the crash (seconds since 1970): ");
        writeNumber(fd, long(::time(nullptr)));
        writeText(fd, "\n\nlast user actions, oldest first:\n");
        // Starting at next reads the oldest slot first. After 35 notes, reading starts at slot 3,
        // which holds the fourth note, the oldest one kept.
        const unsigned next = s.nextAction.load();
        for (unsigned i = 0; i < unsigned(kActions); ++i) {
            const char *action = s.actions[(next + i) % kActions];
            // Slots that were never filled stay empty when fewer than 32 actions were noted.
            if (action[0] == '\0')
                continue;
            writeText(fd, "  ");
            writeText(fd, action);
            writeText(fd, "\n");
        }
        writeText(fd, "\nstack:\n");
        void *frames[64];
        const int depth = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, depth, fd);
        ::close(fd);
    }
    // The program ends as the signal would have ended it.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

QString TCrashReport::Install(const QString &logFolder, const QString &version)
{
    TCrashState &s = state();
    QDir().mkpath(logFolder);
    const QDateTime now = QDateTime::currentDateTime();
    s.marker = QDir(logFolder).filePath(QStringLiteral("session.running"));
    s.report = QDir(logFolder).filePath(QStringLiteral("crash-%1-%2.txt")
                                            .arg(now.toString(QStringLiteral("yyyyMMdd-HHmmss")))
                                            .arg(QCoreApplication::applicationPid()));

    // The last session's marker names the report it would have written.
    QString previous;
    // A marker left from an earlier run means that session ended without EndSession. Install then
    // returns the report it named, or the marker's own path if that report does not exist. It
    // returns empty when there was no marker.
    QFile marker(s.marker);
    if (marker.exists()) {
        if (marker.open(QIODevice::ReadOnly)) {
            const QString named = QString::fromUtf8(marker.readAll()).trimmed();
            previous = QFileInfo::exists(named) ? named : s.marker;
            marker.close();
        } else {
            previous = s.marker;
        }
    }
    // The marker now names this session's report, for the next start to find.
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        marker.write(s.report.toUtf8());
        marker.close();
    }

    copyText(s.reportPath, sizeof s.reportPath, QFile::encodeName(s.report));
    copyText(s.header, sizeof s.header,
             QStringLiteral("Qarna crash report\nversion: %1\nsession started: %2\nprocess: %3\n")
                 .arg(version, now.toString(Qt::ISODate))
                 .arg(QCoreApplication::applicationPid())
                 .toUtf8());
    // backtrace loads its unwinder on first use: done here, not in the handler.
    void *frames[4];
    ::backtrace(frames, 4);
    struct sigaction action{};
    action.sa_handler = writeCrashReport;
    sigemptyset(&action.sa_mask);
    // With SA_RESETHAND the handler runs once; a second fault while it runs gets the default
    // action.
    action.sa_flags = SA_RESETHAND;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, installed ? nullptr : &previousHandlers[i]);
    installed = true;
    return previous;
}

void TCrashReport::EndSession()
{
    if (!state().marker.isEmpty())
        QFile::remove(state().marker);
    // Handlers are given back only if Install put them in place.
    if (installed)
        for (size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &previousHandlers[i], nullptr);
    installed = false;
}

void TCrashReport::NoteAction(const QString &action)
{
    TCrashState &s = state();
    // The counter keeps growing and the modulo wraps it into the ring, so the 33rd action
    // overwrites slot 0.
    const unsigned slot = s.nextAction.fetch_add(1) % unsigned(kActions);
    const QByteArray text = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss ")).toUtf8()
        + action.toUtf8();
    copyText(s.actions[slot], kActionLength, text);
}

QString TCrashReport::LastAction()
{
    TCrashState &s = state();
    const unsigned noted = s.nextAction.load();
    if (noted == 0)
        return {};
    // The latest action sits just before the next free slot.
    const char *text = s.actions[(noted - 1) % unsigned(kActions)];
    return QString::fromUtf8(text, int(strnlen(text, kActionLength)));
}

QString TCrashReport::ReportFile()
{
    return state().report;
}

} // namespace qarna
