/*
 * Keeps two TYarnOrderTable models, one for warp and one for weft, and edits the one whose tab is
 * shown as a table of thread runs and repeat groups. Load parses the record's two texts into these
 * models, and rebuildGrid recreates one row of cell widgets per model row. Each widget's signal
 * writes straight into Table().Rows[row] and calls refreshTotals, which expands the model into the
 * totals label and the colour strip. Structural edits (insert, group, delete, reparse) change the
 * model first and then rebuild the whole grid, because the widget lambdas capture fixed row
 * indices. A text that cannot be shown as rows stays as one raw row edited as plain text.
 */
#include "ui/design/frmyarnsorderpro.h"

#include "core/app/colorref.h"
#include "core/app/interfacetexts.h"
#include "ui/app/language.h"
#include "ui/widgets/prompts.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace qarna {

namespace {

// refreshIndents multiplies this by a row's depth, so a row two groups deep gets a 36-pixel left
// margin.
constexpr int kIndent = 18; // pixels per nesting level

// The outline is drawn to 15,15 so the 1-pixel grey border stays inside the 16×16 pixmap around
// the yarn colour.
QIcon swatchIcon(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(QColor(90, 90, 90));
    painter.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

// Width of a repeat in cm at a density of threads per 10 cm.
QString sizeText(qint64 threads, int density)
{
    // A density of zero or less would divide by zero, so a message is returned instead. Otherwise
    // 120 threads at 40 per 10 cm gives 120 × 10 / 40 = 30.00 cm.
    if (density <= 0)
        return Tx(QStringLiteral("密度为 0，无法计算"));
    return QStringLiteral("%1 cm").arg(double(threads) * 10.0 / density, 0, 'f', 2);
}

} // namespace

// The minimum height and fixed vertical policy keep the strip a thin band that stretches only
// sideways.
TYarnOrderStrip::TYarnOrderStrip(QWidget *parent) : QWidget(parent)
{
    setMinimumHeight(24);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Colours are cached per yarn index so that paintEvent needs no callback; with no callback every
// yarn gets the reference 0xFFFFFF.
void TYarnOrderStrip::SetSequence(const QString &letters, const std::function<int(int)> &yarnColor)
{
    m_letters = letters;
    for (int i = 0; i < kYarnCount; ++i)
        m_colors[size_t(i)] = colorFromRef(quint32(yarnColor ? yarnColor(i) : 0xFFFFFF));
    update();
}

void TYarnOrderStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The bars fill a rectangle inset by one pixel, so the frame drawn last stays visible.
    const QRect area = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(rect(), palette().window());
    const qsizetype threads = m_letters.size();
    if (threads > 0) {
        // Each pixel column shows the thread under its left edge, so a long repeat keeps its
        // proportions; a short one gets wide columns.
        for (int x = 0; x < area.width(); ++x) {
            // With an area 100 pixels wide and 40 threads, columns 0 to 2 show thread 0 and column
            // 99 shows 99 × 40 / 100 = 39. Because x < width, the index stays below threads; the
            // qint64 product avoids overflow on long repeats.
            const qsizetype thread = qsizetype(qint64(x) * threads / area.width());
            // Letters outside A to the last yarn letter are skipped, so their columns keep the
            // window background.
            const int yarn = m_letters.at(thread).unicode() - u'A';
            if (yarn >= 0 && yarn < kYarnCount)
                painter.fillRect(area.left() + x, area.top(), 1, area.height(), m_colors[size_t(yarn)]);
        }
    }
    painter.setPen(QColor(110, 110, 110));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Builds the widgets and layouts, wires the buttons and shortcuts, then shows the empty tables
// until Load is called.
TFrmYarnsOrderPro::TFrmYarnsOrderPro(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmYarnsOrderPro"));
    setWindowTitle(Tx(QStringLiteral("纱线排列-专业")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The dialog is modeless, so the design window stays usable while it is open.
    setModal(false);

    // Tab index 0 is warp and 1 is weft. WeftShown, Table() and the per-direction arrays all rely
    // on this order.
    TabDirection = new QTabBar(this);
    TabDirection->setObjectName(QStringLiteral("TabDirection"));
    TabDirection->addTab(QStringLiteral("经纱"));
    TabDirection->addTab(QStringLiteral("纬纱"));

    // The three columns follow the Column enum: count, yarn and end row.
    GridRows = new QTableWidget(0, 3, this);
    GridRows->setObjectName(QStringLiteral("GridRows"));
    GridRows->setHorizontalHeaderLabels(
        {QStringLiteral("数量"), QStringLiteral("纱线"), QStringLiteral("重复至")});
    GridRows->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A contiguous selection lets addRepeat treat the selected rows as one block from the first
    // row to the last.
    GridRows->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // Items are never edited; all editing goes through the cell widgets that addRowWidgets
    // creates.
    GridRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridRows->horizontalHeader()->setSectionResizeMode(ColCount, QHeaderView::Interactive);
    GridRows->horizontalHeader()->setSectionResizeMode(ColYarn, QHeaderView::Stretch);
    GridRows->setColumnWidth(ColCount, 170);
    GridRows->setColumnWidth(ColEnd, 120);
    GridRows->verticalHeader()->setDefaultSectionSize(30);

    BtnAddRow = new QPushButton(QStringLiteral("插入纱线(&I)"), this);
    BtnAddRow->setObjectName(QStringLiteral("BtnAddRow"));
    BtnAddRepeat = new QPushButton(QStringLiteral("重复组(&R)"), this);
    BtnAddRepeat->setObjectName(QStringLiteral("BtnAddRepeat"));
    BtnAddRepeat->setToolTip(Tx(QStringLiteral("把选中的行放进一个重复组")));
    BtnDeleteRow = new QPushButton(QStringLiteral("删除行(&D)"), this);
    BtnDeleteRow->setObjectName(QStringLiteral("BtnDeleteRow"));
    BtnApply = new QPushButton(QStringLiteral("应用(&A)"), this);
    BtnApply->setObjectName(QStringLiteral("BtnApply"));
    BtnApply->setDefault(true);
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));

    LblMessage = new QLabel(this);
    LblMessage->setObjectName(QStringLiteral("LblMessage"));
    LblMessage->setWordWrap(true);
    LblMessage->setStyleSheet(QStringLiteral("color: #b00000;"));
    LblTotals = new QLabel(this);
    LblTotals->setObjectName(QStringLiteral("LblTotals"));
    LblTotals->setWordWrap(true);
    LblTotals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Strip = new TYarnOrderStrip(this);
    Strip->setObjectName(QStringLiteral("Strip"));

    auto *edits = new QVBoxLayout;
    edits->addWidget(BtnAddRow);
    edits->addWidget(BtnAddRepeat);
    edits->addWidget(BtnDeleteRow);
    edits->addStretch();
    auto *table = new QHBoxLayout;
    table->addWidget(GridRows, 1);
    table->addLayout(edits);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnApply);
    buttons->addWidget(BtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TabDirection);
    layout->addLayout(table, 1);
    layout->addWidget(LblMessage);
    layout->addWidget(LblTotals);
    layout->addWidget(Strip);
    layout->addLayout(buttons);
    resize(560, 520);

    // Table() follows the tab index, so switching tabs only needs a rebuild from the other model.
    connect(TabDirection, &QTabBar::currentChanged, this, [this] { rebuildGrid(); });
    connect(BtnAddRow, &QPushButton::clicked, this, &TFrmYarnsOrderPro::addRow);
    connect(BtnAddRepeat, &QPushButton::clicked, this, &TFrmYarnsOrderPro::addRepeat);
    connect(BtnDeleteRow, &QPushButton::clicked, this, &TFrmYarnsOrderPro::deleteRow);
    connect(BtnApply, &QPushButton::clicked, this, &TFrmYarnsOrderPro::apply);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);
    // Insert and Delete act on rows while the table itself has the focus (inside a number field
    // they edit the number).
    auto *insertKey = new QShortcut(QKeySequence(Qt::Key_Insert), GridRows, nullptr, nullptr,
                                    Qt::WidgetShortcut);
    connect(insertKey, &QShortcut::activated, this, &TFrmYarnsOrderPro::addRow);
    auto *deleteKey = new QShortcut(QKeySequence(Qt::Key_Delete), GridRows, nullptr, nullptr,
                                    Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &TFrmYarnsOrderPro::deleteRow);
    // This runs only after every child widget exists and has its object name.
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmYarnsOrderPro"), this);
    rebuildGrid();
}

