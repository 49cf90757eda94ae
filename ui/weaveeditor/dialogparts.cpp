/*
 * Builds the widgets and layouts shared by the weave editor's dialogs. Widgets are parented when
 * created, so they are deleted with their dialog. The row layouts are returned without a parent;
 * the caller must add them to a layout.
 */
#include "ui/weaveeditor/dialogparts.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qarna {

QSpinBox *makeSpin(QWidget *parent, const char *name, int min, int max, int value)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The range is set before the value so the value is not clamped by the default 0–99 range; a
    // value of 150 in 1–200 would otherwise end up as 99.
    box->setRange(min, max);
    box->setValue(value);
    return box;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QHBoxLayout *buttonRow(QPushButton *ok, QPushButton *cancel)
{
    auto *row = new QHBoxLayout;
    // The stretch goes first so the buttons sit at the right edge.
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QHBoxLayout *spinRow(QWidget *parent, const QString &head, QSpinBox *a, const QString &between,
                     QSpinBox *b, const QString &tail)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(head, parent));
    row->addWidget(a);
    // A null b leaves out both the between label and the second box.
    if (b) {
        row->addWidget(new QLabel(between, parent));
        row->addWidget(b);
    }
    // An empty tail adds no label at all.
    if (!tail.isEmpty())
        row->addWidget(new QLabel(tail, parent));
    row->addStretch(1);
    return row;
}

TNumberDialogParts layoutNumberDialog(QDialog *dialog, const char *objectName,
                                      const QString &caption, const char *spinName,
                                      const QString &label)
{
    dialog->setObjectName(QString::fromLatin1(objectName));
    dialog->setWindowTitle(caption);
    TNumberDialogParts parts;
    // The spin box allows 1 to 24 and starts at 4.
    parts.spin = makeSpin(dialog, spinName, 1, 24, 4);
    parts.ok = makeButton(dialog, "BtnOk", QStringLiteral("确定(&O)"));
    // As the default button, ok is pressed by Enter.
    parts.ok->setDefault(true);
    parts.cancel = makeButton(dialog, "BtnCancel", QStringLiteral("取消(&C)"));
    auto *form = new QFormLayout;
    form->addRow(label, parts.spin);
    // Giving the layout the dialog installs it as the dialog's layout; nested layouts and widgets
    // added to it belong to the dialog.
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addLayout(buttonRow(parts.ok, parts.cancel));
    QObject::connect(parts.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return parts;
}

} // namespace qarna
