// The fabric design window's yarn editing on the picture: the operation list and follow weave
// on the tool bar, the two clicks of a span, the marker and lens, and the edit itself.
#include "core/app/app.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/yarnediting.h"
#include "ui/app/language.h"
#include "ui/design/frmdesignmain.h"
#include "ui/widgets/obzoom.h"
#include "ui/widgets/prompts.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdlib>

namespace qarna {

namespace {

// The threads along both sides of the view's last normal picture.
std::pair<TThreadAxis, TThreadAxis> axesOf(TScChangeFabricShow &view)
{
    // Empty axes are returned when either thread count is zero or a width list is shorter than its
    // count.
    const int ends = view.WarpCount;
    const int picks = view.WeftCount;
    if (ends <= 0 || picks <= 0 || view.WarpWidth.size() < size_t(ends)
        || view.WeftWidth.size() < size_t(picks))
        return {};
    const QSize repeat = view.RepeatThreads();
    std::vector<int> warp(size_t(ends), 1);
    std::vector<int> weft(size_t(picks), 1);
    for (int i = 0; i < ends; ++i)
        warp[size_t(i)] = view.WarpWidth[size_t(i)];
    for (int i = 0; i < picks; ++i)
        weft[size_t(i)] = view.WeftWidth[size_t(i)] + view.RowSpace;
    // The second argument is the repeat's thread count divided by the shown threads, at least 1. A
    // repeat width of 240 threads over 60 ends gives 4.
    return {TThreadAxis(std::move(warp), std::max(1, repeat.width() / ends)),
            TThreadAxis(std::move(weft), std::max(1, repeat.height() / picks))};
}

} // namespace

void TFrmDeSignMain::buildYarnEditing()
{
    m_yarnEditor = std::make_unique<TYarnEditor>();
    // The operator gets a query only while the application is connected.
    if (App && App->IsConnected())
        m_yarnEditor->Operator.Query = &App->Q;

    // The operation above the follow weave, so that both fit the tool bar beside its buttons.
    ToolBand->addSeparator();
    auto *tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("YarnTools"));
    auto *stack = new QVBoxLayout(tools);
    stack->setContentsMargins(2, 0, 2, 0);
    stack->setSpacing(2);
    m_cmbYarns = new QComboBox(tools);
    m_cmbYarns->setObjectName(QStringLiteral("CmbYarns"));
    // The item index is the operation code that SetYarnOperation receives; index 0 means no
    // operation.
    m_cmbYarns->addItems({QStringLiteral("纱线操作"), QStringLiteral("经向插入"),
                          QStringLiteral("纬向插入"), QStringLiteral("经向替换"),
                          QStringLiteral("纬向替换"), QStringLiteral("经向删除"),
                          QStringLiteral("纬向删除")});
    m_cmbYarns->setToolTip(Tx(QStringLiteral("在织物上点两下：第一下定起点，第二下定终点；右键放弃")));
    m_cmbWeave = new QComboBox(tools);
    m_cmbWeave->setObjectName(QStringLiteral("CmbWeave"));
    m_cmbWeave->setToolTip(Tx(QStringLiteral("跟随组织：修改纱线时组织也随之插入、替换或删除")));
    for (QComboBox *box : {m_cmbYarns, m_cmbWeave}) {
        box->setFixedWidth(136);
        box->view()->setMinimumWidth(200);
        stack->addWidget(box);
    }
    ToolBand->addWidget(tools);
    // The list is filled before the change signals are connected.
    fillFollowWeaves();
    connect(m_cmbYarns, &QComboBox::currentIndexChanged, this, [this](int index) {
        SetYarnOperation(index);
    });
    connect(m_cmbWeave, &QComboBox::currentIndexChanged, this, &TFrmDeSignMain::CmbWeaveChange);

