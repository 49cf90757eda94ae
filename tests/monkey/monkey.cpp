/*
 * Drives the real application windows through a seeded random walk of simulated user input and
 * checks what a user relies on between steps. Run queues the first step and enters the event loop.
 * Each step checks the invariants and the budget, queues the next step before acting, then acts in
 * the open popup, the open modal dialog or the top-level windows. The next step can therefore fire
 * inside any event loop the action opens. m_acting, m_actingModal and m_actingPopup let a step see
 * that it is still inside a busy action. finish schedules closeEverything, which dismisses what is
 * open, closes the main window with prompts answered, and exits with 0, or 1 after any failure.
 */
#include "monkey.h"

#include "core/app/app.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/fabricdesign.h"
#include "core/fabric/fabricfile.h"
#include "ui/app/language.h"
#include "ui/app/qarnaapplication.h"
#include "ui/app/uiobj.h"
#include "ui/design/frmafabric.h"
#include "ui/design/frmdesignmain.h"
#include "ui/widgets/prompts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSqlQuery>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>

namespace qarna {

namespace {

// Commands a walk leaves alone: quitting ends the walk itself (the walk quits at its end).
const QStringList kSparedCommands = {QStringLiteral("FileExit")};

// Where the pointer does the work: the pictures and grids, not the frames around them.
bool isCanvas(const QWidget *widget)
{
    // Matched against the most derived class name from the meta-object, so a subclass with its own
    // meta-object does not count as a canvas unless it is listed too.
    static const QStringList classes = {
        QStringLiteral("qarna::TWeaveShow"),   QStringLiteral("qarna::TYarnPosView"),
        QStringLiteral("qarna::TShowJOrder"),  QStringLiteral("qarna::TSampleGrid"),
        QStringLiteral("qarna::TOBZoom"),      QStringLiteral("qarna::TYarnOrderStrip"),
    };
    if (classes.contains(QLatin1String(widget->metaObject()->className())))
        return true;
    // The fabric picture, the try-on photograph and other large pictures are labels.
    const auto *label = qobject_cast<const QLabel *>(widget);
    // A label counts only with a non-null pixmap of at least 64 by 64 pixels; a 32 by 32 icon
    // label is left to useWidgetOf.
    return label && !label->pixmap().isNull() && widget->width() >= 64 && widget->height() >= 64;
}

// Menus are left out because open popups are handled by actInPopup, not picked as windows.
QList<QWidget *> visibleTopLevels()
{
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && !qobject_cast<QMenu *>(widget) && widget->isWindow())
            windows << widget;
    // The application keeps its windows in a hash: a seed walks the same way only in an order
    // of its own.
    std::stable_sort(windows.begin(), windows.end(), [](const QWidget *a, const QWidget *b) {
        // The newline between the fields keeps keys apart that would otherwise join to the same
        // text, e.g. name "A" with title "BC" against name "AB" with title "C"; windows with equal
        // keys keep the order topLevelWidgets gave.
        const auto key = [](const QWidget *w) {
            return QString::fromLatin1(w->metaObject()->className()) + u'\n' + w->objectName() + u'\n'
                + w->windowTitle();
        };
        return key(a) < key(b);
    });
    return windows;
}

// The visible, enabled widgets of a window that a user can reach with the pointer.
QList<QWidget *> reachableWidgets(QWidget *window)
{
    QList<QWidget *> widgets;
    // findChildren searches all descendants, so the window() test drops widgets that belong to a
    // nested window such as a child dialog. That dialog is visited as its own top level. The size
    // test keeps pointIn away from zero-sized ranges.
    for (QWidget *widget : window->findChildren<QWidget *>())
        if (widget->isVisible() && widget->isEnabled() && widget->window() == window
            && widget->width() > 2 && widget->height() > 2)
            widgets << widget;
    return widgets;
}

QString describe(const QWidget *widget)
{
    // Text used only in the action log, e.g. "QPushButton#ok "OK" in QDialog", with the namespace
    // prefix removed.
    QString name = QString::fromLatin1(widget->metaObject()->className()).remove(QStringLiteral("qarna::"));
    if (!widget->objectName().isEmpty())
        name += u'#' + widget->objectName();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && !button->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(button->text());
    if (widget->window() != widget)
        name += QStringLiteral(" in ") + QString::fromLatin1(widget->window()->metaObject()->className())
                                            .remove(QStringLiteral("qarna::"));
    return name;
}

// Whether a user can reach the command: a button of it is on screen, or it is in a menu reached
// from a shown menu bar. (Popup menus are reached by the clicks that open them.)
bool reachable(const QAction *action, int depth = 0)
{
    // The depth limit bounds the climb from submenu to parent menu, so a cycle of menus cannot
    // recurse without end.
    if (!action->isVisible() || depth > 6)
        return false;
    // A menu is tested before the widget case because a QMenu is also a QWidget and is hidden
    // while closed. Its action counts only if the menu's own action is reachable, up to a visible
    // menu bar.
    for (QObject *object : action->associatedObjects()) {
        if (const auto *menu = qobject_cast<const QMenu *>(object)) {
            if (reachable(menu->menuAction(), depth + 1))
                return true;
        } else if (const auto *widget = qobject_cast<const QWidget *>(object); widget && widget->isVisible()) {
            return true;
        }
    }
    return false;
}

// The enabled commands of a window a user can reach, by name.
QList<QAction *> commandsOf(QWidget *window)
{
    QList<QAction *> commands;
    // Only named actions are kept, so the log can name each command. Actions that open submenus
    // and spared commands are skipped.
    for (QAction *action : window->findChildren<QAction *>())
        if (!action->objectName().isEmpty() && action->isEnabled() && !action->isSeparator()
            && !action->menu() && !kSparedCommands.contains(action->objectName()) && reachable(action))
            commands << action;
    return commands;
}

} // namespace

