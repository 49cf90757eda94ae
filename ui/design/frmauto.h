#pragma once

#include "ui/design/designcallbacks.h"
#include "ui/design/tickwindow.h"


#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace qarna {

// 自动配色: at every tick gives the chosen yarns of the active design new colours, at random or
// by a regular step, and has the design drawn again. Modeless, made once and reused.
class TFrmAuto : public TTickWindow
{
    Q_OBJECT
public:
    explicit TFrmAuto(QWidget *parent = nullptr);

    QWidget *Panel1;
    std::array<QCheckBox *, 15> Yarns{};
    QSpinBox *jingsha;
    QRadioButton *Round;
    QRadioButton *order;

    // The colour (0x00BBGGRR) of yarn i and whether the design's arrangements use it.
    std::function<int(int)> YarnColor;
    std::function<bool(int)> YarnInUse;
    std::function<void(const TYarnColorRecord &, int flag)> Callback;
    // Run after every tick: the main window draws the design.
    std::function<void()> AfterTick;
    // The seed of one tick's random colours; the clock unless a test fixes it.
    std::function<quint32()> Seed;

    void Tick() override;
    // The regular step of one colour: each byte goes up by 5, past 255 it wraps as
    // (c + 5) mod 255, so it never becomes 0.
    static int StepColor(int color);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void paintBox(int yarn);
};

} // namespace qarna
