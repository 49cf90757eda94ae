#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QStatusBar;
class QWidget;

namespace qarna {

class TJqMainForm;

// Which workbench is current; read by the main window to keep fabric commands inert elsewhere.
enum TWorkbenchCode { wbYarnDesign = 0, wbWeaveDesign = 1, wbFabricDesign = 2, wbTryOn = 4 };
int CurrentWorkbench();
void SetCurrentWorkbench(int code);

// The workbench switch: the main window first, the other workbenches added when first opened.
// Only one workbench is visible at a time; its menus and tool bar join the main window's.
class TUIObj
{
public:
    // panel receives the other workbenches; fabricArea (the design instances) gives way to it.
    TUIObj(TJqMainForm *mainWindow, QWidget *fabricArea, QWidget *panel, QStatusBar *statusBar);

    void Add(const QString &name, TJqMainForm *window);
    TJqMainForm *Find(const QString &name) const;
    QStringList Names() const;
    void Activate(const QString &name);

    void ShowYarnDesign();
    void ShowWeaveDesign();
    void ShowFabricDesign();
    void ShowTryOn();

    // How each workbench window is made on first use and what happens once it shows; the
    // workbenches register these as they exist.
    struct Workbench
    {
        std::function<TJqMainForm *()> create;
        std::function<void(TJqMainForm *)> shown;
    };
    Workbench YarnDesign;
    Workbench WeaveDesign;
    Workbench TryOn;
    // Run after switching back to fabric design (take over the weave, render again).
    std::function<void()> FabricDesignShown;
    // Run when another workbench takes the place of fabric design (its tool windows hide).
    std::function<void()> FabricDesignLeft;
    // Menus of the main window that a workbench's own menus replace while it is current, and
    // the main menu before which a workbench's menus are placed.
    QList<QAction *> FabricMenus;
    QAction *MenuAnchor = nullptr;

private:
    void showWorkbench(const QString &name, int code, Workbench &workbench);
    void merge(TJqMainForm *window);
    void unmerge(TJqMainForm *window);

    struct Entry
    {
        QString name;
        QPointer<TJqMainForm> window;
    };
    TJqMainForm *m_main;
    QWidget *m_fabricArea;
    QWidget *m_panel;
    QStatusBar *m_statusBar;
    QList<Entry> m_entries;
    // The entry shown now, and the main window's own caption while another one lends its own.
    qsizetype m_current = 0;
    QString m_mainTitle;
};

// Owns the switch and forwards the four workbench commands to it.
class TInterface
{
public:
    TInterface(TJqMainForm *mainWindow, QWidget *fabricArea, QWidget *panel,
               QStatusBar *statusBar);

    TUIObj &UIObj() { return m_uiObj; }
    void ShowYarnDesign() { m_uiObj.ShowYarnDesign(); }
    void ShowWeaveDesign() { m_uiObj.ShowWeaveDesign(); }
    void ShowFabricDesign() { m_uiObj.ShowFabricDesign(); }
    void ShowTryOn() { m_uiObj.ShowTryOn(); }

private:
    TUIObj m_uiObj;
};

} // namespace qarna
