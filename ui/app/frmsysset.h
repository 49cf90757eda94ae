#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace qarna {

// 参数设置: the settings the program writes back, on three pages; each page's 确定 saves that page
// only and the dialog stays open.
class TFrmSysSet : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSysSet(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    // 花型设计参数
    QRadioButton *RadioImperial; // 英制, index 0 of RadioGroup1
    QRadioButton *RadioMetric;   // 公制, index 1
    QButtonGroup *RadioGroup1;
    QPushButton *Button4;
    // 工艺参数设置
    QLineEdit *EditCompany;
    QCheckBox *checkAutoWMY;
    QCheckBox *checkAutoJC;
    QCheckBox *checkAutoZuzhi;
    QComboBox *CmbPrintTemplate;
    QPushButton *Button3;
    // 屏幕分辨率校对
    QLabel *Image1;
    QSpinBox *edtPixelsX;
    QSpinBox *edtPixelsY;
    QLineEdit *Editx;
    QLineEdit *Edity;
    QPushButton *Button2; // 计算分辨率↓
    QPushButton *Button1;

    void Button2Click();

protected:
    void showEvent(QShowEvent *event) override;
};

// 300 × 25.4: the calibration block is 300 pixels on each side. Halves round to even.
int PixelsPerInchFromMillimetres(double millimetres);

} // namespace qarna
