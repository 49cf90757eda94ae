#pragma once

// A random walk through the real windows: from a seed, thousands of user actions (commands,
// workbench switches, clicks and drags, typed and hostile text, answers to every dialog, windows
// closed, library fabrics opened and saved), with the invariants a user relies on checked after
// each one.
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRandomGenerator>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QFileDialog;
class QMenu;
class QWidget;

namespace qarna {

class TFrmDeSignMain;
class TQarnaApplication;

struct TMonkeyOptions
{
    quint32 Seed = 1;
    int Steps = 2000;      // at most this many actions
    int Seconds = 0;       // and for at most this long (0: no limit)
    QString Sandbox;       // the only folder file dialogs are pointed at
    QString ActionLog;     // each action is appended here as it is done (empty: none)
    bool Verbose = false;  // each action is also printed
    int RoundTripEvery = 20; // actions between two save-and-reload checks
};

class TMonkey : public QObject
{
public:
    TMonkey(TQarnaApplication &application, TFrmDeSignMain &main, TMonkeyOptions options);
    ~TMonkey() override;

    // Walks until the step or time budget is spent or an invariant breaks, then closes the
    // program as a user would (every unsaved design let go). Returns the exit code: 0 when
    // every invariant held.
    int Run();

    // Told the number of each step taken, from the thread of the windows.
    void SetHeartbeat(std::function<void(int step)> heartbeat) { m_heartbeat = std::move(heartbeat); }

    const QString &Failure() const { return m_failure; }
    const QStringList &Actions() const { return m_actions; }
    int StepsDone() const { return m_step; }

private:
    void step();
    bool budgetSpent() const;
    void finish();
    void closeEverything();
    bool checkInvariants();
    bool roundTripHolds();
    void fail(const QString &why);
    void note(const QString &action);

    // The kinds of action.
    void act();
    void actInModal(QWidget *modal);
    void actInPopup(QMenu *menu);
    void answerFileDialog(QFileDialog *dialog);
    void triggerCommand();
    void switchWorkbench();
    void pointerOnCanvas();
    void pointerOn(QWidget *target);
    void typeInto(QWidget *target);
    void pressKey(QWidget *target);
    void useWidgetOf(QWidget *window);
    void closeSomeWindow();
    void closeDesign();
    void openLibraryFabric();
    void saveDesign();

    int pick(int count) { return count > 0 ? int(m_random.bounded(quint32(count))) : 0; }
    bool chance(int percent) { return pick(100) < percent; }
    QPoint pointIn(const QWidget *widget);
    QString hostileText();
    QWidget *activeWindow() const;

    TQarnaApplication &m_application;
    TFrmDeSignMain &m_main;
    TMonkeyOptions m_options;
    QRandomGenerator m_random;
    QElapsedTimer m_clock;
    int m_step = 0;
    int m_caughtBefore = 0;
    bool m_finished = false;
    // The action running now and the dialog and menu that were up when it began.
    int m_acting = 0;
    QPointer<QWidget> m_actingModal;
    QPointer<QWidget> m_actingPopup;
    QString m_failure;
    QStringList m_actions;
    int m_savedFiles = 0;
    std::function<void(int)> m_heartbeat;
};

} // namespace qarna
