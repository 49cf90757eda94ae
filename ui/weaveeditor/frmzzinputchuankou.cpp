/*
 * Dialog for entering the reed plan by number. A spin box gives one dent size, which Apply sends.
 * A line edit takes a reed code in the form the red note shows, which OK sends. The dialog changes
 * no matrix itself: it only hands text to OnApply and OnConfirm, which its owner sets. Neither
 * button closes it, so a refused entry can be corrected and sent again. Only Close rejects the
 * dialog.
 */
#include "ui/weaveeditor/frmzzinputchuankou.h"

#include "core/app/interfacetexts.h"
#include "ui/weaveeditor/dialogparts.h"
#include "ui/weaveeditor/frminputchuanzongorder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qarna {

TFrmZZInputChuanKou::TFrmZZInputChuanKou(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmZZInputChuanKou"));
    setWindowTitle(Tx(QStringLiteral("穿筘")));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    // Dent size runs from 2 to 1024, starting at 2; Apply sends it as decimal text such as "2".
    egx = makeSpin(this, "egx", 2, 1024, 2);
    BtnApply = makeButton(this, "BtnApply", QStringLiteral("应用"));
    EdtNoKou = new QLineEdit(this);
    EdtNoKou->setObjectName(QStringLiteral("EdtNoKou"));
    // The key filter is given the two separators the reed code uses, * and comma.
    EdtNoKou->installEventFilter(new TEntryKeyFilter(QStringLiteral("*,"), this));
    auto *note = new QLabel(QStringLiteral("特别提醒 ：数字穿筘格式为  12*2,10*3,4,10*2   "
                                           "表示12个2穿筘,10个3穿筘,1个4穿筘,10个2穿筘"),
                            this);
    note->setObjectName(QStringLiteral("Label3"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    BtnOk = makeButton(this, "BtnOk", QStringLiteral("确定(&O)"));
    BtnOk->setDefault(true);
    BtnClose = makeButton(this, "BtnClose", QStringLiteral("关闭(&C)"));
    auto *uniform = new QHBoxLayout;
    uniform->addWidget(new QLabel(QStringLiteral("单入筘："), this));
    uniform->addWidget(egx);
    uniform->addWidget(BtnApply);
    uniform->addStretch(1);
    auto *code = new QHBoxLayout;
    code->addWidget(new QLabel(QStringLiteral("数字穿筘："), this));
    code->addWidget(EdtNoKou, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(uniform);
    layout->addLayout(code);
    layout->addWidget(note);
    layout->addLayout(buttonRow(BtnOk, BtnClose));
    resize(460, 180);
    connect(BtnApply, &QPushButton::clicked, this, [this] {
        // If a callback is left unset, its button does nothing.
        if (OnApply)
            OnApply(QString::number(egx->value()));
    });
    connect(BtnOk, &QPushButton::clicked, this, [this] {
        if (OnConfirm)
            OnConfirm(EdtNoKou->text());
    });
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmZZInputChuanKou::SetText(const QString &text)
{
    EdtNoKou->setText(text);
}

} // namespace qarna