bool TFrmYarnsOrderPro::WeftShown() const
{
    return TabDirection->currentIndex() == 1;
}

QString TFrmYarnsOrderPro::direction() const
{
    return WeftShown() ? QStringLiteral("纬纱") : QStringLiteral("经纱");
}

void TFrmYarnsOrderPro::Load(const TBasicTex &record)
{
    // Index 0 is warp and 1 is weft, matching the tab order.
    const std::array<QString, 2> texts {record.WarpOrder, record.WeftOrder};
    m_densities = {record.DensityX, record.DensityY};
    // The whole record is kept so that apply can hand back a two-layer fabric's layer texts and
    // ratios.
    m_layers = record;
    for (size_t d = 0; d < 2; ++d) {
        TYarnOrderTable &table = m_tables[d];
        TYarnOrderTable incoming;
        QString reason;
        // Even when Parse fails, the incoming table is adopted below, and its reason is kept so
        // refreshTotals can show why the direction opened as text.
        const bool rows = incoming.Parse(texts[d], &reason);
        // The user's own layout stays while it still means the record's threads.
        const bool same = rows && !table.IsRaw() && table.Validate().isEmpty()
            && table.Expand() == incoming.Expand();
        if (same)
            continue;
        table = incoming;
        // A successful parse clears any earlier reason for this direction.
        m_reasons[d] = rows ? QString() : reason;
    }
    rebuildGrid();
}

