#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class QSpinBox;

namespace qarna {

class TFrmZZMain;

// Loom parameters: sizes of weave and draft, and an optional fill with a basic weave.
class TFrmZZFrame : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmZZFrame(TFrmZZMain &editor);
    QSpinBox *egx;
    QSpinBox *egy;
    QSpinBox *egz;
    QComboBox *CmbWeave;
    QPushButton *BtnOk;
    QPushButton *BtnCancel;
    void OkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TFrmZZMain &m_editor;
};

} // namespace qarna