// The generator is seeded from the options, so the same seed replays the same picks when the
// program starts in the same state. Any old action log is removed, so note's appends start a new
// file.
TMonkey::TMonkey(TQarnaApplication &application, TFrmDeSignMain &main, TMonkeyOptions options)
    : m_application(application), m_main(main), m_options(std::move(options)),
      m_random(m_options.Seed)
{
    if (!m_options.ActionLog.isEmpty())
        QFile::remove(m_options.ActionLog);
}

TMonkey::~TMonkey() = default;

// The exception count is taken as the baseline that checkInvariants compares against. The value
// returned is the code closeEverything passes to QApplication::exit.
int TMonkey::Run()
{
    m_caughtBefore = m_application.CaughtExceptions();
    m_clock.start();
    QTimer::singleShot(0, this, [this] { step(); });
    return QApplication::exec();
}

// The step cap always applies; the time cap only when Seconds is positive. E.g. Seconds 30 ends
// the walk once 30000 ms have passed, computed in 64 bits.
bool TMonkey::budgetSpent() const
{
    return m_step >= m_options.Steps
        || (m_options.Seconds > 0 && m_clock.elapsed() >= qint64(m_options.Seconds) * 1000);
}

// One step at a time, each scheduled before the action runs: an action that opens a dialog or a
// menu runs its own event loop, and the next step then acts inside it, as a user would answer.
// While an action is still busy without a new dialog (a long drawing that lets events through),
// the walk waits, as a user's input would.
void TMonkey::step()
{
    // Steps queued before finish still fire and must do nothing.
    if (m_finished)
        return;
    QWidget *modal = QApplication::activeModalWidget();
    QWidget *popup = QApplication::activePopupWidget();
    // Still inside an action, with the same dialog and menu as when it began: the action has
    // opened nothing new, so the step polls again in 5 ms without using up a step.
    if (m_acting > 0 && modal == m_actingModal && popup == m_actingPopup) {
        QTimer::singleShot(5, this, [this] { step(); });
        return;
    }
    // Invariants are checked before each action, so the log ends with the action after which one
    // broke.
    if (!checkInvariants() || budgetSpent()) {
        finish();
        return;
    }
    ++m_step;
    if (m_heartbeat)
        m_heartbeat(m_step);
    // Queued before acting: an action that opens a dialog blocks in that dialog's event loop, and
    // this queued step then fires inside it.
    QTimer::singleShot(0, this, [this] { step(); });
    // Steps nest when an action's event loop runs the next step, so the outer context is kept and
    // put back when the inner action returns. The QPointers read null once their widget is
    // destroyed.
    const QPointer<QWidget> outerModal = m_actingModal;
    const QPointer<QWidget> outerPopup = m_actingPopup;
    m_actingModal = modal;
    m_actingPopup = popup;
    ++m_acting;
    // A popup wins over a modal dialog because it is the one taking input. If the popup is not a
    // QMenu, the cast gives null, which actInPopup handles.
    if (popup)
        actInPopup(qobject_cast<QMenu *>(popup));
    else if (modal)
        actInModal(modal);
    else
        act();
    --m_acting;
    m_actingModal = outerModal;
    m_actingPopup = outerPopup;
}

