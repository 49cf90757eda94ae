/*
 * Declares the dialog that sets the lifting plan's column count. It keeps a reference to its
 * parent editor, which must outlive it.
 */
#pragma once

#include <QDialog>

class QPushButton;
class QSpinBox;

namespace qarna {

class TFrmZZMain;

// The number of lifting plan columns.
class TFrmZZWenban : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmZZWenban(TFrmZZMain &editor);
    QSpinBox *egX;
    QPushButton *BtnOk;
    QPushButton *BtnCancel;
    void OkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TFrmZZMain &m_editor;
};

} // namespace qarna
