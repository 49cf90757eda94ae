/*
 * Shows a dialog that lists the fabrics of one library set as a grid of sample pictures with their
 * numbers, and returns a clicked fabric's id through Callback. TSampleGrid draws the cells itself
 * and loads each picture through LoadPicture the first time its cell is painted, caching the
 * result per cell; SetFabrics discards that cache. TFrmSaveTuxing fills the set chooser and loads
 * a set on show or on Button2. Mouse presses on the grid open, delete or rename the picked fabric.
 * Delete reloads the whole set, while rename changes only that one label.
 */
#include "ui/library/frmsavetuxing.h"

#include "core/app/app.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/app/writelogs.h"
#include "ui/app/language.h"
#include "ui/widgets/inputbox.h"
#include "ui/widgets/prompts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace qarna {

namespace {

// These are, in pixels, the vertical gap between a picture's bottom edge and its label, and the
// label's height.
constexpr int kLabelGap = 5;
constexpr int kLabelHeight = 20;

// Draws a grey square of the picture size, with a dashed border and centred text, for any cell
// whose picture could not be had.
QPixmap placeholder()
{
    QPixmap pixmap(TSampleGrid::kPicture, TSampleGrid::kPicture);
    pixmap.fill(QColor(236, 236, 236));
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(170, 170, 170), 1, Qt::DashLine));
    painter.drawRect(0, 0, TSampleGrid::kPicture - 1, TSampleGrid::kPicture - 1);
    painter.setPen(QColor(120, 120, 120));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, Tx(QStringLiteral("无小样")));
    return pixmap;
}

} // namespace

TSampleGrid::TSampleGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SampleGrid"));
    setAutoFillBackground(true);
}

void TSampleGrid::SetFabrics(const QList<TChapterFabric> &fabrics)
{
    m_fabrics = fabrics;
    // Both caches are resized to the new count and emptied, so pictures are loaded afresh;
    // m_placeholders is indexed like m_pictures.
    m_pictures.assign(size_t(fabrics.size()), std::nullopt);
    m_placeholders.assign(size_t(fabrics.size()), false);
    // The row count rounds up: one more fabric than kPerRow gives (kPerRow + 1 + kPerRow - 1) /
    // kPerRow = 2 rows. An empty list still gets one row of height, and the width is always a full
    // row; the scroll area sizes its bars from this.
    const int rows = (int(fabrics.size()) + kPerRow - 1) / kPerRow;
    resize(kLeft + kStep * kPerRow, kTop + kStep * std::max(1, rows));
    update();
}

void TSampleGrid::SetName(int cell, const QString &name)
{
    if (cell < 0 || cell >= m_fabrics.size())
        return;
    m_fabrics[cell].TexName = name;
    // Only the label area is repainted, and the cached picture stays.
    update(LabelRect(cell));
}

QRect TSampleGrid::PictureRect(int cell) const
{
    // Cells run left to right, kPerRow to a row, each kStep apart from the kLeft, kTop margin.
    // Cell kPerRow is the first cell of the second row.
    return QRect(kLeft + kStep * (cell % kPerRow), kTop + kStep * (cell / kPerRow), kPicture, kPicture);
}

// Centred under the picture and a little wider, so that most numbers show whole.
QRect TSampleGrid::LabelRect(int cell) const
{
    const QRect picture = PictureRect(cell);
    const int width = kStep - 10;
    // QRect::bottom() is the last pixel inside the picture, so bottom() + 1 is the first row below
    // it. The label is kStep - 10 wide, and its centre sits one pixel right of the picture's
    // centre.
    return QRect(picture.center().x() + 1 - width / 2, picture.bottom() + 1 + kLabelGap, width,
                 kLabelHeight);
}

int TSampleGrid::CellAt(const QPoint &at) const
{
    // Points in the top or left margin are rejected first, because their negative offsets would
    // divide toward zero into row or column 0.
    if (at.x() < kLeft || at.y() < kTop)
        return -1;
    const int column = (at.x() - kLeft) / kStep;
    const int cell = (at.y() - kTop) / kStep * kPerRow + column;
    // A hit must fall inside the picture of an existing fabric. Gaps between pictures, labels,
    // columns beyond kPerRow and cells past the last fabric all give -1.
    if (column >= kPerRow || cell >= m_fabrics.size() || !PictureRect(cell).contains(at))
        return -1;
    return cell;
}

int TSampleGrid::LoadedCount() const
{
    // Placeholders count as loaded, since they fill a slot too; cells never painted have no value
    // yet.
    return int(std::count_if(m_pictures.begin(), m_pictures.end(),
                             [](const std::optional<QPixmap> &p) { return p.has_value(); }));
}

bool TSampleGrid::HasPicture(int cell) const
{
    return cell >= 0 && size_t(cell) < m_pictures.size() && m_pictures[size_t(cell)].has_value();
}

