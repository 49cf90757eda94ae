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
    // Every command of the window notes its name for a crash report when it is given.
    static void NoteCommandsOf(QWidget &window);

    // How many exceptions reached the event loop in this run, and what the last one said: an
    // exception there means a command failed without handling its failure.
    int CaughtExceptions() const { return m_caught; }
    const QString &LastCaught() const { return m_lastCaught; }

private:
    int m_caught = 0;
    QString m_lastCaught;
};

} // namespace qarna