    m_popupMenu1 = new QMenu(this);
    m_popupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const char *name, const QString &caption, auto slot) {
        m_popupMenu1->addAction(caption, this, slot)->setObjectName(QLatin1String(name));
    };
    item("PopupFace", QStringLiteral("正面"), [this] { GetFabricImg(0); });
    item("PopupBack", QStringLiteral("反面"), [this] { GetFabricImg(1); });
    item("PopupFaceTrueSize", QStringLiteral("正面1:1效果"), [this] { ShowTrueSize(0); });
    item("PopupBackTrueSize", QStringLiteral("反面1:1效果"), [this] { ShowTrueSize(1); });
}

// The basic weaves of the library, kept current with it; a chosen follow weave stays chosen
// while the library still has it.
void TFrmDeSignMain::fillFollowWeaves()
{
    if (!m_cmbWeave)
        return;
    const QVariant chosen = m_cmbWeave->currentData();
    // Signals are blocked so that clearing and refilling do not reset the editor's follow weave
    // through CmbWeaveChange.
    const QSignalBlocker quiet(m_cmbWeave);
    m_cmbWeave->clear();
    if (App && App->IsConnected()) {
        for (const TNamedId &item : App->ListKindOneWeaves())
            m_cmbWeave->addItem(item.Name, item.Id ? QVariant(*item.Id) : QVariant());
    } else {
        m_cmbWeave->addItem(Tx(QStringLiteral("组织操作")));
    }
    const int index = chosen.isValid() ? m_cmbWeave->findData(chosen) : -1;
    // A weave that is no longer found falls back to the first item.
    m_cmbWeave->setCurrentIndex(std::max(0, index));
    if (chosen.isValid() && index < 0)
        CmbWeaveChange(); // the follow weave is gone from the library
}

void TFrmDeSignMain::CmbWeaveChange()
{
    // The follow weave is reset first. It turns on only for an item past index 0 with a valid id,
    // so index 0 always leaves it off.
    m_yarnEditor->FollowWeaveOn = false;
    m_yarnEditor->FollowWeaveId = -1;
    const QVariant id = m_cmbWeave->currentData();
    if (m_cmbWeave->currentIndex() > 0 && id.isValid()) {
        m_yarnEditor->FollowWeaveOn = true;
        m_yarnEditor->FollowWeaveId = id.toInt();
    }
}

void TFrmDeSignMain::SetYarnOperation(int code)
{
    // The code is clamped to the seven combo entries, and any shown span is cleared before the
    // cursors change.
    YarnOperation = std::clamp(code, 0, 6);
    ClearSpan(YarnOperation);
    for (TFrmAFabric *instance : Instances()) {
        instance->Image1()->setCursor(YarnOperation != 0 ? Qt::CrossCursor : Qt::ArrowCursor);
        if (YarnOperation == 0) {
            // With no operation the lens of every fabric window is turned off and hidden.
            instance->SumZoom()->SetActive(false);
            instance->SumZoom()->hide();
        }
    }
}

// Yarn editing maps the picture's pixels to the threads of the arrangements: that holds for the
// normal face picture of a single-layer fabric only.
bool TFrmDeSignMain::canEditYarns(TFrmAFabric &instance)
{
    QString why;
    if (instance.PictureKind != pkFace)
        why = QStringLiteral("纱线操作只能在正面的普通显示上进行，请先在右键菜单中选择“正面”。");
    else if (instance.FabricView().Tex.LayerKind != 0)
        why = QStringLiteral("双层织物的纱线请在“纱线排列-双层”中修改。");
    if (why.isEmpty())
        return true;
    TPrompts::warning(this, LanguageTexts().MessageCaption, why);
    return false;
}

void TFrmDeSignMain::Image1MouseDown(TFrmAFabric *instance, Qt::MouseButton button, QPoint at)
{
    // A click on an inactive window first activates it. If that does not make it active, the click
    // is ignored.
    if (instance != m_active) {
        if (auto *window = qobject_cast<QMdiSubWindow *>(instance->parentWidget()))
            m_mdiArea->setActiveSubWindow(window);
        if (instance != m_active)
            return;
    }
    if (YarnOperation != 0 && button == Qt::LeftButton && !SpanOpen) {
        if (!canEditYarns(*instance))
            return;
        // The start is stored offset by (+1, −1). spanInThreads undoes the offset, so the start
        // thread becomes the one after the clicked end and the pick before the clicked pick.
        SpanStart = QPoint(at.x() + 1, at.y() - 1);
        SpanOpen = true;
        return;
    }
    // The second left click fixes the end, applies the operation and closes the span.
    if (SpanOpen && button == Qt::LeftButton) {
        SpanEnd = at;
        ApplyYarnOperation(YarnOperation);
        closeSpan();
        return;
    }
    if (SpanOpen && button == Qt::RightButton) {
        closeSpan(); // the span is dropped, nothing changes
        return;
    }
    // The context menu opens only when no span is being drawn.
    if (button == Qt::RightButton)
        m_popupMenu1->popup(instance->Image1()->mapToGlobal(at));
}