bool TSampleGrid::ShowsPlaceholder(int cell) const
{
    // This is true only for a loaded cell whose load produced no decodable image.
    return HasPicture(cell) && m_placeholders[size_t(cell)];
}

// A picture that is missing or cannot be decoded is drawn as a placeholder; the other cells
// are not held up by it.
const QPixmap &TSampleGrid::picture(int cell)
{
    // cell must lie inside the list; paintEvent passes only cells below m_fabrics.size().
    std::optional<QPixmap> &slot = m_pictures[size_t(cell)];
    if (!slot) {
        QImage image;
        if (LoadPicture) {
            try {
                // An empty byte array, which LoadPicture gives when there is no connection,
                // decodes to a null image. A thrown exception is logged and also leaves the image
                // null. Either way the placeholder is cached, so the load is not retried until
                // SetFabrics.
                image = QImage::fromData(LoadPicture(m_fabrics[cell].TexId));
            } catch (const std::exception &e) {
                TWriteLogs::LogError(QStringLiteral("TFrmSaveTuxing"), QStringLiteral("TFrmSaveTuxing"),
                                     e, QString(), QStringLiteral("LoadPicture"));
            }
        }
        m_placeholders[size_t(cell)] = image.isNull();
        slot = image.isNull() ? placeholder() : QPixmap::fromImage(image);
    }
    return *slot;
}

void TSampleGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    for (int cell = 0; cell < m_fabrics.size(); ++cell) {
        const QRect box = PictureRect(cell);
        const QRect label = LabelRect(cell);
        // Cells outside the repainted area are skipped, so a picture is loaded only when its cell
        // first comes into view.
        if (!dirty.intersects(box.united(label)))
            continue;
        // Unscaled: a larger picture shows its top-left part.
        painter.drawPixmap(box.topLeft(), picture(cell), QRect(0, 0, kPicture, kPicture));
        painter.setPen(palette().color(QPalette::WindowText));
        // Names too long for the label end in an ellipsis.
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
                         fontMetrics().elidedText(m_fabrics[cell].TexName, Qt::ElideRight,
                                                  label.width()));
    }
}

void TSampleGrid::mousePressEvent(QMouseEvent *event)
{
    // Presses outside any picture are ignored. The button and global position travel with the
    // signal so the dialog can place its menu.
    const int cell = CellAt(event->position().toPoint());
    if (cell >= 0)
        emit CellPressed(cell, event->button(), event->globalPosition().toPoint());
}

