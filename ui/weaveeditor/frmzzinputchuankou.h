#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace qarna {

// Digital reed entry: a uniform dent size or a reed code.
class TFrmZZInputChuanKou : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmZZInputChuanKou(QWidget *parent = nullptr);
    QSpinBox *egx;
    QPushButton *BtnApply;
    QLineEdit *EdtNoKou;
    QPushButton *BtnOk;
    QPushButton *BtnClose;
    std::function<void(const QString &)> OnApply;
    std::function<void(const QString &)> OnConfirm;
    void SetText(const QString &text);
};

} // namespace qarna
