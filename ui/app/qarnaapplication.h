#pragma once

#include <QApplication>

namespace qarna {

// The application object. No exception may leave an event handler: one that reaches the event
// loop is logged and answered with one message, and the program goes on.
class TQarnaApplication : public QApplication
{
    Q_OBJECT
public:
    TQarnaApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    static const QString &UnknownErrorText();
};

} // namespace qarna
