#pragma once

#include "ui/design/designcallbacks.h"
#include "ui/design/tickwindow.h"


#include <functional>

class QCheckBox;
class QLineEdit;
class QRandomGenerator;
class QSpinBox;

namespace qarna {

// 自动变格: at every tick gives the active design new random warp and/or weft arrangements, so
// that new checks appear one after another. Modeless, made once and reused.
class TFrmAutogezi : public TTickWindow
{
    Q_OBJECT
public:
    explicit TFrmAutogezi(QWidget *parent = nullptr);

    QSpinBox *jingsha;
    QSpinBox *SpinEdit1;
    QCheckBox *CheckBox1; // 经向格型变换
    QCheckBox *CheckBox2; // 纬向格型变换
    QLineEdit *Edit1;     // the arrangement just made, hidden

    TYarnOrderCallback Callback;
    std::function<void()> AfterTick;
    // The seed of each arrangement made; the clock unless a test fixes it.
    std::function<quint32()> Seed;

    void Tick() override;
    // A random check arrangement: 3 to 12 groups of 1 to maxCount threads of yarns A to J.
    static QString GenerateArrangement(QRandomGenerator &random, int maxCount);
};

} // namespace qarna
