#include "ui/app/qarnaapplication.h"

#include "core/app/exception.h"
#include "core/app/writelogs.h"
#include "ui/app/language.h"
#include "ui/widgets/prompts.h"

namespace qarna {

TQarnaApplication::TQarnaApplication(int &argc, char **argv) : QApplication(argc, argv) {}

const QString &TQarnaApplication::UnknownErrorText()
{
    static const QString text = QStringLiteral("未知错误,重新启动软件如还有问题,请联系供应商！");
    return text;
}

bool TQarnaApplication::notify(QObject *receiver, QEvent *event)
{
    auto sender = [receiver] {
        return receiver ? FormClassName(receiver) : QStringLiteral("UnKnow");
    };
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        try {
            TWriteLogs::LogError(QStringLiteral("AppException"), sender(), e, QString(),
                                 QStringLiteral("UnKnow"));
        } catch (...) {
            // The log itself failed; the message below still tells the user.
        }
    } catch (...) {
        try {
            TWriteLogs::LogError(QStringLiteral("AppException"), sender(),
                                 Exception(QStringLiteral("Exception"), QStringLiteral("UnKnow")),
                                 QString(), QStringLiteral("UnKnow"));
        } catch (...) {
        }
    }
    TPrompts::error(nullptr, LanguageTexts().MessageCaption, UnknownErrorText());
    return false;
}

} // namespace qarna
