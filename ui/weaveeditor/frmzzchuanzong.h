#pragma once

#include <QDialog>

class QPushButton;
class QSpinBox;

namespace qarna {

class TFrmZZMain;

// The number of shafts; the lifting plan gets as many columns.
class TFrmZZChuanZong : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmZZChuanZong(TFrmZZMain &editor);
    QSpinBox *egx;
    QPushButton *BtnOk;
    QPushButton *BtnCancel;
    void OkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TFrmZZMain &m_editor;
};

} // namespace qarna
