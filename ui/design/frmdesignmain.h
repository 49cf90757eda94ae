#pragma once

#include <QMainWindow>

class QMdiArea;

namespace qarna {

// The main window: the frame of the workbenches and the fabric design workbench itself.
class TFrmDeSignMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFrmDeSignMain(QWidget *parent = nullptr);

    QMdiArea *mdiArea() const { return m_mdiArea; }

private:
    QMdiArea *m_mdiArea;
};

} // namespace qarna
