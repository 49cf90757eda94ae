/*
 * A non-modal dialog for typing the drafting code and the reed code, with the current warp
 * arrangement shown read-only below them. The owner wires three function members: WarpOrder fills
 * the arrangement each time the dialog is shown, Drafting supplies the matrix that the extract
 * button turns into a compressed code, and Callback receives both codes when 确定 is pressed. A
 * TEntryKeyFilter on each of the three edits lets through only ASCII digits and that edit's
 * separators, and turns a typed '.' into ','. The counting buttons and context-menu items write
 * the result of CountEntries or CountThreads into the label beside each edit.
 */
#include "ui/weaveeditor/frminputchuanzongorder.h"

#include "core/app/interfacetexts.h"
#include "core/fabric/fabriccalculator.h"
#include "core/weave/weavedata.h"
#include "ui/weaveeditor/showjorder.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarna {

TEntryKeyFilter::TEntryKeyFilter(const QString &allowed, QObject *parent)
    : QObject(parent), m_allowed(allowed)
{
}

bool TEntryKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are filtered; every other event passes on untouched.
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    // Keys without a printable character (arrows, delete, shortcuts) keep their meaning.
    if (text.size() != 1 || !text[0].isPrint() || (key->modifiers() & Qt::ControlModifier))
        return false;
    const QChar c = text[0];
    // A '.' is swallowed and replayed to the same widget as a comma key press with the same
    // modifiers. The replayed event runs through this filter again, so it gets through only
    // because ',' is in the allowed set of all three filters installed here.
    if (c == u'.') {
        QKeyEvent comma(QEvent::KeyPress, Qt::Key_Comma, key->modifiers(), QStringLiteral(","));
        QCoreApplication::sendEvent(watched, &comma);
        return true;
    }
    // Returning true eats the key. The check below 128 rejects Unicode digits that isDigit
    // accepts, such as full-width ones, so only 0-9 and the characters in m_allowed reach the
    // edit.
    return !(c.isDigit() && c.unicode() < 128) && !m_allowed.contains(c);
}

// Walks the matrix one column (one end) at a time and, within a column, from row 0 upward,
// appending the 1-based row of every marked cell. An end marked on two rows gives two numbers, and
// an unmarked end gives none. Both loops stop at the smaller of the used and the allocated size. A
// straight draw on four shafts over eight ends yields "1,2,3,4,1,2,3,4", which the calculator then
// compresses.
QString ExtractDraftingCode(const TWeaveData &drafting)
{
    QStringList shafts;
    for (int x = 0; x < std::min(drafting.WeaveX, drafting.AllocX()); ++x)
        for (int y = 0; y < std::min(drafting.WeaveY, drafting.AllocY()); ++y)
            if (drafting.Cells[x][y] != 0)
                shafts << QString::number(y + 1);
    // With no marked cell the calculator is never set up and the result is empty.
    if (shafts.isEmpty())
        return QString();
    TFabricCalculator calculator;
    calculator.ShowErrors = false;
    calculator.Separator = QStringLiteral(",");
    calculator.SetExpression(shafts.join(u','));
    return calculator.Compress(0);
}

namespace {

// The font is taken by value, so the widget's own font object is not changed until the caller sets
// the returned copy.
QFont boldFont(QFont font)
{
    font.setBold(true);
    font.setPixelSize(16);
    return font;
}

} // namespace

