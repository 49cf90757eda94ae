/*
 * Reads --grab FILE and an optional --grab-delay MS, then arms one timer on the application
 * object. When it fires, the timer saves the primary screen as PNG and ends the event loop with
 * code 0 on success or 1 otherwise.
 */
#include "ui/app/screengrab.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace qarna {

bool scheduleScreenGrab(const QStringList &arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--grab"));
    if (at < 0 || at + 1 >= arguments.size())
        return false;
    const QString file = arguments[at + 1];
    int delay = 1500;
    const qsizetype delayAt = arguments.indexOf(QStringLiteral("--grab-delay"));
    if (delayAt >= 0 && delayAt + 1 < arguments.size())
        delay = arguments[delayAt + 1].toInt();
    QTimer::singleShot(delay, qApp, [file] {
        QScreen *screen = QGuiApplication::primaryScreen();
        const bool saved = screen && screen->grabWindow(0).save(file, "PNG");
        if (!saved)
            std::fprintf(stderr, "cannot save screen picture to %s\n", qPrintable(file));
        QApplication::exit(saved ? 0 : 1);
    });
    return true;
}

} // namespace qarna