void TMonkey::note(const QString &action)
{
    // Each line carries the step number, e.g. "12 command FileSave", so a replay can match log
    // lines to steps.
    const QString line = QStringLiteral("%1 %2").arg(m_step).arg(action);
    m_actions << line;
    if (m_options.Verbose)
        std::fprintf(stderr, "%s\n", qPrintable(line));
    // The log is opened and closed for every line, so what was written stays on disk if the walk
    // dies mid-step.
    if (!m_options.ActionLog.isEmpty()) {
        QFile log(m_options.ActionLog);
        if (log.open(QIODevice::Append | QIODevice::Text))
            log.write(line.toUtf8() + '\n');
    }
}

void TMonkey::fail(const QString &why)
{
    // Only the first failure is kept; later ones, often consequences of it, are dropped.
    if (m_failure.isEmpty())
        m_failure = QStringLiteral("step %1: %2").arg(m_step).arg(why);
}

// --- what a user relies on --------------------------------------------------------------------

bool TMonkey::checkInvariants()
{
    // Any exception caught by the application since Run began breaks the walk.
    if (m_application.CaughtExceptions() != m_caughtBefore) {
        fail(QStringLiteral("an exception reached the event loop: ") + m_application.LastCaught());
        return false;
    }
    if (!m_main.isVisible() || m_main.isMinimized()) {
        fail(QStringLiteral("the main window is not shown"));
        return false;
    }
    // The walk fails when the frame lies wholly outside the virtual desktop; partly visible still
    // passes.
    if (const QScreen *screen = m_main.screen();
        screen && !screen->virtualGeometry().intersects(m_main.frameGeometry())) {
        fail(QStringLiteral("the main window is off the screen"));
        return false;
    }
    // A design that reports a drawing problem fails the walk; no active design passes.
    if (TFrmAFabric *active = m_main.ActiveInstance()) {
        const QString problem = active->Document().DrawProblem();
        if (!problem.isEmpty()) {
            fail(QStringLiteral("the active design does not draw: ") + problem);
            return false;
        }
    }
    // The max guards the modulo against zero or negative settings. With 20, the check runs when
    // m_step is 0, 20, 40 and so on, but only when no dialog or menu is up, since those may be
    // mid-edit.
    if (m_step % std::max(1, m_options.RoundTripEvery) == 0 && !QApplication::activeModalWidget() && !QApplication::activePopupWidget()
        && !roundTripHolds())
        return false;
    return true;
}

