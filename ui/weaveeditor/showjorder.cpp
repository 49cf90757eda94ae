/*
 * Counts the threads or entries of arrangement text, and provides a tool window that shows the
 * warp or weft arrangement and counts a selected part of it. CountThreads expands the text with
 * TFabricCalculator and counts the letters of the expansion. CountEntries normalizes the text with
 * a comma separator and counts the pieces. In TShowJOrder, the button and the context menu action
 * both lead to CountClick, which counts the memo's selection, or all of its text, into Label7.
 * Every show runs Refresh, which reads the text from WarpOrder or WeftOrder as chosen by
 * Direction, so the opener sets those before showing.
 */
#include "ui/weaveeditor/showjorder.h"

#include "core/app/delimitedtext.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/fabriccalculator.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarna {

QString CountThreads(const QString &text)
{
    // Text that is blank or only whitespace gives an empty string rather than "0", so the count
    // label stays blank.
    if (text.trimmed().isEmpty())
        return QString();
    try {
        TFabricCalculator calculator;
        calculator.ShowErrors = false;
        calculator.SetExpression(text);
        const QString expansion = calculator.Expand();
        // Only letters of the expansion count, one thread each; digits, brackets and other
        // characters add nothing. An expansion "ABA" gives 3.
        qsizetype letters = 0;
        for (QChar c : expansion)
            letters += c.isLetter() ? 1 : 0;
        return QString::number(letters);
    } catch (const std::exception &) {
        // An arrangement beyond the evaluator's limits has no count to show.
        return QString();
    }
}

QString CountEntries(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QString();
    try {
        TFabricCalculator calculator;
        calculator.ShowErrors = false;
        calculator.SetExpression(text);
        // The separator is set before Normalize, so the normalized text can be split on that same
        // comma.
        calculator.Separator = QStringLiteral(",");
        const QStringList entries = splitDelimitedText(calculator.Normalize(), u',');
        qsizetype count = entries.size();
        // A trailing separator leaves an empty last piece that is not an entry: "1,2,3," splits
        // into four pieces and counts 3. Empty pieces elsewhere are still counted.
        if (count > 0 && entries.last().isEmpty())
            --count;
        return QString::number(count);
    } catch (const std::exception &) {
        return QString();
    }
}

QString SelectedOrAll(const QPlainTextEdit *memo)
{
    // The selected text may hold U+2029 paragraph separators in place of line breaks; these are
    // not letters, so the thread count is unchanged.
    const QString selected = memo->textCursor().selectedText();
    return selected.isEmpty() ? memo->toPlainText() : selected;
}

// A tool window that keeps above other windows, so it can stay open beside the editor.
TShowJOrder::TShowJOrder(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ShowJOrder"));
    setWindowTitle(Tx(QStringLiteral("选中文字，右键统计根数")));
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel4"));
    Label5 = new QLabel(QStringLiteral("经纱排列："), panel);
    Label5->setObjectName(QStringLiteral("Label5"));
    Memo1 = new QPlainTextEdit(panel);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    QFont font = Memo1->font();
    font.setBold(true);
    font.setPixelSize(16);
    Memo1->setFont(font);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *count = PopupMenu1->addAction(QStringLiteral("统计根数"));
    count->setObjectName(QStringLiteral("N1"));
    // The memo's own context menu is replaced by PopupMenu1, which opens at the click point mapped
    // to screen coordinates.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); });
    Button4 = new QPushButton(QStringLiteral("统计根数"), panel);
    Button4->setObjectName(QStringLiteral("Button4"));
    Label7 = new QLabel(panel);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setMinimumWidth(60);
    // The button here and the menu action on the next line reach the same count.
    connect(Button4, &QPushButton::clicked, this, &TShowJOrder::CountClick);
    connect(count, &QAction::triggered, this, &TShowJOrder::CountClick);

    auto *row = new QHBoxLayout;
    row->addWidget(Button4);
    row->addWidget(Label7, 1);
    auto *inner = new QVBoxLayout(panel);
    inner->addWidget(Label5);
    inner->addWidget(Memo1, 1);
    inner->addLayout(row);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    resize(420, 260);
}

void TShowJOrder::CountClick()
{
    // A blank text, or an arrangement the evaluator rejects, clears the label.
    Label7->setText(CountThreads(SelectedOrAll(Memo1)));
    // Focus goes back to the memo after a button click.
    Memo1->setFocus();
}

void TShowJOrder::Refresh()
{
    // Any non-zero Direction picks the weft. An unset callback shows empty text rather than being
    // called.
    const auto &source = Direction != 0 ? WeftOrder : WarpOrder;
    Memo1->setPlainText(source ? source() : QString());
    Label5->setText(Direction != 0 ? Tx(QStringLiteral("纬纱排列：")) : Tx(QStringLiteral("经纱排列：")));
    // The old count belonged to the previous text, so it is cleared.
    Label7->clear();
}

void TShowJOrder::showEvent(QShowEvent *event)
{
    // Refresh runs before the base handler, so each opening shows the current design's
    // arrangement.
    Refresh();
    QWidget::showEvent(event);
}

} // namespace qarna