// In the count column the cell widget is a holder used for indenting, so its inner spin box is
// returned. Other columns return the cell widget itself, or null when the cell has none.
QWidget *TFrmYarnsOrderPro::CellEditor(int row, Column column) const
{
    QWidget *cell = GridRows->cellWidget(row, column);
    if (cell && column == ColCount) {
        const QList<QSpinBox *> spins = cell->findChildren<QSpinBox *>();
        return spins.isEmpty() ? cell : spins.first();
    }
    return cell;
}

void TFrmYarnsOrderPro::rebuildGrid()
{
    TYarnOrderTable &table = Table();
    // The current row is remembered before clearing and is clamped to the new row count. After a
    // delete leaves 3 rows, a former current row 5 becomes 2; no current row (-1) becomes 0.
    const int current = GridRows->currentRow();
    GridRows->clearContents();
    // Spans are cleared because a raw row spans all three columns.
    GridRows->clearSpans();
    GridRows->setRowCount(int(table.Rows.size()));
    for (int row = 0; row < table.Rows.size(); ++row)
        addRowWidgets(row);
    if (!table.Rows.isEmpty())
        GridRows->setCurrentCell(std::clamp(current, 0, int(table.Rows.size()) - 1), ColCount);
    // A raw table cannot take new rows or groups, but its single row can still be deleted.
    const bool raw = table.IsRaw();
    BtnAddRow->setEnabled(!raw);
    BtnAddRepeat->setEnabled(!raw && !table.Rows.isEmpty());
    BtnDeleteRow->setEnabled(!table.Rows.isEmpty());
    refreshIndents();
    refreshTotals();
}