// What the window shows is what a save keeps: the active design written as a fabric file and
// read back draws the picture the window shows.
bool TMonkey::roundTripHolds()
{
    // Designs the check cannot compare pass: no active design, another workbench, no picture, an
    // effected picture, or a picture kind other than face or back.
    TFrmAFabric *active = m_main.ActiveInstance();
    if (!active || CurrentWorkbench() != wbFabricDesign || active->Picture.isNull() || active->PictureEffected
        || (active->PictureKind != pkFace && active->PictureKind != pkBack))
        return true;
    try {
        // The design is converted through the live database query when connected, otherwise
        // through an unconnected query.
        QSqlQuery none;
        const TFabricDocument document = App && App->IsConnected() ? active->Design().ToDocument(App->Q)
                                                                   : active->Design().ToDocument(none);
        TFabricDesign reloaded;
        // Written to the file format and read back, the same path a save and a later open take.
        reloaded.LoadDocument(ReadFabricDocument(WriteFabricDocument(document)));
        // The reloaded design draws under the window's view settings, so only the saved content
        // can make the pictures differ.
        reloaded.View.WeftCover = active->FabricView().WeftCover;
        reloaded.View.SingleRepeat = active->FabricView().SingleRepeat;
        QImage picture;
        // Drawn at the shown picture's size; the last argument is 1 for the back and 0 for the
        // face.
        if (!reloaded.View.GetFabricImg(picture, active->Picture.size(), active->PictureKind == pkBack ? 1 : 0)) {
            fail(QStringLiteral("the saved design does not draw"));
            return false;
        }
        const QImage shown = active->Picture;
        // Only the overlap is compared; e.g. a shown 400 by 300 against a drawn 402 by 300
        // compares 400 by 300. Both are converted to one pixel format, so format or alpha alone
        // cannot differ.
        const QRect common(0, 0, std::min(shown.width(), picture.width()),
                           std::min(shown.height(), picture.height()));
        if (shown.copy(common).convertToFormat(QImage::Format_RGB888)
            != picture.copy(common).convertToFormat(QImage::Format_RGB888)) {
            // Both pictures are kept beside the walk for whoever replays it.
            shown.save(QStringLiteral("monkey-shown.png"));
            // The files go to the working directory under fixed names, replacing those from an
            // earlier mismatch.
            picture.save(QStringLiteral("monkey-saved.png"));
            QFile saved(QStringLiteral("monkey-saved.fab"));
            if (saved.open(QIODevice::WriteOnly))
                saved.write(WriteFabricDocument(document));
            fail(QStringLiteral("the saved design \"%1\" (%2 x %3 picture of kind %4) draws another picture than "
                                "the window shows (monkey-shown.png, monkey-saved.png, monkey-saved.fab)")
                     .arg(active->windowTitle())
                     .arg(shown.width())
                     .arg(shown.height())
                     .arg(int(active->PictureKind)));
            return false;
        }
    } catch (const std::exception &e) {
        // A write or read that throws is reported as a failure rather than left to reach the event
        // loop.
        fail(QStringLiteral("the design cannot be saved and read back: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// --- the end of a walk ------------------------------------------------------------------------

void TMonkey::finish()
{
    // Idempotent; closing is queued, not run here, because finish may be called from a step nested
    // inside an action's event loop.
    if (m_finished)
        return;
    m_finished = true;
    QTimer::singleShot(0, this, [this] { closeEverything(); });
}

// Dialogs and menus are answered with their way out until the walk is back at the top; then the
// program is closed as a user closes it, letting every unsaved design go.
void TMonkey::closeEverything()
{
    // The heartbeat gets negative numbers while closing: at step 150 it gets -152. m_step grows on
    // each retry, so each pass reports a new number.
    if (m_heartbeat)
        m_heartbeat(-2 - m_step++);
    // Up to 20 dismissals per pass: popups closed, dialogs rejected, other modal windows closed.
    for (int tries = 0; tries < 20; ++tries) {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        else if (QWidget *modal = QApplication::activeModalWidget()) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        } else
            break;
    }
    // A rejected dialog's loop ends only when control unwinds to the action that opened it, so
    // closing retries every 10 ms until no action is running and no modal is up.
    if (m_acting > 0 || QApplication::activeModalWidget()) {
        QTimer::singleShot(10, this, [this] { closeEverything(); });
        return;
    }
    // The answerers capture this local by reference; they are reset before the function returns.
    QStringList asked;
    // Prompts answered without a user: only the quit question gets yes, so a question about
    // keeping work is refused.
    TPrompts::setAnswerer([&asked](const TPrompts::Prompt &prompt) {
        asked << prompt.text;
        // Yes to the quit question itself, no to anything else.
        return prompt.text == LanguageTexts().QuitQuestion;
    });
    TPrompts::setChoiceAnswerer([&asked](const TPrompts::Prompt &prompt) {
        asked << prompt.text;
        // The second answer: 不保存 of a save question (保存 / 不保存 / 取消).
        return prompt.choices.size() >= 2 ? 1 : 0;
    });
    // Designs agree to close only in fabric design, so a user closes the program from there.
    if (QAction *fabricDesign = m_main.findChild<QAction *>(QStringLiteral("SysFabricDesign")))
        fabricDesign->trigger();
    m_main.close();
    // Still visible after close means something refused to close; the prompts it asked are listed.
    if (m_main.isVisible())
        fail(QStringLiteral("the program did not close; it asked: ") + asked.join(QStringLiteral(" | ")));
    TPrompts::setAnswerer({});
    TPrompts::setChoiceAnswerer({});
    // A closed program must leave no files in the autosave folder.
    const QDir autosave(TFrmDeSignMain::AutosaveFolder());
    if (m_main.isHidden() && autosave.exists() && !autosave.entryList(QDir::Files).isEmpty())
        fail(QStringLiteral("closing left autosaved work behind: ") + autosave.entryList(QDir::Files).join(u' '));
    // Exit code 1 when any failure was recorded.
    QApplication::exit(m_failure.isEmpty() ? 0 : 1);
}

// --- actions ----------------------------------------------------------------------------------

void TMonkey::act()
{
    // Weights out of 100: command 24, workbench 6, canvas 22, widget 12, typing 8, key 8, close
    // window 5, close design 3, library fabric 6, save 6.
    const int roll = pick(100);
    if (roll < 24)
        triggerCommand();
    else if (roll < 30)
        switchWorkbench();
    else if (roll < 52)
        pointerOnCanvas();
    else if (roll < 64) {
        const QList<QWidget *> windows = visibleTopLevels();
        // 70% the active window, else any visible one; with no windows, value returns null and
        // useWidgetOf does nothing.
        useWidgetOf(chance(70) ? activeWindow() : windows.value(pick(int(windows.size()))));
    }
    else if (roll < 72)
        typeInto(QApplication::focusWidget());
    else if (roll < 80)
        pressKey(QApplication::focusWidget() ? QApplication::focusWidget() : activeWindow());
    else if (roll < 85)
        closeSomeWindow();
    else if (roll < 88)
        closeDesign();
    else if (roll < 94)
        openLibraryFabric();
    else
        saveDesign();
}

QWidget *TMonkey::activeWindow() const
{
    // Falls back to the main window when no visible window is active.
    QWidget *window = QApplication::activeWindow();
    return window && window->isVisible() ? window : &m_main;
}

void TMonkey::triggerCommand()
{
    QList<QAction *> commands;
    for (QWidget *window : visibleTopLevels())
        commands += commandsOf(window);
    if (commands.isEmpty())
        return;
    // Drawn from the commands of all visible top-level windows together, so windows with more
    // commands are chosen more often.
    QAction *command = commands[pick(int(commands.size()))];
    note(QStringLiteral("command ") + command->objectName());
    command->trigger();
}

void TMonkey::switchWorkbench()
{
    // Fixed workbench actions looked up by object name; a missing or disabled one makes the step
    // do nothing.
    static const QStringList switches = {QStringLiteral("SysFabricDesign"), QStringLiteral("SysWeaveDesign"),
                                         QStringLiteral("SysYarnDesign"), QStringLiteral("SysModule"),
                                         QStringLiteral("SysTechnicDesign")};
    const QString name = switches[pick(int(switches.size()))];
    QAction *action = m_main.findChild<QAction *>(name);
    if (!action || !action->isEnabled())
        return;
    note(QStringLiteral("switch ") + name);
    action->trigger();
}

void TMonkey::pointerOnCanvas()
{
    QList<QWidget *> canvases;
    for (QWidget *window : visibleTopLevels())
        for (QWidget *widget : reachableWidgets(window))
            if (isCanvas(widget))
                canvases << widget;
    if (canvases.isEmpty())
        return;
    // Each visible canvas in any window is equally likely.
    pointerOn(canvases[pick(int(canvases.size()))]);
}

QPoint TMonkey::pointIn(const QWidget *widget)
{
    // Now and then the very edge, where off-by-one faults live.
    const int x = chance(10) ? (chance(50) ? 0 : widget->width() - 1) : pick(widget->width());
    const int y = chance(10) ? (chance(50) ? 0 : widget->height() - 1) : pick(widget->height());
    return {x, y};
}

void TMonkey::pointerOn(QWidget *target)
{
    if (!target)
        return;
    // Repeats weight the draw: left 3 of 5, right and middle 1 each; no modifier half the time,
    // Control, Shift and Alt a sixth each.
    const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::LeftButton, Qt::RightButton,
                                       Qt::MiddleButton};
    const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::NoModifier, Qt::NoModifier,
                                               Qt::ControlModifier, Qt::ShiftModifier, Qt::AltModifier};
    const Qt::MouseButton button = buttons[pick(int(std::size(buttons)))];
    const Qt::KeyboardModifiers modifier = modifiers[pick(int(std::size(modifiers)))];
    const QPoint from = pointIn(target);
    // A click can close or delete the target, so the drag stops moving and releasing once it is
    // gone.
    const QPointer<QWidget> guard = target;
    // Gestures out of 100: click 45, double-click 10, drag 33, wheel 12.
    const int gesture = pick(100);
    if (gesture < 45) {
        note(QStringLiteral("click %1 at %2,%3 on %4").arg(button).arg(from.x()).arg(from.y()).arg(describe(target)));
        QTest::mouseClick(target, button, modifier, from);
    } else if (gesture < 55) {
        note(QStringLiteral("double-click at %1,%2 on %3").arg(from.x()).arg(from.y()).arg(describe(target)));
        QTest::mouseDClick(target, button, modifier, from);
    } else if (gesture < 88) {
        const QPoint to = pointIn(target);
        note(QStringLiteral("drag %1 from %2,%3 to %4,%5 on %6")
                 .arg(button).arg(from.x()).arg(from.y()).arg(to.x()).arg(to.y()).arg(describe(target)));
        QTest::mousePress(target, button, modifier, from);
        // One to four moves along the straight line, e.g. from 0,0 to 40,20 in two moves: 20,10
        // then 40,20.
        const int moves = 1 + pick(4);
        for (int i = 1; i <= moves && guard; ++i)
            QTest::mouseMove(target, from + (to - from) * i / moves);
        if (guard)
            QTest::mouseRelease(target, button, modifier, to);
    } else {
        // One wheel notch, up or down, as a vertical angle delta of 120.
        const int delta = chance(50) ? 120 : -120;
        note(QStringLiteral("wheel %1 at %2,%3 on %4").arg(delta).arg(from.x()).arg(from.y()).arg(describe(target)));
        QWheelEvent wheel(QPointF(from), QPointF(target->mapToGlobal(from)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }
}

QString TMonkey::hostileText()
{
    // Out of 100: 70 pick from this list, 15 give an integer from -50 to 599, 10 give 1 to 20
    // random printable ASCII characters, 5 give a very long text.
    static const QStringList texts = {
        QString(), QStringLiteral(" "), QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("-0"),
        QStringLiteral("1e308"), QStringLiteral("1e-308"), QStringLiteral("nan"), QStringLiteral("inf"),
        QStringLiteral("2147483648"), QStringLiteral("-2147483649"), QStringLiteral("99999999999999999999"),
        QStringLiteral("0x10"), QStringLiteral("3."), QStringLiteral(".5"), QStringLiteral("1,5"),
        QStringLiteral("１２３"), QStringLiteral("1A1B"), QStringLiteral("8A4B2D4B"), QStringLiteral("(2A2B)x3"),
        QStringLiteral("16A16B"), QStringLiteral("1A2B3C4D5E6F7G8H9I10J11K12L13M14N15O"),
        QStringLiteral("0A"), QStringLiteral("A"), QStringLiteral("99999A"), QStringLiteral("1Z"),
        QStringLiteral("3A(2B1C)2"), QStringLiteral("'; DROP TABLE textitle; --"),
        QStringLiteral("\" OR 1=1 --"), QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("\\"),
        QStringLiteral("%_\\%"), QStringLiteral("\x1b[2J"), QStringLiteral("a\r\nb"), QStringLiteral("\t"),
        QStringLiteral("名称 测试"), QStringLiteral("😀🧵"), QStringLiteral("\u202e反向"),
        QStringLiteral("<b>粗</b>"), QStringLiteral("../../../../etc/passwd"), QStringLiteral("/dev/zero"),
        QString(QChar(0)) + QStringLiteral("nul"),
    };
    const int roll = pick(100);
    if (roll < 70)
        return texts[pick(int(texts.size()))];
    if (roll < 85)
        return QString::number(int(m_random.bounded(-50, 600)));
    if (roll < 95) {
        QString text;
        const int length = 1 + pick(20);
        for (int i = 0; i < length; ++i)
            text += QChar(char16_t(32 + pick(95)));
        return text;
    }
    // Either 5000 letters A, or "1A" repeated 2000 times, which is 4000 characters.
    return chance(50) ? QString(5000, u'A') : QStringLiteral("1A").repeated(2000);
}

void TMonkey::typeInto(QWidget *target)
{
    if (!target)
        return;
    const QString text = hostileText();
    const QPointer<QWidget> guard = target;
    // Only printable ASCII can be typed key by key. The empty text passes this test and is typed
    // as no keys.
    const bool typeable = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 32 && c.unicode() < 127; });
    // Pasting replaces the clipboard text, so a later Ctrl+V pastes the walk's text.
    if (text.size() > 64 || !typeable) {
        // Long text, control characters and what an input method gives come in as a paste.
        note(QStringLiteral("paste %1 characters into %2").arg(text.size()).arg(describe(target)));
        QApplication::clipboard()->setText(text);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    } else {
        note(QStringLiteral("type \"%1\" into %2").arg(text, describe(target)));
        // 60% of the time a line edit's text is selected first, so typing replaces it instead of
        // appending.
        if (auto *line = qobject_cast<QLineEdit *>(target); line && chance(60))
            line->selectAll();
        QTest::keyClicks(target, text);
    }
    // Typing or pasting may close the target, so Enter is sent only while it still exists.
    if (guard && chance(40)) {
        note(QStringLiteral("Enter"));
        QTest::keyClick(guard, Qt::Key_Return);
    }
}

void TMonkey::pressKey(QWidget *target)
{
    if (!target)
        return;
    struct TKey
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *name;
    };
    // Ctrl+Z appears twice, so undo is twice as likely as each other key: 2 of 22.
    static const TKey keys[] = {
        {Qt::Key_Return, Qt::NoModifier, "Enter"},        {Qt::Key_Escape, Qt::NoModifier, "Escape"},
        {Qt::Key_Tab, Qt::NoModifier, "Tab"},             {Qt::Key_Delete, Qt::NoModifier, "Delete"},
        {Qt::Key_Backspace, Qt::NoModifier, "Backspace"}, {Qt::Key_Up, Qt::NoModifier, "Up"},
        {Qt::Key_Down, Qt::NoModifier, "Down"},           {Qt::Key_Left, Qt::NoModifier, "Left"},
        {Qt::Key_Right, Qt::NoModifier, "Right"},         {Qt::Key_PageDown, Qt::NoModifier, "PageDown"},
        {Qt::Key_Home, Qt::NoModifier, "Home"},           {Qt::Key_Space, Qt::NoModifier, "Space"},
        {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},       {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
        {Qt::Key_Y, Qt::ControlModifier, "Ctrl+Y"},       {Qt::Key_S, Qt::ControlModifier, "Ctrl+S"},
        {Qt::Key_N, Qt::ControlModifier, "Ctrl+N"},       {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
        {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"},       {Qt::Key_V, Qt::ControlModifier, "Ctrl+V"},
        {Qt::Key_F1, Qt::NoModifier, "F1"},               {Qt::Key_F5, Qt::NoModifier, "F5"},
    };
    const TKey &key = keys[pick(int(std::size(keys)))];
    note(QStringLiteral("key %1 on %2").arg(QLatin1String(key.name), describe(target)));
    QTest::keyClick(target, key.key, key.modifiers);
}

// A widget of the window used as its kind is used: buttons pressed, fields typed into, lists
// and tables clicked, sliders moved, pictures clicked and dragged.
void TMonkey::useWidgetOf(QWidget *window)
{
    if (!window)
        return;
    QList<QWidget *> widgets = reachableWidgets(window);
    if (widgets.isEmpty())
        return;
    // Buttons first now and then, so that dialogs are also left the way their buttons leave them.
    if (chance(30)) {
        QList<QWidget *> buttons;
        for (QWidget *widget : widgets)
            if (qobject_cast<QAbstractButton *>(widget))
                buttons << widget;
        if (!buttons.isEmpty())
            widgets = buttons;
    }
    QWidget *widget = widgets[pick(int(widgets.size()))];
    // A button is clicked at its centre; a non-editable combo with items gets an index set; an
    // editable combo falls to the text branch.
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        note(QStringLiteral("press ") + describe(button));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    } else if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->count() > 0 && !combo->isEditable()) {
        const int index = pick(combo->count());
        note(QStringLiteral("choose %1 in %2").arg(index).arg(describe(combo)));
        combo->setCurrentIndex(index);
    } else if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)
               || qobject_cast<QPlainTextEdit *>(widget) || qobject_cast<QTextEdit *>(widget)
               || qobject_cast<QComboBox *>(widget)) {
        widget->setFocus(Qt::MouseFocusReason);
        typeInto(widget);
    } else if (auto *slider = qobject_cast<QAbstractSlider *>(widget)) {
        // Uniform over the whole range, ends included: minimum 0 and maximum 10 give pick(11), 0
        // to 10.
        const int value = slider->minimum() + pick(slider->maximum() - slider->minimum() + 1);
        note(QStringLiteral("move %1 to %2").arg(describe(slider)).arg(value));
        slider->setValue(value);
    } else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        // An item view takes its mouse input on its viewport, so the pointer goes there.
        pointerOn(view->viewport());
    } else {
        pointerOn(widget);
    }
}

