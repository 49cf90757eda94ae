/*
 * A dialog that lists WeaveData rows of WeaveKind 1 in a read-only single-row-selection table,
 * with the selected row's id and name shown in fields below. qCity is an editable query over these
 * rows, keyed by 自动编号 (WeaveId), with 组织名称 mapped to WeaveCaption. Operator is pointed at qCity
 * and performs the append, modify and delete. The query exists only when App is connected, so
 * every handler checks qCity first. SetBrowse switches between browsing (add, edit, delete
 * enabled) and editing (save, cancel and fields enabled). The current row index lives in
 * qCity->Current, and afterScroll copies that row into the fields.
 */
#include "ui/weaveeditor/frmweavestore.h"

#include "core/app/app.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/fabriclibrary.h"
#include "ui/widgets/prompts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qarna {

TfrmWeaveStore::TfrmWeaveStore(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWeaveStore"));
    setWindowTitle(Tx(QStringLiteral("基础信息维护-组织设置")));
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("添加"));
    // The add button is hidden, but its handler below is still connected.
    btnAdd->hide();
    btnEdit = button("btnEdit", QStringLiteral("修改"));
    btnDel = button("btnDel", QStringLiteral("删除"));
    btnSave = button("btnSave", QStringLiteral("保存"));
    btnCancel = button("btnCancel", QStringLiteral("取消"));
    btnClose = button("btnClose", QStringLiteral("返回"));
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->horizontalHeader()->setStretchLastSection(true);
    teCode = new QLineEdit(this);
    teCode->setObjectName(QStringLiteral("teCode"));
    // The id is shown only and is never typed, even in edit mode.
    teCode->setReadOnly(true);
    teName = new QLineEdit(this);
    teName->setObjectName(QStringLiteral("teName"));

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("自动编号"), this), 0, 0);
    fields->addWidget(teCode, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("组织名称"), this), 1, 0);
    fields->addWidget(teName, 1, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnAdd, btnEdit, btnDel, btnSave, btnCancel, btnClose})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Grid, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    resize(480, 420);

    // Without a connection the table gets no model, and the data handlers find qCity null and do
    // nothing.
    if (App && App->IsConnected()) {
        qCity = std::make_unique<TEditableQuery>(
            App->Connection1,
            QStringLiteral("Select weaveid as 自动编号,weaveCaption as 组织名称 from weaveData "
                           "where WeaveKind=1 order by weaveid "),
            QStringLiteral("WeaveData"), QStringLiteral("自动编号"), QStringLiteral("WeaveId"),
            QHash<QString, QString> {{QStringLiteral("组织名称"), QStringLiteral("WeaveCaption")}});
        Operator.Query = qCity.get();
        qCity->Open();
        Grid->setModel(&qCity->Model);
        // This is connected after setModel because QTableView creates a new selection model there.
        // Each change of the current row is stored in qCity->Current before the fields are
        // refilled.
        connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &current) {
                    qCity->Current = current.row();
                    afterScroll();
                });
        // Selects the query's starting row and fills the fields from it.
        SelectRow(qCity->Current);
    }

    connect(btnAdd, &QPushButton::clicked, this, [this] {
        Mode = TMode::Add;
        teCode->clear();
        teName->clear();
        SetBrowse(false);
    });
    connect(btnEdit, &QPushButton::clicked, this, [this] {
        Mode = TMode::Modify;
        SetBrowse(false);
    });
    connect(btnDel, &QPushButton::clicked, this, [this] { remove(); });
    connect(btnSave, &QPushButton::clicked, this, [this] {
        if (qCity) {
            // The typed fields are copied into Operator's record before Append or Modify uses it.
            auto &record = static_cast<TRecoTest &>(*Operator.Record);
            record.Code = teCode->text();
            record.Name = teName->text();
            // The row is remembered before the operation so that a modify reselects the same row.
            // After an append, the row that qCity->Current holds afterward is used instead.
            const int row = qCity->Current;
            if (Mode == TMode::Add)
                Operator.Append();
            else
                Operator.Modify();
            SelectRow(Mode == TMode::Add ? qCity->Current : row);
        }
        SetBrowse(true);
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        // Cancel discards typed text by refilling the fields from the current row.
        SetBrowse(true);
        afterScroll();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    SetBrowse(true);
}

// A basic weave that fabrics use as their weave is kept; any other is deleted after a question.
void TfrmWeaveStore::remove()
{
    // Returns silently with no query, no rows or no connection.
    if (!qCity || qCity->IsEmpty() || !App || !App->IsConnected())
        return;
    const int id = qCity->Value(QStringLiteral("自动编号")).toInt();
    const QString name = qCity->Value(QStringLiteral("组织名称")).toString();
    // Any fabric using this id blocks the delete with a warning that gives the count and the
    // names. Only an unused weave reaches the confirmation question.
    const QStringList users = FabricsUsingWeaveMatrix(App->Q, id);
    if (!users.isEmpty()) {
        TPrompts::warning(this, windowTitle(),
                          Tx(QStringLiteral("组织「%1」被 %2 个面料使用：%3，不能删除。"))
                              .arg(name)
                              .arg(users.size())
                              .arg(NamesText(users)));
        return;
    }
    if (!TPrompts::question(this, windowTitle(),
                            Tx(QStringLiteral("确定要删除基础组织「%1」吗？")).arg(name)))
        return;
    Operator.Delete();
    // Reselects whatever row the query is on after the delete, which refreshes the fields.
    SelectRow(qCity->Current);
}

TfrmWeaveStore::~TfrmWeaveStore()
{
    // Members such as qCity are destroyed before the QDialog base deletes the child table, so the
    // model is detached first to keep the view from touching a destroyed model.
    Grid->setModel(nullptr);
}

void TfrmWeaveStore::SelectRow(int row)
{
    if (!qCity)
        return;
    qCity->Current = row;
    // The row is stored even when out of range, but the table selection moves only for a valid
    // row. afterScroll then does nothing if the query is empty.
    if (row >= 0 && row < qCity->Model.rowCount())
        Grid->selectRow(row);
    afterScroll();
}

void TfrmWeaveStore::afterScroll()
{
    if (!qCity || qCity->IsEmpty())
        return;
    teCode->setText(qCity->Value(QStringLiteral("自动编号")).toString());
    teName->setText(qCity->Value(QStringLiteral("组织名称")).toString());
}

void TfrmWeaveStore::SetBrowse(bool browse)
{
    for (QPushButton *b : {btnAdd, btnEdit, btnDel})
        b->setEnabled(browse);
    btnSave->setEnabled(!browse);
    btnCancel->setEnabled(!browse);
    teCode->setEnabled(!browse);
    teName->setEnabled(!browse);
}

} // namespace qarna
