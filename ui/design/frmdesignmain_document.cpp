// The fabric design window's side of the design documents: edits sent to the active document,
// undo and redo, the unsaved-changes mark and the questions before unsaved work is dropped.
#include "core/app/interfacetexts.h"
#include "core/fabric/yarnediting.h"
#include "ui/app/language.h"
#include "ui/app/uiobj.h"
#include "ui/design/frmauto.h"
#include "ui/design/frmautogezi.h"
#include "ui/design/frmdesignmain.h"
#include "ui/widgets/prompts.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

namespace qarna {

TDesignDocument *TFrmDeSignMain::ActiveDocument() const
{
    return m_active ? &m_active->Document() : nullptr;
}

bool TFrmDeSignMain::ApplyEdit(const TDesignDocument::TEdit &edit, bool quiet,
                               const QString &mergeKey)
{
    if (!m_active)
        return false;
    QString why;
    if (m_active->Document().Edit(edit, &why, mergeKey)) {
        ShowDocument();
        return true;
    }
    // Nothing changed: the windows keep what the user typed, so that it can be mended.
    if (quiet)
        reportError(why);
    else
        TPrompts::warning(this, LanguageTexts().MessageCaption, why);
    return false;
}

// A step restores the weave too: the follow weave takes it afresh at its next edit.
void TFrmDeSignMain::Undo()
{
    if (!m_active || !m_active->Document().Undo())
        return;
    m_yarnEditor->Reset();
    ShowDocument();
}

void TFrmDeSignMain::Redo()
{
    if (!m_active || !m_active->Document().Redo())
        return;
    m_yarnEditor->Reset();
    ShowDocument();
}

void TFrmDeSignMain::ShowDocument(bool newDesign)
{
    if (!m_active)
        return;
    if (InstanceActivated)
        InstanceActivated(m_active->Document());
    GetFabricImg(0);
    refreshYarnsOrder(newDesign);
    m_active->UpdateTitle();
    updateHistoryCommands();
}

void TFrmDeSignMain::updateHistoryCommands()
{
    const TDesignDocument *document = ActiveDocument();
    m_undo->setEnabled(document && document->CanUndo());
    m_redo->setEnabled(document && document->CanRedo());
}

bool TFrmDeSignMain::MaySave(TFrmAFabric *instance)
{
    if (!instance || !instance->Document().IsModified())
        return true;
    // The user sees the design the question is about.
    if (auto *window = qobject_cast<QMdiSubWindow *>(instance->parentWidget()))
        m_mdiArea->setActiveSubWindow(window);
    const QString name = instance->windowTitle().remove(QStringLiteral("[*]"));
    return TPrompts::maySave(this, LanguageTexts().MessageCaption,
                             Tx(QStringLiteral("设计“%1”有未保存的修改，是否保存？")).arg(name),
                             [this, instance] { return m_active == instance && SaveFabric(false); });
}

bool TFrmDeSignMain::maySaveAll()
{
    for (TFrmAFabric *instance : Instances())
        if (!MaySave(instance))
            return false;
    for (const std::function<bool()> &guard : QuitGuards)
        if (guard && !guard())
            return false;
    return true;
}

bool TFrmDeSignMain::tickTargetShown()
{
    return m_tickTarget && m_tickTarget == m_active && CurrentWorkbench() == wbFabricDesign;
}

void TFrmDeSignMain::stopTickWindows()
{
    m_tickTarget = nullptr;
    m_tickColours.clear();
    if (m_auto)
        m_auto->Stop();
    if (m_autoChecks)
        m_autoChecks->Stop();
}

} // namespace qarna