void TMonkey::actInModal(QWidget *modal)
{
    // File dialogs are answered with sandbox paths, and message boxes through their buttons. Other
    // dialogs get Escape, close or a widget.
    if (auto *files = qobject_cast<QFileDialog *>(modal)) {
        answerFileDialog(files);
        return;
    }
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        const QList<QAbstractButton *> buttons = box->buttons();
        // 85% a random button of the box, otherwise the box is closed without an answer.
        if (!buttons.isEmpty() && chance(85)) {
            QAbstractButton *button = buttons[pick(int(buttons.size()))];
            note(QStringLiteral("answer \"%1\" to \"%2\"").arg(button->text(), box->text().left(60)));
            button->click();
        } else {
            note(QStringLiteral("close the message \"%1\"").arg(box->text().left(60)));
            box->close();
        }
        return;
    }
    // Out of 100: Escape 12, close 6, use a widget 82.
    const int roll = pick(100);
    if (roll < 12) {
        note(QStringLiteral("Escape on ") + describe(modal));
        QTest::keyClick(modal, Qt::Key_Escape);
    } else if (roll < 18) {
        note(QStringLiteral("close ") + describe(modal));
        modal->close();
    } else {
        useWidgetOf(modal);
    }
}

void TMonkey::actInPopup(QMenu *menu)
{
    // Filtered like commands, except an item needs no object name here.
    QList<QAction *> items;
    if (menu)
        for (QAction *action : menu->actions())
            if (action->isVisible() && action->isEnabled() && !action->isSeparator() && !action->menu()
                && !kSparedCommands.contains(action->objectName()))
                items << action;
    if (menu && !items.isEmpty() && chance(70)) {
        QAction *item = items[pick(int(items.size()))];
        note(QStringLiteral("menu item \"%1\"").arg(item->text()));
        // The item is clicked where it is drawn, as a user picks it.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        return;
    }
    // When the popup is not a menu, or no item is picked, it gets Escape, and is closed if Escape
    // left it open.
    QWidget *popup = QApplication::activePopupWidget();
    note(QStringLiteral("Escape on the popup ") + describe(popup));
    QTest::keyClick(popup, Qt::Key_Escape);
    if (QApplication::activePopupWidget() == popup)
        popup->close();
}

