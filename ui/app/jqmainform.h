#pragma once

#include <QMainWindow>

class QMenuBar;
class QToolBar;

namespace qarna {

// Base of the workbench windows (fabric design, weave design, yarn design, try-on). Each keeps
// its menus in WorkMenu and its tool bar in ToolBand; the workbench switch merges them into the
// main window while that workbench is current.
class TJqMainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TJqMainForm(QWidget *parent = nullptr);

    QToolBar *ToolBand = nullptr;
    QMenuBar *WorkMenu = nullptr;
    // Whether the user wants the tool bar and status bar shown (视图 → 工具栏, 状态栏); the
    // switch shows them only while this workbench is current and they are wanted.
    bool ToolBandWanted = true;
    bool StatusBarWanted = true;
};

} // namespace qarna
