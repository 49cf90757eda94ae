/*
 * Builds a window that filters fabric order records by library set, text fields and a design-date
 * range, lists the hits in a ten-column grid, and hands the chosen fabric's id to Callback. The
 * constructor lays out the widgets, fills the set chooser and runs Query once, so the window opens
 * already listing the last ninety days. Query turns the widgets into a TTechnicFilter and refills
 * the grid. OpenRow reads the id back from the grid's last column, so the two must agree on column
 * positions.
 */
#include "ui/library/formtoolquery.h"

#include "core/app/app.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/fabriclibrary.h"
#include "ui/app/language.h"
#include "ui/widgets/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qarna {

namespace {

// An edit that keeps its text in capitals, as the mill's numbers are written.
QLineEdit *upperEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    // Only user edits reach this handler, and setText inside it does not emit textEdited, so it
    // never calls itself. Text that is already in capitals returns early and the cursor stays put.
    // Otherwise the cursor position is saved and restored, because setText would move the cursor
    // to the end.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
    return edit;
}

} // namespace

TFormToolQuery::TFormToolQuery(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormToolQuery"));
    setWindowTitle(Tx(QStringLiteral("工艺查询")));
    // With WA_DeleteOnClose, both BTNexit and the close in OpenRow free the window, so a caller
    // must not keep the pointer after it closes.
    setAttribute(Qt::WA_DeleteOnClose);

    cmbKind = new QComboBox(this);
    cmbKind->setObjectName(QStringLiteral("cmbKind"));
    edtTexName = upperEdit(this, "edtTexName", 15);
    edtProduct = upperEdit(this, "edtProduct", 20);
    edtCustomNo = upperEdit(this, "edtCustomNo", 30);
    EdtJM = upperEdit(this, "EdtJM", 15);
    EdtWM = upperEdit(this, "EdtWM", 30);
    dtpBeginTime = new QDateEdit(this);
    dtpBeginTime->setObjectName(QStringLiteral("dtpBeginTime"));
    dtpEndTime = new QDateEdit(this);
    dtpEndTime->setObjectName(QStringLiteral("dtpEndTime"));
    for (QDateEdit *date : {dtpBeginTime, dtpEndTime}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    CheckAll = new QCheckBox(QStringLiteral("显示全部"), this);
    CheckAll->setObjectName(QStringLiteral("CheckAll"));
    BTNquery = new QPushButton(QStringLiteral("查询(&Q)"), this);
    BTNquery->setObjectName(QStringLiteral("BTNquery"));
    BTNquery->setDefault(true);
    BTNexit = new QPushButton(QStringLiteral("退出(&X)"), this);
    BTNexit->setObjectName(QStringLiteral("BTNexit"));
    // The grid starts with one row, matching Query, which never lets it drop below one row.
    // Columns 0 and 9 have no caption; column 9 carries the fabric id that OpenRow reads.
    advFabric = new QTableWidget(1, 10, this);
    advFabric->setObjectName(QStringLiteral("advFabric"));
    advFabric->setHorizontalHeaderLabels({QString(), QStringLiteral("序号"), QStringLiteral("厂编号"),
                                          QStringLiteral("客户号"), QStringLiteral("品种"),
                                          QStringLiteral("规格"), QStringLiteral("合同数"),
                                          QStringLiteral("投产数"), QStringLiteral("设计日期"),
                                          QString()});
    const int widths[] = {18, 40, 137, 141, 105, 146, 107, 111, 138, 64};
    for (int c = 0; c < 10; ++c)
        advFabric->setColumnWidth(c, widths[c]);
    advFabric->verticalHeader()->hide();
    advFabric->verticalHeader()->setDefaultSectionSize(18);
    advFabric->setSelectionBehavior(QAbstractItemView::SelectRows);
    advFabric->setSelectionMode(QAbstractItemView::SingleSelection);
    advFabric->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *filters = new QGridLayout;
    const auto labelled = [&](int row, int column, const QString &caption, QWidget *field) {
        filters->addWidget(new QLabel(caption, this), row, column * 2);
        filters->addWidget(field, row, column * 2 + 1);
    };
    labelled(0, 0, QStringLiteral("面料库"), cmbKind);
    labelled(0, 1, QStringLiteral("厂编号"), edtTexName);
    labelled(0, 2, QStringLiteral("品种"), edtProduct);
    labelled(1, 0, QStringLiteral("客户号"), edtCustomNo);
    labelled(1, 1, QStringLiteral("经密"), EdtJM);
    labelled(1, 2, QStringLiteral("纬密"), EdtWM);
    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("设计日期"), this));
    dates->addWidget(new QLabel(QStringLiteral("自"), this));
    dates->addWidget(dtpBeginTime);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(dtpEndTime);
    dates->addSpacing(12);
    dates->addWidget(CheckAll);
    dates->addStretch();
    dates->addWidget(BTNquery);
    dates->addWidget(BTNexit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(dates);
    layout->addWidget(advFabric, 1);
    resize(1040, 520);
    // Centring runs after resize, so rect() already has the 1040x520 size. Without a primary
    // screen the window stays where the system places it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Designed in the last ninety days, every chapter.
    dtpBeginTime->setDate(QDate::currentDate().addDays(-90));
    dtpEndTime->setDate(QDate::currentDate());
    cmbKind->addItem(QStringLiteral("全部"));
    // Item 0 is always present. The set names and the trailing （不分库） item are added only when
    // connected, in the same order Query uses to map indexes onto KuSetIds.
    if (App && App->IsConnected()) {
        App->LoadKuSet();
        cmbKind->addItems(App->KuSetNames);
        cmbKind->addItem(Tx(QStringLiteral("（不分库）")));
    }
    cmbKind->setCurrentIndex(0);

    connect(BTNquery, &QPushButton::clicked, this, &TFormToolQuery::Query);
    connect(BTNexit, &QPushButton::clicked, this, &QWidget::close);
    connect(advFabric, &QTableWidget::cellDoubleClicked, this, [this](int row) { OpenRow(row); });
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFormToolQuery"), this);
    // This call comes last because it reads every filter widget, so the combo and the dates must
    // already be set.
    Query();
}

