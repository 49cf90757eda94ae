/*
 * Edits the lifting plan's column count: the spin box shows the editor's WenBan().WeaveX, and OK
 * writes the value back.
 */
#include "ui/weaveeditor/frmzzwenban.h"

#include "ui/weaveeditor/dialogparts.h"
#include "ui/weaveeditor/frmzzmain.h"

#include <QPushButton>
#include <QSpinBox>

namespace qarna {

TFrmZZWenban::TFrmZZWenban(TFrmZZMain &editor) : QDialog(&editor), m_editor(editor)
{
    const TNumberDialogParts parts = layoutNumberDialog(
        this, "FrmZZWenban", QStringLiteral("请输入纹板数"), "egX", QStringLiteral("输入纹板数："));
    egX = parts.spin;
    BtnOk = parts.ok;
    BtnCancel = parts.cancel;
    connect(BtnOk, &QPushButton::clicked, this, &TFrmZZWenban::OkClick);
    // Called directly so the spin box holds the current count before the first show; showEvent
    // skips the base call for null.
    showEvent(nullptr);
}

void TFrmZZWenban::showEvent(QShowEvent *event)
{
    egX->setValue(m_editor.WenBan().WeaveX);
    if (event)
        QDialog::showEvent(event);
}

void TFrmZZWenban::OkClick()
{
    m_editor.WenBan().WeaveX = egX->value();
    // Relayout runs before CommitEdit so the grids take the new width, then the change becomes one
    // history step.
    m_editor.Relayout();
    m_editor.CommitEdit();
    accept();
}

} // namespace qarna
