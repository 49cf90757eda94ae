/*
 * Runs a one-second timer whose every timeout calls the subclass's Tick. The start button toggles
 * the timer and calls Started each time it starts, with its caption reading 停止 while running.
 * Stop, the quit button and closing the window all stop the timer and restore the caption to 开始.
 */
#include "ui/design/tickwindow.h"

#include "core/app/interfacetexts.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTimer>

namespace qarna {

TTickWindow::TTickWindow(QWidget *parent) : QDialog(parent)
{
    Button2 = new QPushButton(QStringLiteral("开始(&B)"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("退出(&Q)"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Tick(); });
    connect(Button2, &QPushButton::clicked, this, &TTickWindow::toggle);
    connect(Button3, &QPushButton::clicked, this, [this] {
        Stop();
        hide();
    });
}

bool TTickWindow::Running() const
{
    return Timer1->isActive();
}

void TTickWindow::toggle()
{
    if (Running()) {
        Stop();
        return;
    }
    Button2->setText(Tx(QStringLiteral("停止")));
    Timer1->start();
    // Started is optional and is called after the timer has started.
    if (Started)
        Started();
}

void TTickWindow::Stop()
{
    Timer1->stop();
    Button2->setText(Tx(QStringLiteral("开始")));
}

void TTickWindow::closeEvent(QCloseEvent *event)
{
    Stop();
    QDialog::closeEvent(event);
}

} // namespace qarna
