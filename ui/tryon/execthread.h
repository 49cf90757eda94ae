#pragma once

#include <QPointer>
#include <QThread>

#include <functional>

class QProgressBar;

namespace qarna {

// The thread a dressing is sequenced from. It only waits: every step it asks for (the job, the
// progress steps, the centring) runs on the GUI thread, and it never touches a widget or a
// picture itself. It deletes itself once finished.
class TUIThread : public QThread
{
    Q_OBJECT
public:
    TUIThread(QProgressBar *progress, QObject *guiObject);

    // Called on the GUI thread after each step, when set.
    std::function<void()> StepCallback;

protected:
    // Runs fn on the GUI thread and waits for it.
    void onGui(const std::function<void()> &fn);
    // Advances the progress bar by n (on the GUI thread).
    void Step(int n);

    QPointer<QProgressBar> m_progress;
    QPointer<QObject> m_gui;
};

// Runs the job on the GUI thread; when it succeeds, steps the progress bar to the end and then
// runs Centre there too. A job that fails ends the thread at once.
class TExecThread : public TUIThread
{
    Q_OBJECT
public:
    TExecThread(QProgressBar *progress, QObject *guiObject, std::function<bool()> job,
                std::function<void()> centre);

protected:
    void run() override;

private:
    std::function<bool()> m_job;
    std::function<void()> m_centre;
};

} // namespace qarna
