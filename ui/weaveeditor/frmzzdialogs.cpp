/*
 * Builds the weave editor's small dialogs in code: loom parameters, lifting plan columns, shafts,
 * double weave, three copy tools on a shared base, and two text-entry dialogs. The three sizing
 * dialogs hold a reference to TFrmZZMain. Each refreshes its boxes from the editor's matrices in
 * showEvent and writes them back in OkClick, then calls Relayout. The copy dialogs pick a target
 * grid with four radio buttons, edit that grid's TWeaveData in place, then repaint it and push a
 * snapshot. The reed and lifting-plan entry dialogs never touch the editor; they hand their text
 * to optional OnApply/OnConfirm callbacks.
 */
#include "ui/weaveeditor/frmzzdialogs.h"

#include "core/app/app.h"
#include "core/weave/weaveoperator.h"
#include "ui/weaveeditor/frminputchuanzongorder.h"
#include "ui/weaveeditor/frmzzmain.h"
#include "ui/widgets/weaveshow.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QTextBlock>
#include <QVBoxLayout>

namespace qarna {

namespace {

// The range is set before the value because a new QSpinBox accepts only 0 to 99 and setValue
// clamps to the current range. With this order a start value above 99 survives.
QSpinBox *makeSpin(QWidget *parent, const char *name, int min, int max, int value)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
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

// The stretch comes first so the two buttons sit at the right end of the row. The layout that adds
// the row takes ownership of it.
QHBoxLayout *buttonRow(QPushButton *ok, QPushButton *cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

// Shown in red bold under the reed code box of TFrmZZInputChuanKou, as a worked example of the
// code the user types.
const QString kReedNote = QStringLiteral("特别提醒 ：数字穿筘格式为  12*2,10*3,4,10*2   "
                                         "表示12个2穿筘,10个3穿筘,1个4穿筘,10个2穿筘");

} // namespace

TFrmZZFrame::TFrmZZFrame(TFrmZZMain &editor) : QDialog(&editor), m_editor(editor)
{
    setObjectName(QStringLiteral("FrmZZFrame"));
    setWindowTitle(QStringLiteral("上机图参数"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    // The spin boxes clamp. If the editor holds more than 512 ends or more than 24 shafts,
    // showEvent shows the limit, and OkClick writes that limit back.
    egx = makeSpin(this, "egx", 2, 512, 4);
    egy = makeSpin(this, "egy", 2, 128, 4);
    egz = makeSpin(this, "egz", 1, 24, 4);
    CmbWeave = new QComboBox(this);
    CmbWeave->setObjectName(QStringLiteral("CmbWeave"));
    // Without a connection the box holds one placeholder entry with no data, so OkClick can never
    // start a fill offline.
    if (App && App->IsConnected()) {
        // An entry whose Id is empty gets an invalid QVariant, which OkClick treats as nothing to
        // fill.
        for (const TNamedId &item : App->ListKindOneWeaves())
            CmbWeave->addItem(item.Name, item.Id ? QVariant(*item.Id) : QVariant());
    } else {
        CmbWeave->addItem(QStringLiteral("组织操作"));
    }
    CmbWeave->setCurrentIndex(0);
    BtnOk = makeButton(this, "BtnOk", QStringLiteral("确定(&O)"));
    BtnOk->setDefault(true);
    BtnCancel = makeButton(this, "BtnCancel", QStringLiteral("取消(&C)"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("输入经纱根数："), egx);
    form->addRow(QStringLiteral("输入纬纱根数："), egy);
    form->addRow(QStringLiteral("输 入 综 页 数："), egz);
    form->addRow(QStringLiteral("填充组织："), CmbWeave);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow(BtnOk, BtnCancel));
    connect(BtnOk, &QPushButton::clicked, this, &TFrmZZFrame::OkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Called by hand with no event so the boxes hold the editor's values at once. The null check
    // in showEvent keeps this call away from QDialog::showEvent.
    showEvent(nullptr);
}

// Runs on every show, so values typed earlier and then cancelled are replaced by the editor's
// current sizes.
void TFrmZZFrame::showEvent(QShowEvent *event)
{
    egx->setValue(m_editor.Weave().WeaveX);
    egy->setValue(m_editor.Weave().WeaveY);
    egz->setValue(m_editor.ChuanZong().WeaveY);
    if (event)
        QDialog::showEvent(event);
}

void TFrmZZFrame::OkClick()
{
    // The lifting plan gets one column per shaft, so WenBan's width follows egz. Relayout runs
    // only after all four sizes are set, and ResetHistory runs after the resize and before any
    // fill.
    m_editor.Weave().WeaveX = egx->value();
    m_editor.Weave().WeaveY = egy->value();
    m_editor.ChuanZong().WeaveY = egz->value();
    m_editor.WenBan().WeaveX = egz->value();
    m_editor.Relayout();
    m_editor.ResetHistory();
    const QVariant id = CmbWeave->currentData();
    // Index 0 never fills, whether it is the first library weave or the offline placeholder; a
    // fill also needs a valid id and a live connection. Example: with 20 ends and 16 picks,
    // choosing entry 2 passes 20, 16 and that entry's id to FillTiled.
    if (CmbWeave->currentIndex() > 0 && id.isValid() && App && App->IsConnected()) {
        TWeaveOperator weaveOperator;
        weaveOperator.Query = &App->Q;
        weaveOperator.Target = &m_editor.Weave();
        weaveOperator.FillTiled(m_editor.Weave().WeaveX, m_editor.Weave().WeaveY, id.toInt());
        m_editor.WeaveGrid->Repaint();
    }
    accept();
}

TFrmZZWenban::TFrmZZWenban(TFrmZZMain &editor) : QDialog(&editor), m_editor(editor)
{
    setObjectName(QStringLiteral("FrmZZWenban"));
    setWindowTitle(QStringLiteral("请输入纹板数"));
    // The range of 1 to 24 matches the shaft boxes of TFrmZZChuanZong and TFrmZZFrame.
    egX = makeSpin(this, "egX", 1, 24, 4);
    BtnOk = makeButton(this, "BtnOk", QStringLiteral("确定(&O)"));
    BtnOk->setDefault(true);
    BtnCancel = makeButton(this, "BtnCancel", QStringLiteral("取消(&C)"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("输入纹板数："), egX);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow(BtnOk, BtnCancel));
    connect(BtnOk, &QPushButton::clicked, this, &TFrmZZWenban::OkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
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
    // Changes only the lifting plan width and leaves the shaft count as it was, unlike
    // TFrmZZChuanZong::OkClick.
    m_editor.WenBan().WeaveX = egX->value();
    m_editor.Relayout();
    accept();
}

TFrmZZChuanZong::TFrmZZChuanZong(TFrmZZMain &editor) : QDialog(&editor), m_editor(editor)
{
    setObjectName(QStringLiteral("FrmZZChuanZong"));
    setWindowTitle(QStringLiteral("请输入综页数"));
    egx = makeSpin(this, "egx", 1, 24, 4);
    BtnOk = makeButton(this, "BtnOk", QStringLiteral("确定(&O)"));
    BtnOk->setDefault(true);
    BtnCancel = makeButton(this, "BtnCancel", QStringLiteral("取消(&C)"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("输入综页数："), egx);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow(BtnOk, BtnCancel));
    connect(BtnOk, &QPushButton::clicked, this, &TFrmZZChuanZong::OkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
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
    // Both counts take the same value, keeping one lifting plan column per shaft before Relayout
    // redraws the grids.
    m_editor.ChuanZong().WeaveY = egx->value();
    m_editor.WenBan().WeaveX = egx->value();
    m_editor.Relayout();
    accept();
}

TFrmZZDoubleSet::TFrmZZDoubleSet(TFrmZZMain &editor) : QDialog(&editor), m_editor(editor)
{
    setObjectName(QStringLiteral("FrmZZDoubleSet"));
    setWindowTitle(QStringLiteral(" 重组织设定"));
    RadNormal = new QRadioButton(QStringLiteral("普通组织"), this);
    RadNormal->setObjectName(QStringLiteral("RadNormal"));
    RadNormal->setChecked(true);
    RadWeftDouble = new QRadioButton(QStringLiteral("纬二重"), this);
    RadWeftDouble->setObjectName(QStringLiteral("RadWeftDouble"));
    RadWarpDouble = new QRadioButton(QStringLiteral("经二重"), this);
    RadWarpDouble->setObjectName(QStringLiteral("RadWarpDouble"));
    SpinScaleInside = makeSpin(this, "SpinScaleInside", 1, 5, 1);
    SpinScaleSurface = makeSpin(this, "SpinScaleSurface", 1, 5, 1);
    // The array order gives the stored kind: 0 for normal, 1 for weft double, 2 for warp double.
    // Only user action emits clicked, so the initial check on RadNormal writes nothing.
    const QRadioButton *kinds[] = {RadNormal, RadWeftDouble, RadWarpDouble};
    for (int kind = 0; kind < 3; ++kind)
        connect(kinds[kind], &QRadioButton::clicked, this,
                [this, kind] { m_editor.Weave().WeaveKind = kind; });
    // The start values are set before these connections, so building the dialog stores no scale.
    // The first box in the ratio row writes ScaleSurface.
    connect(SpinScaleInside, &QSpinBox::valueChanged, this,
            [this](int value) { m_editor.Weave().ScaleSurface = value; });
    connect(SpinScaleSurface, &QSpinBox::valueChanged, this,
            [this](int value) { m_editor.Weave().ScaleInside = value; });
    auto *kindsRow = new QHBoxLayout;
    kindsRow->addWidget(RadNormal);
    kindsRow->addWidget(RadWeftDouble);
    kindsRow->addWidget(RadWarpDouble);
    auto *heads = new QHBoxLayout;
    heads->addSpacing(50);
    heads->addWidget(new QLabel(QStringLiteral("表"), this));
    heads->addSpacing(30);
    heads->addWidget(new QLabel(QStringLiteral("里"), this));
    heads->addStretch(1);
    auto *ratio = new QHBoxLayout;
    ratio->addWidget(new QLabel(QStringLiteral("表:里="), this));
    ratio->addWidget(SpinScaleInside);
    ratio->addWidget(new QLabel(QStringLiteral("："), this));
    ratio->addWidget(SpinScaleSurface);
    ratio->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(kindsRow);
    layout->addLayout(heads);
    layout->addLayout(ratio);
}

TFrmZzCopyBase::TFrmZzCopyBase(TFrmZZMain &editor, const QString &caption, int checkedDiagram)
    : QDialog(&editor), m_editor(editor)
{
    setWindowTitle(caption);
    // Non-modal, so the grids stay usable while the dialog is open, for instance to change the
    // selection before PrefillFromSelection.
    setModal(false);
    RadWeave = new QRadioButton(QStringLiteral("组织图"), this);
    RadWeave->setObjectName(QStringLiteral("RadWeave"));
    RadWenBan = new QRadioButton(QStringLiteral("纹板图"), this);
    RadWenBan->setObjectName(QStringLiteral("RadWenBan"));
    RadChuanZong = new QRadioButton(QStringLiteral("穿综图"), this);
    RadChuanZong->setObjectName(QStringLiteral("RadChuanZong"));
    RadChuanKou = new QRadioButton(QStringLiteral("穿筘图"), this);
    RadChuanKou->setObjectName(QStringLiteral("RadChuanKou"));
    m_checkedDiagram = checkedDiagram;
    BtnOk = makeButton(this, "BtnOk", QStringLiteral("确定(&O)"));
    BtnOk->setDefault(true);
    BtnClose = makeButton(this, "BtnClose", QStringLiteral("关闭(&C)"));
    // A lambda instead of a member pointer, so the pure virtual OkClick dispatches to the derived
    // dialog's override at click time.
    connect(BtnOk, &QPushButton::clicked, this, [this] { OkClick(); });
    // Closing only hides the dialog; the dialog and its values remain for the next show.
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);
}

QSpinBox *TFrmZzCopyBase::spin(const char *name, int value)
{
    // Every copy position, width and count is at least 1. So a 1-based value minus 1 is never
    // negative, and SWidth used as a divisor is never zero.
    return makeSpin(this, name, 1, 4096, value);
}

// Moves the four radio buttons built by the base constructor into a group box. Each derived
// constructor calls it once, after the base has created them.
QWidget *TFrmZzCopyBase::diagramBox()
{
    auto *box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("GroupDiagram"));
    auto *layout = new QHBoxLayout(box);
    auto *group = new QButtonGroup(box);
    for (QRadioButton *radio : {RadWeave, RadWenBan, RadChuanZong, RadChuanKou}) {
        layout->addWidget(radio);
        group->addButton(radio);
    }
    // Checked once the buttons sit in their own group, apart from other radio buttons.
    (m_checkedDiagram == 0 ? RadWeave : RadWenBan)->setChecked(true);
    return box;
}

// When none of the first three buttons is checked, the reed grid is returned, so the result is
// always one of the four grids.
TWeaveShow *TFrmZzCopyBase::TargetGrid() const
{
    if (RadWeave->isChecked())
        return m_editor.WeaveGrid;
    if (RadWenBan->isChecked())
        return m_editor.WenBanGrid;
    if (RadChuanZong->isChecked())
        return m_editor.ChuanZongGrid;
    return m_editor.ChuanKouGrid;
}

// Any grid other than the first three, null included, checks the reed radio button.
void TFrmZzCopyBase::CheckGrid(const TWeaveShow *grid)
{
    if (grid == m_editor.WeaveGrid)
        RadWeave->setChecked(true);
    else if (grid == m_editor.WenBanGrid)
        RadWenBan->setChecked(true);
    else if (grid == m_editor.ChuanZongGrid)
        RadChuanZong->setChecked(true);
    else
        RadChuanKou->setChecked(true);
}

namespace {

// With b null the between label is dropped, and an empty tail adds no label. The closing stretch
// keeps the boxes at the left.
QHBoxLayout *spinRow(QWidget *parent, const QString &head, QSpinBox *a, const QString &between,
                     QSpinBox *b, const QString &tail)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(head, parent));
    row->addWidget(a);
    if (b) {
        row->addWidget(new QLabel(between, parent));
        row->addWidget(b);
    }
    if (!tail.isEmpty())
        row->addWidget(new QLabel(tail, parent));
    row->addStretch(1);
    return row;
}

} // namespace

TFrmZzCopyhang::TFrmZzCopyhang(TFrmZZMain &editor)
    : TFrmZzCopyBase(editor, QStringLiteral("复制行(纬向复制)"), 1)
{
    setObjectName(QStringLiteral("FrmZzCopyhang"));
    egx = spin("egx", 1);
    Egy = spin("Egy", 1);
    SWidth = spin("SWidth", 1);
    SRepeat = spin("SRepeat", 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(spinRow(this, QStringLiteral("指定起点："), egx, QStringLiteral("→"), Egy,
                              QStringLiteral("行")));
    layout->addLayout(spinRow(this, QStringLiteral("复制行高："), SWidth, {}, nullptr, {}));
    layout->addLayout(spinRow(this, QStringLiteral("目标根数："), SRepeat, {}, nullptr, {}));
    layout->addWidget(diagramBox());
    auto *note = new QLabel(
        QStringLiteral("说明：把纹板1-4行，复制20根,目标开始位置为6的写法如下：1,6,4,20"), this);
    note->setObjectName(QStringLiteral("LblNote"));
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addLayout(buttonRow(BtnOk, BtnClose));
}

void TFrmZzCopyhang::OkClick()
{
    // Example from the note, 1,6,4,20: with egx 1, Egy 6, SWidth 4 and SRepeat 20, rows 5 to 24
    // (0-based) take rows 0,1,2,3,0,1,… across every column of the used width.
    TWeaveShow *grid = TargetGrid();
    TWeaveData &data = *grid->WeaveData();
    // Rows are written one at a time from the live matrix; targets beyond the allocation are
    // dropped by SetCell.
    for (int i = 0; i < SRepeat->value(); ++i)
        for (int x = 0; x < data.WeaveX; ++x)
            data.SetCell(x, Egy->value() - 1 + i,
                         data.Cell(x, i % SWidth->value() + egx->value() - 1));
    grid->Repaint();
    grid->PushSnapshot();
}

TFrmZzCopyCol::TFrmZzCopyCol(TFrmZZMain &editor)
    : TFrmZzCopyBase(editor, QStringLiteral("复制列(经向复制)"), 0)
{
    setObjectName(QStringLiteral("FrmZzCopyCol"));
    egx = spin("egx", 1);
    Egy = spin("Egy", 1);
    SWidth = spin("SWidth", 1);
    SRepeat = spin("SRepeat", 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(spinRow(this, QStringLiteral("指定起点："), egx, QStringLiteral("→"), Egy,
                              QStringLiteral("列")));
    layout->addLayout(spinRow(this, QStringLiteral("复制列宽："), SWidth, {}, nullptr, {}));
    layout->addLayout(spinRow(this, QStringLiteral("目标根数："), SRepeat, {}, nullptr, {}));
    layout->addWidget(diagramBox());
    auto *note = new QLabel(
        QStringLiteral("说明：把组织1-4列，复制20根,目标开始位置为6的写法如下：1,6,4,20"), this);
    note->setObjectName(QStringLiteral("LblNote"));
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addLayout(buttonRow(BtnOk, BtnClose));
}

void TFrmZzCopyCol::OkClick()
{
    // The rows copy with the axes swapped: column Egy-1+i takes column i % SWidth + egx - 1 down
    // every used row. Reads come from the live matrix, so overlaps cascade. Example: egx 1, Egy 2,
    // SWidth 3, SRepeat 2 copies column 0 into 1, then the new column 1 into 2.
    TWeaveShow *grid = TargetGrid();
    TWeaveData &data = *grid->WeaveData();
    for (int i = 0; i < SRepeat->value(); ++i)
        for (int y = 0; y < data.WeaveY; ++y)
            data.SetCell(Egy->value() - 1 + i, y,
                         data.Cell(i % SWidth->value() + egx->value() - 1, y));
    grid->Repaint();
    grid->PushSnapshot();
}

TFrmZzCopySeries::TFrmZzCopySeries(TFrmZZMain &editor)
    : TFrmZzCopyBase(editor, QStringLiteral("连续复制"), 1)
{
    setObjectName(QStringLiteral("FrmZzCopySeries"));
    Bgx = spin("Bgx", 1);
    Egx = spin("Egx", 1);
    BgY = spin("BgY", 1);
    EgY = spin("EgY", 1);
    SRepeat = spin("SRepeat", 2);
    RadJing = new QRadioButton(QStringLiteral("经"), this);
    RadJing->setObjectName(QStringLiteral("RadJing"));
    RadWei = new QRadioButton(QStringLiteral("纬"), this);
    RadWei->setObjectName(QStringLiteral("RadWei"));
    RadWei->setChecked(true);
    auto *direction = new QGroupBox(this);
    auto *directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(RadJing);
    directionLayout->addWidget(RadWei);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(spinRow(this, QStringLiteral("经向："), Bgx, QStringLiteral("→"), Egx, {}));
    layout->addLayout(spinRow(this, QStringLiteral("纬向："), BgY, QStringLiteral("→"), EgY, {}));
    layout->addLayout(spinRow(this, QStringLiteral("次数："), SRepeat, {}, nullptr, {}));
    layout->addWidget(direction);
    layout->addWidget(diagramBox());
    layout->addLayout(buttonRow(BtnOk, BtnClose));
}

void TFrmZzCopySeries::OkClick()
{
    TWeaveShow *grid = TargetGrid();
    TWeaveData &data = *grid->WeaveData();
    // Box values are 1-based and inclusive; left and bottom form the 0-based corner, and w and h
    // give the block size. Example: columns 1→4 and rows 1→2 give left 0, bottom 0, w 4, h 2.
    const int left = Bgx->value() - 1;
    const int bottom = BgY->value() - 1;
    const int w = Egx->value() - Bgx->value() + 1;
    const int h = EgY->value() - BgY->value() + 1;
    // A reversed range makes w or h zero or less and copies nothing, though the grid is still
    // repainted, snapshotted and its marquee cleared.
    if (w > 0 && h > 0) {
        // t starts at 1 because the block itself is the first repeat. With SRepeat 3, h 2 and 纬
        // checked, rows 2–3 and 4–5 are written; with 经 and w 4, columns 4–7 and 8–11.
        for (int t = 1; t < SRepeat->value(); ++t)
            for (int x = left; x < left + w; ++x)
                for (int y = bottom; y < bottom + h; ++y) {
                    if (RadWei->isChecked())
                        data.SetCell(x, y + t * h, data.Cell(x, y));
                    else
                        data.SetCell(x + t * w, y, data.Cell(x, y));
                }
    }
    grid->Repaint();
    grid->PushSnapshot();
    grid->ClearMarquee();
}

void TFrmZzCopySeries::PrefillFromSelection()
{
    TWeaveShow *grid = m_editor.ActiveGrid;
    const TWeaveRect s = grid->Selection;
    // A selection with all four edges at zero counts as none, and the boxes keep their previous
    // values. min and max accept a selection dragged in any direction, and +1 turns grid indices
    // into 1-based box values.
    if (s.Left != 0 || s.Top != 0 || s.Right != 0 || s.Bottom != 0) {
        Bgx->setValue(std::min(s.Left, s.Right) + 1);
        Egx->setValue(std::max(s.Left, s.Right) + 1);
        BgY->setValue(std::min(s.Top, s.Bottom) + 1);
        EgY->setValue(std::max(s.Top, s.Bottom) + 1);
    }
    // Checks the radio button of the active grid, so OkClick later copies within the grid the
    // selection came from.
    CheckGrid(grid);
    // adjustSize comes first so that frameGeometry returns the laid-out size used for placement
    // below.
    adjustSize();
    const QPoint topLeft = grid->mapToGlobal(QPoint(0, 0));
    const QSize size = frameGeometry().size();
    // Over the weave grid the dialog is centred on its screen. Beside the lifting plan it overlaps
    // the grid's right edge by 10 pixels with the bottoms aligned. Above the drafting it sits 50
    // pixels over the grid's top. For the reed grid its bottom meets the grid's top.
    if (grid == m_editor.WeaveGrid) {
        // If the grid has no screen, the dialog stays where it was.
        if (const QScreen *screen = grid->screen())
            move(screen->availableGeometry().center()
                 - QPoint(size.width() / 2, size.height() / 2));
    } else if (grid == m_editor.WenBanGrid) {
        move(topLeft.x() + grid->width() - 10, topLeft.y() + grid->height() - size.height());
    } else if (grid == m_editor.ChuanZongGrid) {
        move(topLeft.x(), topLeft.y() - 50);
    } else {
        move(topLeft.x(), topLeft.y() - size.height());
    }
}

TFrmZZInputChuanKou::TFrmZZInputChuanKou(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmZZInputChuanKou"));
    setWindowTitle(QStringLiteral("穿筘"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    // The uniform dent count is at least 2; Apply passes it on as decimal text, so 3 becomes "3".
    egx = makeSpin(this, "egx", 2, 1024, 2);
    BtnApply = makeButton(this, "BtnApply", QStringLiteral("应用"));
    EdtNoKou = new QLineEdit(this);
    EdtNoKou->setObjectName(QStringLiteral("EdtNoKou"));
    // The filter is owned by the dialog and is given the two characters the reed code uses between
    // numbers, * and ,.
    EdtNoKou->installEventFilter(new TEntryKeyFilter(QStringLiteral("*,"), this));
    auto *note = new QLabel(kReedNote, this);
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
    // Neither Apply nor OK closes the dialog or checks what the callback does. An unset callback
    // makes the button do nothing, and OK hands over the reed code unparsed.
    connect(BtnApply, &QPushButton::clicked, this, [this] {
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

// The gutter of TLineNumberEdit: paints the block numbers beside the text.
class TLineNumberEdit : public QPlainTextEdit
{
public:
    // The gutter is a child widget, so Qt deletes it with the editor. updateMargins in the
    // constructor reserves its width before the first paint.
    explicit TLineNumberEdit(QWidget *parent) : QPlainTextEdit(parent), m_gutter(new Gutter(this))
    {
        // More blocks may need another digit, so the left margin is recomputed whenever the count
        // changes.
        connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { updateMargins(); });
        // updateRequest reports either a scroll by dy pixels, which the gutter follows by
        // scrolling itself, or a changed strip, which is repainted in the gutter at the same
        // height.
        connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &rect, int dy) {
            if (dy)
                m_gutter->scroll(0, dy);
            else
                m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
        });
        updateMargins();
    }

    int gutterWidth() const
    {
        // The block count is taken as at least 1, and at least 3 digit widths are reserved. 42
        // lines give 10 + 3 × the width of '9'; 1500 lines give 10 + 4 × that width.
        const int digits = QString::number(std::max(1, blockCount())).size();
        return 10 + fontMetrics().horizontalAdvance(u'9') * std::max(3, digits);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QPlainTextEdit::resizeEvent(event);
        const QRect r = contentsRect();
        // The gutter covers the left viewport margin reserved by updateMargins, spanning the full
        // height of the contents rect.
        m_gutter->setGeometry(r.left(), r.top(), gutterWidth(), r.height());
    }

private:
    class Gutter : public QWidget
    {
    public:
        explicit Gutter(TLineNumberEdit *edit) : QWidget(edit), m_edit(edit) { }

    protected:
        void paintEvent(QPaintEvent *event) override
        {
            QPainter painter(this);
            painter.fillRect(event->rect(), QColor(236, 236, 236));
            painter.setPen(Qt::darkGray);
            // Starts at the first visible block, moved into viewport coordinates with
            // contentOffset, and walks down until a block begins below the area being repainted.
            QTextBlock block = m_edit->firstVisibleBlock();
            int top = qRound(
                m_edit->blockBoundingGeometry(block).translated(m_edit->contentOffset()).top());
            while (block.isValid() && top <= event->rect().bottom()) {
                const int height = qRound(m_edit->blockBoundingRect(block).height());
                // Hidden blocks still advance top by their height. Numbers are 1-based and
                // right-aligned 5 pixels inside the gutter's edge.
                if (block.isVisible())
                    painter.drawText(0, top, width() - 5, height, Qt::AlignRight,
                                     QString::number(block.blockNumber() + 1));
                block = block.next();
                top += height;
            }
        }

    private:
        TLineNumberEdit *m_edit;
    };

    void updateMargins() { setViewportMargins(gutterWidth(), 0, 0, 0); }

    Gutter *m_gutter;
};

TFrmNoWenBan::TFrmNoWenBan(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmNoWenBan"));
    setWindowTitle(QStringLiteral("数字纹板"));
    // These flags give a title bar without a close button, so the dialog is left through its own
    // buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SynEdit1 = new TLineNumberEdit(this);
    SynEdit1->setObjectName(QStringLiteral("SynEdit1"));
    // The Monospace style hint picks a fixed-pitch fallback if the named font is absent. Tab stops
    // are eight space widths.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    SynEdit1->setFont(font);
    SynEdit1->setTabStopDistance(SynEdit1->fontMetrics().horizontalAdvance(u' ') * 8);
    BtnOk = makeButton(this, "BtnOk", QStringLiteral("确定"));
    BtnOk->setDefault(true);
    BtnOk->setAutoDefault(false);
    BtnClose = makeButton(this, "BtnClose", QStringLiteral("关闭"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SynEdit1, 1);
    layout->addLayout(buttonRow(BtnOk, BtnClose));
    resize(420, 380);
    // OK hands Text() to OnConfirm without closing the dialog; with no callback set, nothing
    // happens.
    connect(BtnOk, &QPushButton::clicked, this, [this] {
        if (OnConfirm)
            OnConfirm(Text());
    });
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmNoWenBan::~TFrmNoWenBan()
{
    OnConfirm = nullptr;
}

void TFrmNoWenBan::SetText(const QString &text)
{
    SynEdit1->setPlainText(text);
    // Focus moves to the editor so typing starts there.
    SynEdit1->setFocus();
}

QString TFrmNoWenBan::Text() const
{
    // Each line is cleaned on its own: tabs become eight spaces, then trailing whitespace goes.
    // Example: "1\t2  " and "" become "1        2" and "", joined as "1        2\r\n".
    QStringList lines = SynEdit1->toPlainText().split(u'\n');
    // Static, so the pattern is compiled once and shared by all calls.
    static const QRegularExpression trailing(QStringLiteral("\\s+$"));
    for (QString &line : lines) {
        line.replace(u'\t', QStringLiteral("        "));
        line.remove(trailing);
    }
    // Lines are joined with CR LF on every platform.
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace qarna