// Each lambda captures its row index by value, so it stays correct only until the next rebuild.
void TFrmYarnsOrderPro::addRowWidgets(int row)
{
    TYarnOrderTable &table = Table();
    const TYarnOrderRow &data = table.Rows[row];
    // A raw row is one line edit spanning the whole grid row.
    if (data.RowKind == TYarnOrderRow::Raw) {
        auto *edit = new QLineEdit(data.Text);
        edit->setObjectName(QStringLiteral("EdtRaw"));
        edit->setToolTip(Tx(QStringLiteral("改正后按回车，排列按行显示")));
        GridRows->setSpan(row, 0, 1, 3);
        GridRows->setCellWidget(row, ColCount, edit);
        connect(edit, &QLineEdit::textEdited, this, [this](const QString &text) {
            // Each keystroke stores the text in the raw row, so apply and the totals see it
            // without reparsing; the write happens only while the shown table is still raw.
            if (Table().IsRaw())
                Table().Rows.first().Text = text;
            refreshTotals();
        });
        // Pressing Enter reparses the text and may turn it into rows.
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] { readRawText(edit->text()); });
        return;
    }

    const bool repeat = data.RowKind == TYarnOrderRow::Repeat;
    auto *count = new QSpinBox;
    count->setObjectName(QStringLiteral("SpinCount"));
    // A count may be zero; its upper bound is the table's kMaxCount.
    count->setRange(0, TYarnOrderTable::kMaxCount);
    count->setValue(data.Count);
    if (repeat)
        count->setPrefix(QStringLiteral("×"));
    else
        count->setSuffix(Tx(QStringLiteral(" 根")));
    // The holder exists so that refreshIndents can set a left margin on its layout without
    // touching the spin box.
    auto *holder = new QWidget;
    auto *indent = new QHBoxLayout(holder);
    indent->setContentsMargins(0, 0, 0, 0);
    indent->addWidget(count);
    GridRows->setCellWidget(row, ColCount, holder);
    followFocus(count, row);
    // Only the model and totals change here, with no rebuild, so the spin box keeps its focus
    // while typing.
    connect(count, &QSpinBox::valueChanged, this, [this, row](int value) {
        Table().Rows[row].Count = value;
        refreshTotals();
    });

    if (repeat) {
        auto *label = new QLabel(Tx(QStringLiteral("  重复组：重复下面的行")));
        label->setObjectName(QStringLiteral("LblRepeat"));
        GridRows->setCellWidget(row, ColYarn, label);
        auto *end = new QSpinBox;
        end->setObjectName(QStringLiteral("SpinEnd"));
        // "第 n 行" in Chinese; a translation puts its whole word before the number ("Row n").
        const QString prefix = Tx(QStringLiteral("第 "));
        end->setPrefix(prefix);
        // The " 行" suffix is added only when the prefix is untranslated.
        end->setSuffix(prefix == QStringLiteral("第 ") ? QStringLiteral(" 行") : QString());
        // End is stored 0-based and shown 1-based. For a repeat at row 1 of 5 rows, the range is 3
        // to 5, so the group ends at least at the row just below it; std::max keeps the range well
        // formed when the table is short.
        end->setRange(row + 2, std::max(row + 2, int(table.Rows.size())));
        end->setValue(data.End + 1);
        GridRows->setCellWidget(row, ColEnd, end);
        followFocus(end, row);
        // A new end changes the depth of the rows below, so indents refresh along with the totals.
        connect(end, &QSpinBox::valueChanged, this, [this, row](int value) {
            Table().Rows[row].End = value - 1;
            refreshIndents();
            refreshTotals();
        });
        return;
    }

    // Item i is letter 'A'+i with data i, so the combo index equals the yarn index.
    auto *yarn = new QComboBox;
    yarn->setObjectName(QStringLiteral("CmbYarn"));
    for (int i = 0; i < kYarnCount; ++i) {
        const QString letter(QChar(u'A' + i));
        const QString name = YarnName ? YarnName(i).trimmed() : QString();
        // A name is shown only when it is non-empty and differs from its letter. Yarn 1 named
        // "Red" reads "B  Red"; an unnamed yarn reads "B".
        const QString text = name.isEmpty() || name == letter
            ? letter
            : QStringLiteral("%1  %2").arg(letter, name);
        yarn->addItem(swatchIcon(yarnColor(i)), text, i);
    }
    yarn->setCurrentIndex(data.Yarn);
    GridRows->setCellWidget(row, ColYarn, yarn);
    followFocus(yarn, row);
    connect(yarn, &QComboBox::currentIndexChanged, this, [this, row](int index) {
        Table().Rows[row].Yarn = index;
        refreshTotals();
    });
}

// Without a YarnColor callback every yarn falls back to the reference 0xFFFFFF.
QColor TFrmYarnsOrderPro::yarnColor(int yarn) const
{
    return colorFromRef(quint32(YarnColor ? YarnColor(yarn) : 0xFFFFFF));
}

