#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QSpinBox;
class QWidget;

namespace qarna {

// Small builders shared by the weave editor's dialogs.
QSpinBox *makeSpin(QWidget *parent, const char *name, int min, int max, int value);
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption);
// The confirm and cancel buttons, right aligned.
QHBoxLayout *buttonRow(QPushButton *ok, QPushButton *cancel);
// "head [a] between [b] tail" in one row; b (with its label) is left out when null.
QHBoxLayout *spinRow(QWidget *parent, const QString &head, QSpinBox *a, const QString &between,
                     QSpinBox *b, const QString &tail);

// Lays out a dialog that asks for one number from 1 to 24: a labelled spin box above
// 确定/取消. Cancel rejects the dialog; the caller connects ok.
struct TNumberDialogParts
{
    QSpinBox *spin;
    QPushButton *ok;
    QPushButton *cancel;
};
TNumberDialogParts layoutNumberDialog(QDialog *dialog, const char *objectName,
                                      const QString &caption, const char *spinName,
                                      const QString &label);

} // namespace qarna
