#pragma once

#include "core/fabric/fabricprint.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace qarna {

// 打印设置: where on the page a design is printed (mm), its size, centring and scale 100:n.
class TfrmOrvellePrSetDlgEx : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmOrvellePrSetDlgEx(QWidget *parent = nullptr);

    QSpinBox *Top1;
    QSpinBox *Left1;
    QCheckBox *CBCenter;
    QCheckBox *CBCaption = nullptr;
    QCheckBox *CBRealistic;
    QSpinBox *SpWidth;
    QSpinBox *SpHight;
    QSpinBox *spBlc;
    QPushButton *bPrinterSetupDialog;
    QPushButton *Button1;
    QPushButton *Button2;

    // Shows the settings (cm) as whole millimetres; centring and scale keep the dialog's own
    // last state.
    void Load(const TPageSettings &settings);
    // The settings as the dialog shows them.
    TPageSettings Settings() const;
    // Centres the size on an A4 portrait page (210 × 297 mm), truncating toward zero.
    void Centre();
};

// EditPrintArea: edits settings in the dialog; false (and settings unchanged) when cancelled.
bool EditPrintArea(QWidget *parent, TPageSettings &settings);

} // namespace qarna