// Only the icons are replaced, with no rebuild; repeat rows and raw rows have no combo, so the
// cast yields null and they are skipped.
void TFrmYarnsOrderPro::RefreshColors()
{
    for (int row = 0; row < GridRows->rowCount(); ++row)
        if (auto *yarn = qobject_cast<QComboBox *>(GridRows->cellWidget(row, ColYarn)))
            for (int i = 0; i < yarn->count(); ++i)
                yarn->setItemIcon(i, swatchIcon(yarnColor(i)));
    // The strip is given its own letters again so that only its colours change.
    Strip->SetSequence(Strip->Sequence(), YarnColor);
}

// The row whose field has the focus is the table's current row, so that the row commands act
// where the user works.
void TFrmYarnsOrderPro::followFocus(QWidget *editor, int row)
{
    // eventFilter reads the "row" property back.
    editor->setProperty("row", row);
    editor->installEventFilter(this);
}

bool TFrmYarnsOrderPro::eventFilter(QObject *watched, QEvent *event)
{
    // The focused editor's row becomes current unless it already is; the check against rowCount
    // guards against a row index the grid no longer has. The event is always passed on.
    if (event->type() == QEvent::FocusIn) {
        const QVariant row = watched->property("row");
        if (row.isValid() && row.toInt() < GridRows->rowCount()
            && GridRows->currentRow() != row.toInt())
            GridRows->setCurrentCell(row.toInt(), ColCount);
    }
    return QDialog::eventFilter(watched, event);
}

// Rows inside repeat groups are indented by their depth.
void TFrmYarnsOrderPro::refreshIndents()
{
    const TYarnOrderTable &table = Table();
    // A raw table has no count holders to indent.
    if (table.IsRaw())
        return;
    for (int row = 0; row < table.Rows.size(); ++row)
        if (QWidget *holder = GridRows->cellWidget(row, ColCount))
            if (QLayout *layout = holder->layout())
                layout->setContentsMargins(table.Depth(row) * kIndent, 0, 0, 0);
}

void TFrmYarnsOrderPro::refreshTotals()
{
    const TYarnOrderTable &table = Table();
    const size_t d = WeftShown() ? 1 : 0;
    // The message priority is as follows: the raw text's parse reason comes first, then Validate's
    // message. A validation message on an empty table is not shown.
    QString message = table.IsRaw() ? m_reasons[d] : QString();
    const QString invalid = table.Validate();
    if (!invalid.isEmpty() && !table.Rows.isEmpty())
        message = message.isEmpty() ? invalid : message;
    // The hint is added only to a raw text that validates but still has a parse reason.
    if (table.IsRaw() && invalid.isEmpty() && !message.isEmpty())
        message += Tx(QStringLiteral("（文字可以直接应用，改正后按回车按行显示）"));
    LblMessage->setText(message);
    LblMessage->setVisible(!message.isEmpty());

    // Expand gives one letter per thread of one repeat, so its length is the thread count.
    const QString letters = table.Expand();
    const qint64 threads = letters.size();
    QStringList perYarn;
    const auto counts = table.ThreadsPerYarn();
    // Only the yarns that are used are listed, for example "A 40 根 · C 80 根".
    for (int i = 0; i < kYarnCount; ++i)
        if (counts[size_t(i)] > 0 && !letters.isEmpty())
            perYarn << Tx(QStringLiteral("%1 %2 根")).arg(QChar(u'A' + i)).arg(counts[size_t(i)]);
    const bool weft = WeftShown();
    // For 120 threads at a warp density of 40, the second line reads 循环宽度 30.00 cm（经密 40 根/10cm）.
    LblTotals->setText(
        Tx(QStringLiteral("每循环 %1 根　%2\n循环%3 %4（%5 %6 根/10cm）"))
            .arg(threads)
            .arg(perYarn.join(QStringLiteral(" · ")))
            .arg(weft ? Tx(QStringLiteral("高度")) : Tx(QStringLiteral("宽度")))
            .arg(sizeText(threads, m_densities[d]))
            .arg(weft ? Tx(QStringLiteral("纬密")) : Tx(QStringLiteral("经密")))
            .arg(m_densities[d]));
    Strip->SetSequence(letters, YarnColor);
}

