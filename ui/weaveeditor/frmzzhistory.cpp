// The weave editor's document side: which weave the grids show (a design's or its own), the
// steps its edits make, undo and redo, and the unsaved-changes mark and question.
#include "ui/weaveeditor/frmzzmain.h"

#include "core/app/app.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/caretaker.h"
#include "core/fabric/designdocument.h"
#include "core/weave/loomdraft.h"
#include "ui/widgets/prompts.h"
#include "ui/widgets/weaveshow.h"

#include <QAction>

namespace qarna {

namespace {

const QString kCaptionTail = QStringLiteral(" - Qarna织物设计系统");

} // namespace

void TFrmZZMain::SetWeaves(TWeaveDatas &weaves)
{
    WeaveGrid->SetWeaveData(&weaves.Weave);
    ChuanZongGrid->SetWeaveData(&weaves.ChuanZong);
    WenBanGrid->SetWeaveData(&weaves.WenBan);
    ChuanKouGrid->SetWeaveData(&weaves.ChuanKou);
    for (TWeaveShow *grid : {WeaveGrid, ChuanZongGrid, WenBanGrid, ChuanKouGrid}) {
        grid->WeaveData()->RowWidth = CellSize;
        grid->WeaveData()->RowHeight = CellSize;
        grid->StopMarquee();
        grid->PendingOp = TWeaveShow::poNone;
    }
    Relayout();
    UpdateCaption();
    ResetHistory();
}

void TFrmZZMain::AttachDocument(TDesignDocument &document)
{
    m_document = nullptr;
    SetWeaves(document.Weaves());
    m_document = &document;
    // The weave counts as saved as the design first showed it here.
    m_savedWeaves.try_emplace(&document, shownDraft().StateText());
    updateHistoryActions();
    UpdateCaption();
    if (SavedStateChanged)
        SavedStateChanged();
}

void TFrmZZMain::ReleaseDocument(TDesignDocument &document)
{
    m_savedWeaves.erase(&document);
    if (m_document != &document)
        return;
    m_document = nullptr;
    SetWeaves(m_own);
    markWeaveSaved();
}

bool TFrmZZMain::ShowsOwnWeave() const
{
    return WeaveGrid->WeaveData() == &m_own.Weave;
}

bool TFrmZZMain::IsWeaveModified() const
{
    const auto saved = m_savedWeaves.find(m_document);
    return saved != m_savedWeaves.end() && saved->second != shownDraft().StateText();
}

void TFrmZZMain::markWeaveSaved()
{
    m_savedWeaves[m_document] = shownDraft().StateText();
    UpdateCaption();
    if (SavedStateChanged)
        SavedStateChanged();
}

bool TFrmZZMain::MaySaveWeave()
{
    if (!IsWeaveModified())
        return true;
    const QString caption = Weave().WeaveCaption.trimmed();
    return TPrompts::maySave(this, windowTitle(),
                             Tx(QStringLiteral("组织“%1”有未保存的修改，是否保存到组织库？"))
                                 .arg(caption.isEmpty() ? Tx(QStringLiteral("新建组织")) : caption),
                             [this] { return SaveWeave(false); });
}

// A new weave replaces the one shown: one step of the design shown, asked first when the weave
// shown has unsaved changes.
void TFrmZZMain::NewWeave()
{
    if (!MaySaveWeave())
        return;
    TEditBatch batch(*this);
    for (TWeaveShow *grid : {WeaveGrid, WenBanGrid, ChuanZongGrid, ChuanKouGrid})
        grid->Clear();
    TWeaveData &weave = Weave();
    weave.ScaleSurface = 1;
    weave.ScaleInside = 1;
    weave.WeaveKind = 0;
    weave.Id = 0;
    weave.WeaveCaption = QStringLiteral("新建组织");
    m_pending = true;
    batch.Finish();
    markWeaveSaved();
}

void TFrmZZMain::UpdateCaption()
{
    const QString caption = Weave().WeaveCaption.trimmed();
    setWindowTitle((caption.isEmpty() ? Tx(QStringLiteral("新建组织 - Qarna织物设计系统"))
                                      : caption + Tx(kCaptionTail))
                   + QStringLiteral("[*]"));
    setWindowModified(IsWeaveModified());
    // While the workbench is current the frame's title is its title.
    if (isVisible() && window() != this) {
        window()->setWindowTitle(windowTitle());
        window()->setWindowModified(isWindowModified());
    }
}

void TFrmZZMain::OpenWeaveById(int id)
{
    if (!App || !App->IsConnected() || !MaySaveWeave())
        return;
    TEditBatch batch(*this);
    LoadLoomDraft(id, App->Q, Weave(), ChuanKou(), ChuanZong(), WenBan());
    for (TWeaveShow *grid : {WeaveGrid, ChuanZongGrid, WenBanGrid, ChuanKouGrid})
        grid->ColorBg = Qt::white;
    Relayout();
    m_pending = true;
    batch.Finish();
    markWeaveSaved();
}

// What is shown is where the editor's own history starts; the reed rule holds for the edits
// that follow.
void TFrmZZMain::ResetHistory()
{
    m_acceptedReed = ChuanKou().ToText();
    m_history->Clear();
    m_pending = false;
    if (!m_document) {
        m_originator.State = shownDraft().StateText();
        m_history->CreateMemenot();
    }
    updateHistoryActions();
}

void TFrmZZMain::OnHistory(const QString &snapshot)
{
    if (m_loading)
        return;
    // A dent drawn with more ends than a reed carries is taken back at once.
    if (snapshot.startsWith(ChuanKouGrid->GridName + u'=')) {
        if (LargestDent(ChuanKou()) > kMaxEndsPerDent) {
            ChuanKou().WeaveString = m_acceptedReed;
            ChuanKou().FromText();
            ChuanKouGrid->Repaint();
            TPrompts::warning(
                this, windowTitle(),
                Tx(QStringLiteral("每筘穿入数不能超过 %1，穿筘图没有改变。")).arg(kMaxEndsPerDent));
            return;
        }
        m_acceptedReed = snapshot.mid(ChuanKouGrid->GridName.size() + 1);
    }
    m_pending = true;
    if (m_batch == 0)
        commitStep();
}

void TFrmZZMain::CommitEdit()
{
    m_pending = true;
    if (m_batch == 0)
        commitStep();
}

// The four matrices as the grids left them become one step: of the design shown, or of the
// editor's own history.
void TFrmZZMain::commitStep()
{
    if (!m_pending)
        return;
    m_pending = false;
    if (m_document) {
        QString why;
        if (!m_document->CommitWeaveEdit(&why)) {
            afterStep();
            TPrompts::warning(this, windowTitle(), why);
            return;
        }
        if (DocumentChanged)
            DocumentChanged();
    } else {
        const QString state = shownDraft().StateText();
        const auto &shown = static_cast<const TOriginator &>(
            *m_history->Snapshots.at(size_t(m_history->Current)));
        if (shown.State != state) {
            m_originator.State = state;
            try {
                m_history->CreateMemenot();
            } catch (const std::exception &) {
                // Logged by the history; the edit itself stands.
            }
        }
    }
    updateHistoryActions();
    UpdateCaption();
}

void TFrmZZMain::updateHistoryActions()
{
    const bool undo = m_document ? m_document->CanUndo() : m_history->Current > 0;
    const bool redo = m_document ? m_document->CanRedo()
                                 : m_history->Current + 1 < int(m_history->Snapshots.size());
    action(QStringLiteral("ActUndo"))->setEnabled(undo);
    action(QStringLiteral("ActRedo"))->setEnabled(redo);
}

void TFrmZZMain::repaintGrids()
{
    for (TWeaveShow *grid : {WeaveGrid, ChuanZongGrid, WenBanGrid, ChuanKouGrid}) {
        grid->StopMarquee();
        grid->Repaint();
    }
}

// A step came back at its own sizes: the grids show it, and the reed rule starts from it.
void TFrmZZMain::afterStep()
{
    m_acceptedReed = ChuanKou().ToText();
    Relayout();
    repaintGrids();
    updateHistoryActions();
    UpdateCaption();
}

void TFrmZZMain::Undo()
{
    commitStep();
    if (m_document) {
        if (!m_document->Undo())
            return;
        if (DocumentChanged)
            DocumentChanged();
    } else if (m_history->Current > 0) {
        m_history->Undo();
    }
    afterStep();
}

void TFrmZZMain::Redo()
{
    commitStep();
    if (m_document) {
        if (!m_document->Redo())
            return;
        if (DocumentChanged)
            DocumentChanged();
    } else {
        m_history->Redo();
    }
    afterStep();
}

void TFrmZZMain::RestoreSnapshot()
{
    TWeaveDatas shown = shownDraft();
    if (!shown.ReadStateText(m_originator.State))
        return;
    for (auto [from, to] : {std::pair{&shown.Weave, &Weave()}, std::pair{&shown.WenBan, &WenBan()},
                            std::pair{&shown.ChuanZong, &ChuanZong()},
                            std::pair{&shown.ChuanKou, &ChuanKou()}}) {
        to->WeaveX = from->WeaveX;
        to->WeaveY = from->WeaveY;
        to->Cells = from->Cells;
    }
}

} // namespace qarna