// File dialogs only ever see the walk's own folder: the files put there (a good fabric, a broken
// weave, ...) to open, or a new name there to save under.
void TMonkey::answerFileDialog(QFileDialog *dialog)
{
    // 35% of file dialogs are cancelled.
    if (chance(35)) {
        note(QStringLiteral("cancel the file dialog \"%1\"").arg(dialog->windowTitle()));
        dialog->reject();
        return;
    }
    const QDir sandbox(m_options.Sandbox);
    QString path;
    // A folder dialog gets the sandbox. An open dialog gets a random sandbox file, or the absent
    // missing.fab when the sandbox is empty. A save dialog gets a new name.
    if (dialog->fileMode() == QFileDialog::Directory) {
        path = sandbox.path();
    } else if (dialog->acceptMode() == QFileDialog::AcceptOpen) {
        const QStringList files = sandbox.entryList(QDir::Files);
        path = files.isEmpty() ? sandbox.filePath(QStringLiteral("missing.fab"))
                               : sandbox.filePath(files[pick(int(files.size()))]);
    } else {
        // The suffix is the dialog's default, else the first extension in the selected filter,
        // e.g. "Fabric (*.fab)" gives fab.
        QString suffix = dialog->defaultSuffix();
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(dialog->selectedNameFilter());
        if (suffix.isEmpty() && match.hasMatch())
            suffix = match.captured(1);
        // The counter gives each save in a walk its own name: saved-1, saved-2 and so on.
        path = sandbox.filePath(QStringLiteral("saved-%1.%2").arg(++m_savedFiles).arg(suffix));
    }
    note(QStringLiteral("choose %1 in the file dialog \"%2\"").arg(QDir(m_options.Sandbox).relativeFilePath(path),
                                                                 dialog->windowTitle()));
    // Both are set, so the dialog ends on the chosen path in the sandbox.
    dialog->setDirectory(sandbox);
    dialog->selectFile(path);
    // As the user's Enter in the file name field accepts it.
    static_cast<QDialog *>(dialog)->accept();
}