void TFrmYarnsOrderPro::addRow()
{
    TYarnOrderTable &table = Table();
    if (table.IsRaw())
        return;
    const int current = GridRows->currentRow();
    // The new row goes below the current row, or at the end when no row is current.
    const int at = current < 0 ? int(table.Rows.size()) : current + 1;
    // A new row continues with the yarn after the current row's, the way checks alternate.
    int yarn = 0;
    if (current >= 0 && table.Rows[current].RowKind == TYarnOrderRow::Threads)
        yarn = (table.Rows[current].Yarn + 1) % kYarnCount;
    table.InsertRow(at, TYarnOrderRow::yarnRow(2, yarn));
    rebuildGrid();
    // rebuildGrid restores the old current row, so the new row is made current here.
    GridRows->setCurrentCell(at, ColCount);
}

void TFrmYarnsOrderPro::addRepeat()
{
    TYarnOrderTable &table = Table();
    int first = GridRows->currentRow();
    int last = first;
    // The block runs from the smallest to the largest selected row, starting from the current row.
    // With rows 2 to 4 selected and row 3 current, first is 2 and last is 4.
    for (const QModelIndex &index : GridRows->selectionModel()->selectedRows()) {
        first = std::min(first < 0 ? index.row() : first, index.row());
        last = std::max(last, index.row());
    }
    if (first < 0)
        return;
    // The block is wrapped in a repeat of count 2. GroupRows refuses a block that crosses an
    // existing group, and the warning then shows the rows 1-based.
    if (!table.GroupRows(first, last, 2)) {
        TPrompts::warning(this, windowTitle(),
                          Tx(QStringLiteral("第 %1 至 %2 行与已有的重复组交叉，请重新选择行。"))
                              .arg(first + 1)
                              .arg(last + 1));
        return;
    }
    rebuildGrid();
    GridRows->setCurrentCell(first, ColCount);
    // Focus goes to the count at row first, so the repeat count can be typed at once.
    if (QWidget *count = CellEditor(first, ColCount))
        count->setFocus();
}

void TFrmYarnsOrderPro::deleteRow()
{
    TYarnOrderTable &table = Table();
    const int current = GridRows->currentRow();
    if (current < 0 || current >= table.Rows.size())
        return;
    if (table.IsRaw())
        m_reasons[WeftShown() ? 1 : 0].clear();
    table.RemoveRow(current);
    rebuildGrid();
}

// A corrected text shows as rows; one the rows still cannot show stays text with its reason.
void TFrmYarnsOrderPro::readRawText(const QString &text)
{
    QString reason;
    TYarnOrderTable parsed;
    // The parse result is not checked: a failed parse leaves a raw table, and the reason is stored
    // either way.
    parsed.Parse(text, &reason);
    Table() = parsed;
    m_reasons[WeftShown() ? 1 : 0] = reason;
    // The editor that sent the text is replaced: rebuild once its signal has returned.
    QTimer::singleShot(0, this, [this] { rebuildGrid(); });
}

// Validates the shown table first. Nothing is sent without a Callback. A single-layer record sends
// only the expression; a two-layer record also sends the shown direction's face and back texts,
// both ratios and its layer kind, all taken unchanged from the loaded record.
void TFrmYarnsOrderPro::apply()
{
    const TYarnOrderTable &table = Table();
    const QString invalid = table.Validate();
    if (!invalid.isEmpty()) {
        TPrompts::warning(this, windowTitle(),
                          Tx(QStringLiteral("%1排列不能应用：%2")).arg(direction(), invalid));
        return;
    }
    if (!Callback)
        return;
    const bool weft = WeftShown();
    if (m_layers.LayerKind == 0) {
        Callback({weft ? QStringLiteral("1") : QStringLiteral("0"), {table.Expression()}}, 1);
        return;
    }
    // A two-layer fabric stays one: its layer texts, ratio and display go along unchanged.
    Callback({weft ? QStringLiteral("3") : QStringLiteral("2"),
              {table.Expression(), weft ? m_layers.FaceWeftOrder : m_layers.FaceWarpOrder,
               weft ? m_layers.BackWeftOrder : m_layers.BackWarpOrder,
               QString::number(m_layers.FaceRatio), QString::number(m_layers.BackRatio),
               QString::number(m_layers.LayerKind)}},
             1);
}

} // namespace qarna
