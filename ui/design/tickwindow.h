#pragma once

#include <QDialog>

#include <functional>

class QPushButton;
class QTimer;

namespace qarna {

// A modeless window that acts on the active design at every tick of its timer: 开始 starts
// and stops it, 退出 stops it and hides the window, closing stops it.
class TTickWindow : public QDialog
{
    Q_OBJECT
public:
    explicit TTickWindow(QWidget *parent = nullptr);

    QPushButton *Button2; // 开始 / 停止
    QPushButton *Button3; // 退出
    QTimer *Timer1;

    bool Running() const;
    virtual void Tick() = 0;
    void Stop();
    // Told when 开始 starts the ticks: the owner binds the run to the design shown.
    std::function<void()> Started;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void toggle();
};

} // namespace qarna