TFrmInPutChuanZongOrder::TFrmInPutChuanZongOrder(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmInPutChuanZongOrder"));
    setWindowTitle(Tx(QStringLiteral("穿综格式 10(1,2,3,4),5,6,7,8")));
    setModal(false);
    auto named = [](QWidget *widget, const char *name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    Label4 = new QLabel(QStringLiteral("数字穿综："), this);
    named(Label4, "Label4");
    Edit1 = new QPlainTextEdit(this);
    named(Edit1, "Edit1");
    Edit1->setFont(boldFont(Edit1->font()));
    PopupMenu2 = new QMenu(this);
    named(PopupMenu2, "PopupMenu2");
    QAction *countEntries = PopupMenu2->addAction(QStringLiteral("统计根数"));
    countEntries->setObjectName(QStringLiteral("MenuItem1"));
    // A custom context menu replaces the edit's standard menu with PopupMenu2, opened at the click
    // point mapped to screen coordinates.
    Edit1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Edit1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu2->popup(Edit1->mapToGlobal(at)); });
    Button1 = new QPushButton(QStringLiteral("统计根数"), this);
    named(Button1, "Button1");
    Label9 = new QLabel(this);
    named(Label9, "Label9");
    Label2 = new QLabel(QStringLiteral("数字穿筘："), this);
    named(Label2, "Label2");
    EdtNoKou = new QLineEdit(this);
    named(EdtNoKou, "EdtNoKou");
    Label3 = new QLabel(QStringLiteral("特别提醒 ：数字穿筘格式为  12*2,10*3,4,10*2   "
                                       "表示12个2穿筘,10个3穿筘,1个4穿筘,10个2穿筘"),
                        this);
    named(Label3, "Label3");
    Label3->setWordWrap(true);
    Label3->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    Label5 = new QLabel(QStringLiteral("经纱排列："), this);
    named(Label5, "Label5");
    Memo1 = new QPlainTextEdit(this);
    named(Memo1, "Memo1");
    // The memo is read-only and filled only by Refresh, but it still gets a key filter further
    // down.
    Memo1->setReadOnly(true);
    Memo1->setFont(boldFont(Memo1->font()));
    PopupMenu1 = new QMenu(this);
    named(PopupMenu1, "PopupMenu1");
    QAction *countThreads = PopupMenu1->addAction(QStringLiteral("统计根数"));
    countThreads->setObjectName(QStringLiteral("N1"));
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); });
    Button4 = new QPushButton(QStringLiteral("统计根数"), this);
    named(Button4, "Button4");
    Label7 = new QLabel(this);
    named(Label7, "Label7");
    que = new QPushButton(QStringLiteral("确定"), this);
    named(que, "que");
    que->setDefault(true);
    Button7 = new QPushButton(QStringLiteral("提取穿综"), this);
    named(Button7, "Button7");
    Button2 = new QPushButton(QStringLiteral("关闭"), this);
    named(Button2, "Button2");

    // Each filter is parented to the dialog and so lives as long as it does. The two drafting
    // texts also accept parentheses for repeat groups, while the reed edit takes only '*' and ','.
    Edit1->installEventFilter(new TEntryKeyFilter(QStringLiteral("()*,"), this));
    Memo1->installEventFilter(new TEntryKeyFilter(QStringLiteral("()*,"), this));
    EdtNoKou->installEventFilter(new TEntryKeyFilter(QStringLiteral("*,"), this));

    // Each button and its matching context-menu action share one slot.
    connect(Button1, &QPushButton::clicked, this, &TFrmInPutChuanZongOrder::CountEntriesClick);
    connect(countEntries, &QAction::triggered, this, &TFrmInPutChuanZongOrder::CountEntriesClick);
    connect(Button4, &QPushButton::clicked, this, &TFrmInPutChuanZongOrder::CountThreadsClick);
    connect(countThreads, &QAction::triggered, this, &TFrmInPutChuanZongOrder::CountThreadsClick);
    connect(Button7, &QPushButton::clicked, this, &TFrmInPutChuanZongOrder::ExtractClick);
    connect(que, &QPushButton::clicked, this, &TFrmInPutChuanZongOrder::OkClick);
    connect(Button2, &QPushButton::clicked, this, &QDialog::close);

    // Column 0 holds the captions and columns 1-2 the edits. Rows 1 and 5 pair a count button with
    // its result label, and column 2 takes the spare width.
    auto *grid = new QGridLayout(this);
    grid->addWidget(Label4, 0, 0, Qt::AlignTop);
    grid->addWidget(Edit1, 0, 1, 1, 2);
    grid->addWidget(Button1, 1, 1);
    grid->addWidget(Label9, 1, 2);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(EdtNoKou, 2, 1, 1, 2);
    grid->addWidget(Label3, 3, 0, 1, 3);
    grid->addWidget(Label5, 4, 0, Qt::AlignTop);
    grid->addWidget(Memo1, 4, 1, 1, 2);
    grid->addWidget(Button4, 5, 1);
    grid->addWidget(Label7, 5, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(que);
    buttons->addWidget(Button7);
    buttons->addWidget(Button2);
    grid->addLayout(buttons, 6, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    resize(560, 420);
}

void TFrmInPutChuanZongOrder::SetDrafting(const QString &text)
{
    Edit1->setPlainText(text);
}

void TFrmInPutChuanZongOrder::SetReed(const QString &text)
{
    EdtNoKou->setText(text);
}

void TFrmInPutChuanZongOrder::Refresh()
{
    // Without a WarpOrder provider the memo is emptied rather than left stale.
    Memo1->setPlainText(WarpOrder ? WarpOrder() : QString());
}

void TFrmInPutChuanZongOrder::showEvent(QShowEvent *event)
{
    // The arrangement is refreshed before the base handler runs, so it is current every time the
    // dialog opens.
    Refresh();
    QDialog::showEvent(event);
}

void TFrmInPutChuanZongOrder::CountEntriesClick()
{
    Label9->setText(CountEntries(SelectedOrAll(Edit1)));
    // Both count handlers move focus to Memo1 afterward.
    Memo1->setFocus();
}

void TFrmInPutChuanZongOrder::CountThreadsClick()
{
    Label7->setText(CountThreads(SelectedOrAll(Memo1)));
    Memo1->setFocus();
}

void TFrmInPutChuanZongOrder::ExtractClick()
{
    // Nothing happens when Drafting is unset or yields null. Otherwise Edit1 is overwritten, and
    // it is cleared if the matrix has no marked cell.
    TWeaveData *drafting = Drafting ? Drafting() : nullptr;
    if (drafting)
        Edit1->setPlainText(ExtractDraftingCode(*drafting));
}

void TFrmInPutChuanZongOrder::OkClick()
{
    // Without a Callback, OK does nothing at all, not even the tidying below. The dialog stays
    // open in either case.
    if (!Callback)
        return;
    QString text = Edit1->toPlainText();
    // This drops a comma left just before a closing parenthesis, so "10(1,2,3,4,),5" becomes
    // "10(1,2,3,4),5". The tidied text is written back so the edit shows exactly what was sent.
    text.replace(QStringLiteral(",)"), QStringLiteral(")"));
    Edit1->setPlainText(text);
    Callback(QStringLiteral("1"), text, EdtNoKou->text());
}

} // namespace qarna