void TFormToolQuery::Query()
{
    // Without a connection the grid keeps whatever it already shows.
    if (!App || !App->IsConnected())
        return;
    TTechnicFilter filter;
    const int kind = cmbKind->currentIndex();
    // Index 0 leaves both filter fields at their defaults. Indexes 1 to N map to KuSetIds[index -
    // 1], and any index past that asks for fabrics with no set. With three sets, index 2 gives
    // KuSetIds[1] and index 4 gives WithoutChapter.
    if (kind > 0 && kind - 1 < App->KuSetIds.size())
        filter.ChapterId = App->KuSetIds[kind - 1];
    else if (kind > 0)
        filter.WithoutChapter = true; // the last item, （不分库）
    filter.TexName = edtTexName->text();
    filter.Product = edtProduct->text();
    filter.CustomerNo = edtCustomNo->text();
    filter.WarpDensity = EdtJM->text();
    filter.WeftDensity = EdtWM->text();
    filter.Begin = dtpBeginTime->date();
    filter.End = dtpEndTime->date();
    // When checked, the limit is 0 instead of the configured count. When unchecked, the count is
    // raised to at least 1, so a Shoucount of 0 or below gives a limit of 1.
    filter.Limit = CheckAll->isChecked() ? 0 : std::max(1, App->Shoucount);
    QList<TTechnicRow> rows;
    try {
        // On failure the warning is shown and rows stays empty, so the grid below is cleared to
        // its single blank row.
        rows = QueryTechnic(App->Q, filter);
    } catch (const Exception &e) {
        TPrompts::warning(this, windowTitle(), e.message());
    }
    // The header is the grid's fixed row; an empty result still shows one empty row.
    advFabric->clearContents();
    advFabric->setRowCount(std::max(1, int(rows.size())));
    // n counts from 1 for the 序号 column. texts[c] goes to column c + 1, so column 0 stays empty
    // and the id lands in column 9.
    for (int n = 1; n <= rows.size(); ++n) {
        const TTechnicRow &r = rows[n - 1];
        const QStringList texts {QString::number(n), r.TexName, r.CustomerNo, r.Product, r.FinishedDensities,
                                 r.Contract, r.Production, r.CreateDate, QString::number(r.TexId)};
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            // Column 8 holds CreateDate and column 9 the TexId.
            if (c + 1 == 8 || c + 1 == 9)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            advFabric->setItem(n - 1, c + 1, item);
        }
    }
}

void TFormToolQuery::OpenRow(int row)
{
    const QTableWidgetItem *id = advFabric->item(row, 9);
    // The blank row left by an empty result has no items, so item() gives null there and a double
    // click does nothing.
    if (row < 0 || !id || id->text().isEmpty())
        return;
    const QString number = advFabric->item(row, 2) ? advFabric->item(row, 2)->text() : QString();
    if (!TPrompts::question(this, QStringLiteral("打开工艺"),
                            Tx(QStringLiteral("确定加载\"%1\"吗？")).arg(number)))
        return;
    // The id is passed back as an integer with 0 as the second argument. The window then closes
    // and, through WA_DeleteOnClose, is freed.
    if (Callback)
        Callback(id->text().toInt(), 0);
    close();
}

} // namespace qarna
