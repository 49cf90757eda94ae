/*
 * Looks up yarns by name in the yarnData table and shows the results in a read-only grid with one
 * row per yarn. Search fills an SQL query model with the name in column 0 and the id in column 1.
 * PickRow and RetireRow read those columns by row. A double click runs PickRow, which asks for
 * confirmation, passes the id and name to Callback and closes the dialog. The context menu's 删除
 * action runs RetireRow, which marks the yarn with state 2 so Search no longer lists it, then
 * searches again.
 */
#include "ui/design/frmopenyarn.h"

#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/fabriclibrary.h"
#include "ui/app/language.h"
#include "ui/widgets/prompts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace qarna {

// The dialog owns the model as its Qt child. The grid shows the model's rows directly.
TFrmOpenYarn::TFrmOpenYarn(QWidget *parent) : QDialog(parent), m_model(new QSqlQueryModel(this))
{
    setObjectName(QStringLiteral("FrmOpenYarn"));
    setWindowTitle(Tx(QStringLiteral("选择纱线")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *label = new QLabel(QStringLiteral("输入纱线名称："), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button1 = new QPushButton(QStringLiteral("查询(&Q)"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(Tx(QStringLiteral("双击添加")));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setModel(m_model);
    // The menu is built each time it is requested (see the handler below), at the position of the
    // click.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    N1 = new QAction(QStringLiteral("删除"), this);
    N1->setObjectName(QStringLiteral("N1"));

    auto *search = new QHBoxLayout;
    search->addWidget(label);
    search->addWidget(Edit1, 1);
    search->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(DBGrid1);
    resize(380, 420);

    connect(Button1, &QPushButton::clicked, this, &TFrmOpenYarn::Search);
    connect(DBGrid1, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { PickRow(index.row()); });
    // Acts on the current row. Without a valid current index nothing happens.
    connect(N1, &QAction::triggered, this, [this] {
        if (DBGrid1->currentIndex().isValid())
            RetireRow(DBGrid1->currentIndex().row());
    });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        menu.addAction(N1);
        menu.exec(DBGrid1->viewport()->mapToGlobal(at));
    });
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmOpenYarn"), this);
}

TFrmOpenYarn::~TFrmOpenYarn()
{
    // Clears the model's query and drops the callback when the dialog is destroyed.
    m_model->clear();
    Callback = nullptr;
}

void TFrmOpenYarn::Search()
{
    // Without a connection the grid keeps whatever it showed before.
    if (!App || !App->IsConnected())
        return;
    QSqlQuery query(App->Connection1);
    QString sql = QStringLiteral(
        "Select yarnname as 纱线名称 ,yarnid as 自动编号 from yarnData where 1=1 and state=1");
    // The name typed is a value, never part of the statement.
    const bool byName = !Edit1->text().trimmed().isEmpty();
    if (byName)
        sql += QStringLiteral(" and ") + likeIgnoringCase(QStringLiteral("yarnname"));
    sql += QStringLiteral(" order by yarnid desc");
    query.prepare(sql);
    if (byName)
        query.addBindValue(LikePattern(Edit1->text()));
    query.exec();
    // Column widths are set after the query, once the model has columns.
    m_model->setQuery(std::move(query));
    DBGrid1->setColumnWidth(0, 200);
    DBGrid1->setColumnWidth(1, 100);
}

void TFrmOpenYarn::PickRow(int row)
{
    // A row outside the model is ignored, as is a rejected confirmation; neither one calls
    // Callback.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QString name = m_model->data(m_model->index(row, 0)).toString();
    const QString id = m_model->data(m_model->index(row, 1)).toString();
    if (!TPrompts::question(this, QStringLiteral("确认加载..."),
                            Tx(QStringLiteral("真的要加载\"%1\"吗？")).arg(name)))
        return;
    if (Callback)
        Callback({id, name}, 1);
    accept();
}

void TFrmOpenYarn::RetireRow(int row)
{
    if (!App || !App->IsConnected() || row < 0 || row >= m_model->rowCount())
        return;
    // The id is read from column 1 and the name from column 0, in the column order of Search's
    // query.
    const int id = m_model->data(m_model->index(row, 1)).toInt();
    const QString name = m_model->data(m_model->index(row, 0)).toString().trimmed();
    // A retired yarn leaves the search only: the fabrics that use it keep drawing it.
    const QStringList users = FabricsUsingYarn(App->Q, id);
    const QString question
        = users.isEmpty()
              ? Tx(QStringLiteral("确定要删除纱线「%1」吗？")).arg(name)
              : Tx(QStringLiteral("纱线「%1」被 %2 个面料使用：%3。删除后这些面料仍按这根纱线显示，但纱线不再列出。确定要删除吗？"))
                    .arg(name)
                    .arg(users.size())
                    .arg(NamesText(users));
    if (!TPrompts::question(this, windowTitle(), question))
        return;
    // The model is cleared before the update. The Search call at the end refills it from rows with
    // state=1, so the retired yarn no longer appears.
    m_model->clear();
    execBound(App->Cmd, QStringLiteral("update yarnData set state=2 where yarnId=?"), {id});
    // Ends the command's active result before the grid is queried again.
    App->Cmd.finish();
    Search();
}

} // namespace qarna
