#pragma once

#include "ui/design/designcallbacks.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRandomGenerator;
class QSpinBox;
class QTimer;

namespace qarna {

// 自动变格: at every tick gives the active design new random warp and/or weft arrangements, so
// that new checks appear one after another. Modeless, made once and reused.
class TFrmAutogezi : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAutogezi(QWidget *parent = nullptr);

    QSpinBox *jingsha;
    QSpinBox *SpinEdit1;
    QCheckBox *CheckBox1; // 经向格型变换
    QCheckBox *CheckBox2; // 纬向格型变换
    QLineEdit *Edit1;     // the arrangement just made, hidden
    QPushButton *Button2; // 开始 / 停止
    QPushButton *Button3; // 退出
    QTimer *Timer1;

    TYarnOrderCallback Callback;
    std::function<void()> AfterTick;
    // The seed of each arrangement made; the clock unless a test fixes it.
    std::function<quint32()> Seed;

    bool Running() const;
    void Tick();
    // A random check arrangement: 3 to 12 groups of 1 to maxCount threads of yarns A to J.
    static QString GenerateArrangement(QRandomGenerator &random, int maxCount);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void toggle();
    void stop();
};

} // namespace qarna
