#include "ui/app/qarnaapplication.h"

#include "core/app/crashreport.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/app/writelogs.h"
#include "ui/app/language.h"
#include "ui/widgets/prompts.h"

#include <QAction>
#include <QWidget>

namespace qarna {

TQarnaApplication::TQarnaApplication(int &argc, char **argv) : QApplication(argc, argv) {}

const QString &TQarnaApplication::UnknownErrorText()
{
    static const QString text = QStringLiteral("未知错误,重新启动软件如还有问题,请联系供应商！");
    return text;
}

void TQarnaApplication::NoteCommandsOf(QWidget &window)
{
    for (QAction *action : window.findChildren<QAction *>())
        connect(action, &QAction::triggered, action,
                [action] { TCrashReport::NoteAction(action->objectName()); });
}

bool TQarnaApplication::notify(QObject *receiver, QEvent *event)
{
    auto sender = [receiver] {
        return receiver ? FormClassName(receiver) : QStringLiteral("UnKnow");
    };
    // The command the user gave last is most likely the one that failed.
    auto command = [] {
        const QString last = TCrashReport::LastAction();
        return last.isEmpty() ? QString() : QStringLiteral("command ") + last;
    };
    QString what;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        what = exceptionMessage(e);
        try {
            TWriteLogs::LogError(QStringLiteral("AppException"), sender(), e, command(),
                                 QStringLiteral("UnKnow"));
        } catch (...) {
            // The log itself failed; the message below still tells the user.
        }
    } catch (...) {
        try {
            TWriteLogs::LogError(QStringLiteral("AppException"), sender(),
                                 Exception(QStringLiteral("Exception"), QStringLiteral("UnKnow")),
                                 command(), QStringLiteral("UnKnow"));
        } catch (...) {
        }
    }
    ++m_caught;
    m_lastCaught = sender() + QStringLiteral(": ") + (what.isEmpty() ? QStringLiteral("?") : what);
    // Said once the handler that failed has returned: a message box run from inside it (a
    // socket's, a timer's) would let objects be freed under it.
    const QString text = what.isEmpty() ? UnknownErrorText() : Tx(UnknownErrorText()) + u'\n' + what;
    QMetaObject::invokeMethod(
        this, [text] { TPrompts::error(nullptr, LanguageTexts().MessageCaption, text); },
        Qt::QueuedConnection);
    return false;
}

} // namespace qarna