TFrmSaveTuxing::TFrmSaveTuxing(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSaveTuxing"));
    setWindowTitle(Tx(QStringLiteral("布样库")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(false);

    Label1 = new QLabel(QStringLiteral("选择月库："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(160);
    Label2 = new QLabel(QStringLiteral("排序方式"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    cmbOrder = new QComboBox(this);
    cmbOrder->setObjectName(QStringLiteral("cmbOrder"));
    cmbOrder->addItems({QStringLiteral("系统默认"), QStringLiteral("创建时间逆序"),
                        QStringLiteral("编号顺序"), QStringLiteral("编号逆序")});
    Button2 = new QPushButton(QStringLiteral("打开(刷新)"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setShortcut(QKeySequence(Qt::Key_F5));
    // The grid is created without a parent; setWidget below hands it to the scroll area, which
    // then owns it.
    Samples = new TSampleGrid;
    // Without a connection the loader returns empty bytes, which the grid shows as a placeholder.
    Samples->LoadPicture = [](int texId) {
        return App && App->IsConnected() ? LoadSamplePicture(App->Q, texId) : QByteArray();
    };
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidget(Samples);
    // The grid is not resizable, so it keeps the size SetFabrics gives it and the scroll bars
    // follow the number of rows.
    ScrollBox1->setWidgetResizable(false);
    // Wheel events on the viewport go to eventFilter instead of the scroll area.
    ScrollBox1->viewport()->installEventFilter(this);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *remove = PopupMenu1->addAction(QStringLiteral("删除小样"));
    remove->setObjectName(QStringLiteral("N1"));
    QAction *rename = PopupMenu1->addAction(QStringLiteral("重命名"));
    rename->setObjectName(QStringLiteral("N3"));
    QAction *cancel = PopupMenu1->addAction(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("N2"));

    auto *top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(ComboBox1);
    top->addSpacing(16);
    top->addWidget(Label2);
    top->addWidget(cmbOrder);
    top->addStretch();
    top->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ScrollBox1, 1);
    // The width fits a full grid row plus 50 pixels.
    resize(TSampleGrid::kLeft + TSampleGrid::kStep * TSampleGrid::kPerRow + 50, 560);

    connect(Button2, &QPushButton::clicked, this, [this] {
        LoadChapter();
        ScrollBox1->setFocus();
    });
    connect(Samples, &TSampleGrid::CellPressed, this, &TFrmSaveTuxing::cellPressed);
    connect(remove, &QAction::triggered, this, &TFrmSaveTuxing::DeletePicked);
    connect(rename, &QAction::triggered, this, &TFrmSaveTuxing::RenamePicked);
    connect(cancel, &QAction::triggered, PopupMenu1, &QMenu::close);
    // The set chooser is filled here, before any load; the first load happens in showEvent.
    fillChapters();
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmSaveTuxing"), this);
}

void TFrmSaveTuxing::fillChapters()
{
    if (!App || !App->IsConnected())
        return;
    App->LoadKuSet();
    ComboBox1->clear();
    // This list has no 全部 item, unlike the query window, so combo index i maps straight to
    // KuSetIds[i].
    ComboBox1->addItems(App->KuSetNames);
    // Fabrics saved without a library set are found here too.
    ComboBox1->addItem(Tx(QStringLiteral("（不分库）")));
    ComboBox1->setCurrentIndex(0);
}

void TFrmSaveTuxing::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loading happens only when the grid holds at most one sample. Showing again with a longer
    // list keeps that list and its loaded pictures.
    if (Samples->Count() <= 1)
        LoadChapter();
}

void TFrmSaveTuxing::LoadChapter()
{
    const int index = ComboBox1->currentIndex();
    // Valid indexes run from 0 to KuSetIds.size(), the top one being the trailing （不分库）. Any other
    // index, or no connection, empties the grid.
    if (!App || !App->IsConnected() || index < 0 || index > App->KuSetIds.size()) {
        Samples->SetFabrics({});
        return;
    }
    try {
        // The last item is （不分库）.
        const QString chapter = index < App->KuSetIds.size() ? App->KuSetIds[index] : QString();
        Samples->SetFabrics(ListChapterFabrics(App->Q, chapter, cmbOrder->currentIndex()));
    } catch (const Exception &e) {
        TPrompts::warning(this, windowTitle(), e.message());
    }
}

void TFrmSaveTuxing::cellPressed(int cell, Qt::MouseButton button, QPoint globalPos)
{
    PickedCell = cell;
    // QList::value gives a default TChapterFabric for an out-of-range cell. The pick is recorded
    // for every button, so the menu actions later work on this cell.
    PickedId = Samples->Fabrics().value(cell).TexId;
    if (button == Qt::RightButton) {
        PopupMenu1->popup(globalPos);
        return;
    }
    // Other buttons only record the pick; a left press passes the id with 0 and closes the dialog.
    if (button != Qt::LeftButton)
        return;
    if (Callback)
        Callback(PickedId, 0);
    close();
}

void TFrmSaveTuxing::DeletePicked()
{
    if (PickedCell < 0 || !App || !App->IsConnected())
        return;
    if (!TPrompts::question(this, LanguageTexts().MessageCaption,
                            Tx(QStringLiteral("确定要删除小样吗？"))))
        return;
    try {
        // Deletion goes through Connection1, not Q. On failure a warning is shown, but the pick is
        // still cleared and the set is reloaded, which drops every cached picture.
        DeleteFabric(App->Connection1, PickedId);
    } catch (const std::exception &) {
        TPrompts::warning(this, windowTitle(), Tx(QStringLiteral("对不起，数据库出问题，请稍后再删除！")));
    }
    PickedCell = -1;
    LoadChapter();
}

void TFrmSaveTuxing::RenamePicked()
{
    if (PickedCell < 0 || !App || !App->IsConnected())
        return;
    // An empty optional means the box was cancelled; the current name is offered as the starting
    // text.
    const std::optional<QString> name = TInputBox::ask(
        this, QStringLiteral("重命名"), QStringLiteral("请输入样品名称:"),
        Samples->Fabrics().value(PickedCell).TexName);
    if (!name)
        return;
    if (name->trimmed().isEmpty()) {
        TPrompts::warning(this, QStringLiteral("重命名"),
                          QStringLiteral("样品名称不能为空：没有编号的布样以后无法查到。"));
        return;
    }
    try {
        RenameFabric(App->Q, PickedId, *name);
        // The label changes only after RenameFabric returns, so a failed rename leaves the shown
        // name as it was. The set is not reloaded, so cached pictures stay.
        Samples->SetName(PickedCell, *name);
    } catch (const std::exception &) {
        TPrompts::warning(this, windowTitle(), QStringLiteral("对不起，数据库出问题，请稍候在试!"));
    }
}

// One notch of the wheel moves the samples by its delta in pixels.
bool TFrmSaveTuxing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Wheel) {
        QScrollBar *bar = ScrollBox1->verticalScrollBar();
        // A positive delta, from the wheel turned away from the user, lowers the value and moves
        // toward the top, and the scroll bar clamps the result to its range. Returning true stops
        // the scroll area from scrolling a second time.
        bar->setValue(bar->value() - static_cast<QWheelEvent *>(event)->angleDelta().y());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qarna