void TMonkey::closeSomeWindow()
{
    QList<QWidget *> windows = visibleTopLevels();
    // The main window is never closed this way; its end belongs to closeEverything.
    windows.removeAll(&m_main);
    if (windows.isEmpty())
        return;
    QWidget *window = windows[pick(int(windows.size()))];
    note(QStringLiteral("close window ") + describe(window));
    window->close();
}

void TMonkey::closeDesign()
{
    // A random open design; its nearest enclosing MDI subwindow is closed, as its frame's close
    // button would, else the design itself.
    const QList<TFrmAFabric *> designs = m_main.Instances();
    if (designs.isEmpty())
        return;
    TFrmAFabric *design = designs[pick(int(designs.size()))];
    QWidget *frame = design->parentWidget();
    while (frame && !qobject_cast<QMdiSubWindow *>(frame))
        frame = frame->parentWidget();
    note(QStringLiteral("close design \"%1\"").arg(design->windowTitle()));
    if (frame)
        frame->close();
    else
        design->close();
}

void TMonkey::openLibraryFabric()
{
    // Library fabrics need the database connection; without it the step does nothing.
    if (!App || !App->IsConnected())
        return;
    QList<int> ids;
    QSqlQuery query(App->Connection1);
    // Ordered by id, so the same seed picks the same fabric from the same table. A failed query
    // leaves the list empty and the step does nothing.
    if (query.exec(QStringLiteral("select texid from textitle order by texid")))
        while (query.next())
            ids << query.value(0).toInt();
    if (ids.isEmpty())
        return;
    const int id = ids[pick(int(ids.size()))];
    // A new design when none is open, else half the time.
    const bool inNew = m_main.Instances().isEmpty() || chance(50);
    note(QStringLiteral("open library fabric %1%2").arg(id).arg(inNew ? QStringLiteral(" in a new design") : QString()));
    if (inNew)
        m_main.NewInstance();
    m_main.SetFabricById(id, 0);
}

void TMonkey::saveDesign()
{
    if (!m_main.ActiveInstance())
        return;
    // 30% save as. Both go through the commands, so any file dialog they open is answered by the
    // next step. The action is noted even when the command is missing or disabled.
    const bool asNew = chance(30);
    note(asNew ? QStringLiteral("save the design as new") : QStringLiteral("save the design"));
    if (QAction *command = m_main.findChild<QAction *>(asNew ? QStringLiteral("FileSaveAs") : QStringLiteral("FileSave"));
        command && command->isEnabled())
        command->trigger();
}

} // namespace qarna
