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
};

} // namespace qarna