void TFrmDeSignMain::closeSpan()
{
    SpanOpen = false;
    if (m_active) {
        m_active->SumZoom()->SetActive(false);
        m_active->SumZoom()->hide();
    }
    ClearSpan(YarnOperation);
}

void TFrmDeSignMain::Image1MouseMove(TFrmAFabric *instance, QPoint at)
{
    if (instance != m_active)
        return;
    if (SpanOpen)
        DrawSpan(at);
    if (YarnOperation == 0)
        return;
    TOBZoom *lens = instance->SumZoom();
    // The lens is active and shown only while the pointer's y is below 1000.
    const bool shown = at.y() < 1000;
    lens->SetActive(shown);
    lens->setVisible(shown);
    lens->move(at + QPoint(5, 5));
    lens->raise();
    lens->ShowPoint(at);
}

void TFrmDeSignMain::spanInThreads(QPoint pixelStart, QPoint pixelEnd, QPoint *start,
                                   QPoint *end) const
{
    // With SpanStart at (x+1, y−1), the start becomes EndAt(x)+1 and PickAt(y)−1, while the end
    // maps the raw pixel directly.
    auto [warp, weft] = axesOf(m_active->FabricView());
    *start = QPoint(int(warp.EndAt(pixelStart.x() - 1)) + 1, int(weft.PickAt(pixelStart.y() + 1)) - 1);
    *end = QPoint(int(warp.EndAt(pixelEnd.x())), int(weft.PickAt(pixelEnd.y())));
}

void TFrmDeSignMain::DrawSpan(QPoint at)
{
    ClearSpan(YarnOperation);
    if (!m_active)
        return;
    QPoint start;
    QPoint end;
    spanInThreads(SpanStart, at, &start, &end);
    const bool warp = IsWarpOperation(YarnOperation);
    // The count of threads affected is measured along the operation's direction only. A warp span
    // from end 4 to end 10 affects 6.
    const int threads = warp ? std::abs(end.x() - start.x()) : std::abs(end.y() - start.y());
    m_active->ShowSpan(YarnOperation, true, SpanStart, at);
    m_statusPanels[3]->setText(Tx(QStringLiteral("影响根数：%1 右键放弃")).arg(threads));
}

void TFrmDeSignMain::ClearSpan(int code)
{
    // The span is hidden by drawing it from SpanStart to itself; the status text is cleared only
    // when an operation is chosen.
    if (m_active)
        m_active->ShowSpan(code, false, SpanStart, SpanStart);
    if (code != 0)
        m_statusPanels[3]->clear();
}

void TFrmDeSignMain::ApplyYarnOperation(int code)
{
    if (!m_active)
        return;
    // With no operation the face picture is simply redrawn.
    if (code == 0) {
        GetFabricImg(0);
        return;
    }
    QPoint start;
    QPoint end;
    spanInThreads(SpanStart, SpanEnd, &start, &end);
    // The current yarn is captured now, so the edit uses the yarn chosen when the span was closed.
    const int yarn = CurrentYarn;
    TYarnEditor &editor = *m_yarnEditor;
    // One step: the arrangement and, with a follow weave, the weave change together.
    if (!ApplyEdit([&editor, code, start, end, yarn](TFabricDesign &design, QString *why) {
            return editor.ApplyYarnOperation(design, code, start, end, yarn, why);
        }))
        m_yarnEditor->Reset();
}

} // namespace qarna
