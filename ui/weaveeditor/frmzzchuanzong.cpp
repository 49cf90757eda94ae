/*
 * A number dialog for the shaft count of the editor's drafting diagram. The spin box is refilled
 * from the drafting height each time the dialog is shown. OK writes the value as both the drafting
 * height and the lifting plan width, then relays out and commits the editor.
 */
#include "ui/weaveeditor/frmzzchuanzong.h"

#include "ui/weaveeditor/dialogparts.h"
#include "ui/weaveeditor/frmzzmain.h"

#include <QPushButton>
#include <QSpinBox>

namespace qarna {

TFrmZZChuanZong::TFrmZZChuanZong(TFrmZZMain &editor) : QDialog(&editor), m_editor(editor)
{
    const TNumberDialogParts parts
        = layoutNumberDialog(this, "FrmZZChuanZong", QStringLiteral("请输入综页数"), "egx",
                             QStringLiteral("输入综页数："));
    egx = parts.spin;
    BtnOk = parts.ok;
    BtnCancel = parts.cancel;
    connect(BtnOk, &QPushButton::clicked, this, &TFrmZZChuanZong::OkClick);
    // Called directly with a null event so the spin box is filled at construction. The null event
    // skips the base handler.
    showEvent(nullptr);
}

void TFrmZZChuanZong::showEvent(QShowEvent *event)
{
    egx->setValue(m_editor.ChuanZong().WeaveY);
    if (event)
        QDialog::showEvent(event);
}

void TFrmZZChuanZong::OkClick()
{
    m_editor.ChuanZong().WeaveY = egx->value();
    m_editor.WenBan().WeaveX = egx->value();
    m_editor.Relayout();
    m_editor.CommitEdit();
    accept();
}

} // namespace qarna
