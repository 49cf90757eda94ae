/*
 * Sequences a job from a worker thread while running every piece of it on the GUI thread through
 * blocking queued calls, so the worker itself only waits. run() does the job, then a full progress
 * step, then the centring; the last two happen only if the job returns true.
 */
#include "ui/tryon/execthread.h"

#include <QMetaObject>
#include <QProgressBar>

namespace qarna {

TUIThread::TUIThread(QProgressBar *progress, QObject *guiObject)
    : m_progress(progress), m_gui(guiObject)
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TUIThread::onGui(const std::function<void()> &fn)
{
    // The GUI object lives as long as the workbench; a workbench closed meanwhile ends the
    // sequence quietly.
    QObject *gui = m_gui.data();
    if (!gui)
        return;
    // Blocks until fn has finished on the GUI thread. This must be called from the worker thread;
    // called from the GUI thread, it would deadlock.
    QMetaObject::invokeMethod(gui, fn, Qt::BlockingQueuedConnection);
}

void TUIThread::Step(int n)
{
    onGui([this, n] {
        if (m_progress) {
            // Clamped at the bar's maximum: value 40 with maximum 100 and a step of 100 becomes
            // 100.
            m_progress->setValue(std::min(m_progress->maximum(), m_progress->value() + n));
            m_progress->repaint();
        }
        if (StepCallback)
            StepCallback();
    });
}

TExecThread::TExecThread(QProgressBar *progress, QObject *guiObject, std::function<bool()> job,
                         std::function<void()> centre)
    : TUIThread(progress, guiObject), m_job(std::move(job)), m_centre(std::move(centre))
{
}

void TExecThread::run()
{
    bool done = false;
    // done is written on the GUI thread and read here only after the blocking call has returned.
    onGui([this, &done] { done = m_job(); });
    if (!done)
        return;
    Step(100);
    onGui(m_centre);
}

} // namespace qarna
