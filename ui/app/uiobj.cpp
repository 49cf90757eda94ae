/*
 * Keeps the workbench switch: a list of named forms with the main window as entry 0, only one of
 * which is shown at a time. The Show methods look up a workbench, build it on first use through
 * its create callback, store its code in a process-wide variable and call Activate. Activate moves
 * the chosen form into the panel, merges its menus and tool bar into the main window, hides and
 * unmerges the others, and swaps the frame's caption. Add only appends, so entry indices and
 * m_current stay aligned.
 */
#include "ui/app/uiobj.h"

#include "ui/app/jqmainform.h"

#include <QLayout>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace qarna {

namespace {

// A function-local static that starts at fabric design, which is what entry 0 shows.
int &currentWorkbench()
{
    static int code = wbFabricDesign;
    return code;
}

// Repainting of the main window stays off while a switch rearranges it, also when it fails.
class RepaintLock
{
public:
    explicit RepaintLock(QWidget *widget) : m_widget(widget) { m_widget->setUpdatesEnabled(false); }
    ~RepaintLock() { m_widget->setUpdatesEnabled(true); }

private:
    QWidget *m_widget;
};

} // namespace

int CurrentWorkbench()
{
    return currentWorkbench();
}

void SetCurrentWorkbench(int code)
{
    currentWorkbench() = code;
}

TUIObj::TUIObj(TJqMainForm *mainWindow, QWidget *fabricArea, QWidget *panel,
               QStatusBar *statusBar)
    : m_main(mainWindow), m_fabricArea(fabricArea), m_panel(panel), m_statusBar(statusBar)
{
    // Entry 0 is always the main window; Activate treats index 0 as fabric design and never
    // reparents or hides it.
    m_entries.append({QStringLiteral("FrmDeSignMain"), mainWindow});
}

void TUIObj::Add(const QString &name, TJqMainForm *window)
{
    // A name already present is ignored, so the first window registered under it stays.
    if (Find(name))
        return;
    m_entries.append({name, window});
    // The frame's caption names what the current workbench works on (the weave's name, say).
    QObject::connect(window, &QWidget::windowTitleChanged, m_main,
                     [this, window](const QString &t) {
                         // The caption is passed through only while this window is the current
                         // entry other than the main one.
                         if (m_current > 0 && m_entries[m_current].window == window)
                             m_main->setWindowTitle(t);
                     });
}

TJqMainForm *TUIObj::Find(const QString &name) const
{
    for (const Entry &entry : m_entries)
        if (entry.name == name)
            return entry.window;
    return nullptr;
}

QStringList TUIObj::Names() const
{
    QStringList names;
    for (const Entry &entry : m_entries)
        names << entry.name;
    return names;
}

void TUIObj::merge(TJqMainForm *window)
{
    // Each action of WorkMenu is inserted before MenuAnchor, or appended when the anchor is null;
    // the contains check stops repeated activations from adding it twice.
    if (window->WorkMenu)
        for (QAction *menu : window->WorkMenu->actions())
            if (!m_main->menuBar()->actions().contains(menu))
                m_main->menuBar()->insertAction(MenuAnchor, menu);
    // The tool bar moves into the main window once; after that, Activate only changes its
    // visibility.
    if (window->ToolBand && window->ToolBand->parentWidget() != m_main) {
        m_main->addToolBar(Qt::TopToolBarArea, window->ToolBand);
        window->ToolBand->setMovable(false);
    }
}

void TUIObj::unmerge(TJqMainForm *window)
{
    // Tool bars are left in place here; Activate hides them instead.
    if (window->WorkMenu)
        for (QAction *menu : window->WorkMenu->actions())
            m_main->menuBar()->removeAction(menu);
}

void TUIObj::Activate(const QString &name)
{
    // If several entries share the name, the last one wins. Entries whose window was destroyed (a
    // null QPointer) are skipped, and an unknown name changes nothing.
    qsizetype chosen = -1;
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == name && m_entries[i].window)
            chosen = i;
    if (chosen < 0)
        return;

    RepaintLock lock(m_main);
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        TJqMainForm *window = m_entries[i].window;
        if (!window)
            continue;
        if (i > 0 && i != chosen) {
            unmerge(window);
            window->hide();
        }
        if (i > 0 && i == chosen) {
            // On its first activation the form becomes a plain child widget in the panel's layout.
            if (window->parentWidget() != m_panel) {
                window->setParent(m_panel, Qt::Widget);
                m_panel->layout()->addWidget(window);
            }
            merge(window);
            window->show();
        }
        // A tool bar shows only for the chosen entry, and only while its ToolBandWanted flag is
        // set.
        if (window->ToolBand)
            window->ToolBand->setVisible(i == chosen && window->ToolBandWanted);
    }
    for (QAction *menu : std::as_const(FabricMenus))
        menu->setVisible(chosen == 0);
    // The frame's own caption is saved only when leaving fabric design, so moving between two
    // other workbenches keeps the original.
    if (m_current == 0 && chosen != 0) {
        m_mainTitle = m_main->windowTitle();
        if (FabricDesignLeft)
            FabricDesignLeft();
    }
    if (chosen != 0)
        m_main->setWindowTitle(m_entries[chosen].window->windowTitle());
    else if (m_current != 0)
        m_main->setWindowTitle(m_mainTitle);
    // A workbench's unsaved-changes mark shows in the frame's title while it is current.
    m_main->setWindowModified(chosen != 0 && m_entries[chosen].window->isWindowModified());
    m_current = chosen;
    m_panel->setVisible(chosen != 0);
    m_fabricArea->setVisible(chosen == 0);
    m_statusBar->setVisible(chosen == 0 && m_main->StatusBarWanted);
}

void TUIObj::showWorkbench(const QString &name, int code, Workbench &workbench)
{
    // Without a create callback, or when the callback returns null, nothing changes, including the
    // current workbench code.
    TJqMainForm *window = Find(name);
    if (!window) {
        if (!workbench.create)
            return;
        window = workbench.create();
        if (!window)
            return;
        Add(name, window);
    }
    // Set before Activate, so FabricDesignLeft, which runs inside Activate, already sees the new
    // workbench.
    SetCurrentWorkbench(code);
    Activate(name);
    window->show();
    if (workbench.shown)
        workbench.shown(window);
}

void TUIObj::ShowYarnDesign()
{
    showWorkbench(QStringLiteral("FrmYarnDesignMain"), wbYarnDesign, YarnDesign);
}

void TUIObj::ShowWeaveDesign()
{
    showWorkbench(QStringLiteral("FrmZZMain"), wbWeaveDesign, WeaveDesign);
}

void TUIObj::ShowTryOn()
{
    showWorkbench(QStringLiteral("frmshiyi_main"), wbTryOn, TryOn);
}

void TUIObj::ShowFabricDesign()
{
    SetCurrentWorkbench(wbFabricDesign);
    Activate(QStringLiteral("FrmDeSignMain"));
    if (FabricDesignShown)
        FabricDesignShown();
}

TInterface::TInterface(TJqMainForm *mainWindow, QWidget *fabricArea, QWidget *panel,
                       QStatusBar *statusBar)
    : m_uiObj(mainWindow, fabricArea, panel, statusBar)
{
}

} // namespace qarna
