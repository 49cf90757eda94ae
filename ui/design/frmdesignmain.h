#pragma once

#include "ui/app/jqmainform.h"

#include <QHash>

#include <memory>

class QAction;
class QActionGroup;
class QMdiArea;
class QMenu;
class QStatusBar;
class QLabel;

namespace qarna {

class TInterface;

// The main window: the frame of the workbenches and the fabric design workbench itself. Every
// fabric being designed lives in its own design instance inside the MDI area.
class TFrmDeSignMain : public TJqMainForm
{
    Q_OBJECT
public:
    explicit TFrmDeSignMain(QWidget *parent = nullptr);
    ~TFrmDeSignMain() override;

    QMdiArea *mdiArea() const { return m_mdiArea; }
    TInterface &Workbenches() { return *m_workbenches; }
    // The named command of the menus and tool bar, or null.
    QAction *command(const QString &name) const { return m_actions.value(name); }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormFirstShow();
    void buildMenus();
    QMenu *addMenu(const QString &name, const QString &caption);
    QAction *addCommand(QMenu *menu, const QString &name, const QString &caption,
                        const QKeySequence &shortcut = {}, bool toolButton = false);
    void connectCommands();
    void applySystemType(int systemType);
    void showAbout();
    void tileSubWindows(Qt::Orientation orientation);

    QMdiArea *m_mdiArea;
    QWidget *m_panel1;
    QStatusBar *m_statusBar1;
    QHash<QString, QAction *> m_actions;
    QActionGroup *m_switchGroup = nullptr;
    std::unique_ptr<TInterface> m_workbenches;
    bool m_firstShow = true;
};

} // namespace qarna
