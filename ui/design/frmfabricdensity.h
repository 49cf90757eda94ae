#pragma once

#include "ui/design/designcallbacks.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace qarna {

// 设置经纬密度: the warp and weft density of the active design, per 10 cm or per inch. The
// result always goes back per 10 cm; a value the user did not edit goes back exactly as it
// came, whatever unit it was shown in.
class TFrmFabricdensity : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmFabricdensity(QWidget *parent = nullptr);

    // The densities per 10 cm the dialog opens with.
    void SetDensities(int warp, int weft);

    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QSpinBox *edit3;
    QSpinBox *edit4;
    QLabel *Label1;
    QLabel *Label3;
    QPushButton *Button1;
    QPushButton *Button2;

    std::function<void(const TDensityRecord &, int flag)> Callback;

    // The unit the fields show: 0 per 10 cm, 1 per inch.
    static int UnitFlag;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPer10Cm();
    void showPerInch();
    void setShown(int field, int value);
    void confirm();

    std::array<QSpinBox *, 2> m_fields{};
    std::array<int, 2> m_stored{270, 270};
    std::array<bool, 2> m_edited{};
    bool m_converting = false;
};

} // namespace qarna
