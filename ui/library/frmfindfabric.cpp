/*
 * Shows a dialog that searches library fabrics by the text in Edit1 and lists each hit's number,
 * with its id in a hidden second column. A double click asks for confirmation, passes the id to
 * Callback and closes the dialog. Closing clears Callback, so a closed dialog never reports a
 * fabric again.
 */
#include "ui/library/frmfindfabric.h"

#include "core/app/app.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/fabriclibrary.h"
#include "ui/app/language.h"
#include "ui/widgets/prompts.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qarna {

TFrmFindFabric::TFrmFindFabric(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFindFabric"));
    setWindowTitle(Tx(QStringLiteral("查询")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *label = new QLabel(QStringLiteral("输入编号："), this);
    label->setObjectName(QStringLiteral("Label1"));
    // A Chinese library's usual search; an English user starts from an empty box.
    Edit1 = new QLineEdit(IsEnglishInterface() ? QString() : QStringLiteral("彩格"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button1 = new QPushButton(QStringLiteral("查询(&Q)"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    DBGrid1 = new QTableWidget(0, 2, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(Tx(QStringLiteral("双击添加")));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("自动编号")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setColumnWidth(0, 440);
    DBGrid1->setColumnWidth(1, 100);
    // Column 1 stays hidden but holds the id that OpenRow reads back, so Search fills both columns
    // of every row.
    DBGrid1->setColumnHidden(1, true);
    DBGrid1->verticalHeader()->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(Edit1, 1);
    top->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    resize(500, 420);

    connect(Button1, &QPushButton::clicked, this, &TFrmFindFabric::Search);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row) { OpenRow(row); });
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmFindFabric"), this);
}

void TFrmFindFabric::Search()
{
    // The old hits are cleared first, so a search without a connection, or one that throws, leaves
    // the list empty rather than stale.
    DBGrid1->setRowCount(0);
    if (!App || !App->IsConnected())
        return;
    try {
        // Each hit fills one row: its number in column 0 and its id, as text, in column 1.
        const QList<TFoundFabric> found = FindFabrics(App->Q, Edit1->text());
        DBGrid1->setRowCount(int(found.size()));
        for (int row = 0; row < found.size(); ++row) {
            DBGrid1->setItem(row, 0, new QTableWidgetItem(found[row].TexName));
            DBGrid1->setItem(row, 1, new QTableWidgetItem(QString::number(found[row].TexId)));
        }
    } catch (const Exception &e) {
        TPrompts::warning(this, windowTitle(), e.message());
    }
}

// The question names the fabric of the row, the one that is loaded.
void TFrmFindFabric::OpenRow(int row)
{
    // The bounds check guards the item() calls below; each row Search creates has both of its
    // items set.
    if (row < 0 || row >= DBGrid1->rowCount())
        return;
    const QString name = DBGrid1->item(row, 0)->text();
    if (!TPrompts::question(this, QStringLiteral("确认加载..."),
                            Tx(QStringLiteral("真的要加载\"%1\"吗？")).arg(name)))
        return;
    // Callback must run before close, because closeEvent clears it.
    if (Callback)
        Callback(DBGrid1->item(row, 1)->text().toInt(), 0);
    close();
}

void TFrmFindFabric::closeEvent(QCloseEvent *event)
{
    // Clearing here covers every way of closing, the title-bar button included.
    Callback = nullptr;
    QDialog::closeEvent(event);
}

} // namespace qarna
