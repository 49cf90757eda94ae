/*
 * Runs a dialog that lists the KuSet table through a TEditableQuery and lets the user add, rename
 * and delete entries. qCity holds the rows and the current row index. Operator works on that
 * query, and every edit ends in report, which reloads the application's set list. The dialog
 * switches between browse mode, where Add, Edit and Delete are live, and edit mode, where only
 * Save and Cancel are; Mode tells save whether to append or modify. Without a connection qCity
 * stays null, and no button reaches the database.
 */
#include "ui/library/frmfabricstore.h"

#include "core/app/app.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/fabriclibrary.h"
#include "ui/app/language.h"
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

TfrmFabricStore::TfrmFabricStore(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFabricStore"));
    setWindowTitle(Tx(QStringLiteral("基础信息维护-面料库设置")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("添加"));
    btnEdit = button("btnEdit", QStringLiteral("修改"));
    btnDel = button("btnDel", QStringLiteral("删除"));
    btnSave = button("btnSave", QStringLiteral("保存"));
    btnCancel = button("btnCancel", QStringLiteral("取消"));
    btnClose = button("btnClose", QStringLiteral("返回"));
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->setToolTip(Tx(QStringLiteral("双击添加，右击删除")));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->horizontalHeader()->setStretchLastSection(true);
    teCode = new QLineEdit(this);
    teCode->setObjectName(QStringLiteral("teCode"));
    // teCode stays read-only even in edit mode. On Add it is cleared, and save copies that empty
    // text into the record.
    teCode->setReadOnly(true);
    teName = new QLineEdit(this);
    teName->setObjectName(QStringLiteral("teName"));

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("自动编号"), this), 0, 0);
    fields->addWidget(teCode, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("库名称"), this), 1, 0);
    fields->addWidget(teName, 1, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnAdd, btnEdit, btnDel, btnSave, btnCancel, btnClose})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Grid, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    resize(480, 420);

    if (App && App->IsConnected()) {
        // The query shows id and Chapter under the display names 自动编号 and 库名称. The other arguments
        // pair those names with KuSet's columns, which is why every Value lookup below uses the
        // display names.
        qCity = std::make_unique<TEditableQuery>(
            App->Connection1,
            QStringLiteral("Select id as 自动编号,Chapter as 库名称 from KuSet order by id"),
            QStringLiteral("KuSet"), QStringLiteral("自动编号"), QStringLiteral("id"),
            QHash<QString, QString> {{QStringLiteral("库名称"), QStringLiteral("Chapter")}});
        Operator.Query = qCity.get();
        qCity->Open();
        Grid->setModel(&qCity->Model);
        // This connection must come after setModel, because setModel installs the selection model
        // it listens to. A row change makes that row current in qCity and copies its values into
        // the fields.
        connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &current) {
                    qCity->Current = current.row();
                    afterScroll();
                });
        SelectRow(qCity->Current);
    }

    // Add clears both fields, so save sees an empty code; Edit leaves the current row's values in
    // place to be changed.
    connect(btnAdd, &QPushButton::clicked, this, [this] {
        Mode = TMode::Add;
        teCode->clear();
        teName->clear();
        SetBrowse(false);
        teName->setFocus();
    });
    connect(btnEdit, &QPushButton::clicked, this, [this] {
        Mode = TMode::Modify;
        SetBrowse(false);
        teName->setFocus();
    });
    connect(btnDel, &QPushButton::clicked, this, &TfrmFabricStore::remove);
    connect(btnSave, &QPushButton::clicked, this, &TfrmFabricStore::save);
    // Cancel leaves Mode as it is and refills the fields from the current row, discarding whatever
    // was typed.
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        SetBrowse(true);
        afterScroll();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    // The dialog starts in browse mode, so the fields stay disabled until Add or Edit.
    SetBrowse(true);
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TfrmFabricStore"), this);
}

TfrmFabricStore::~TfrmFabricStore()
{
    // The model lives inside qCity, which is destroyed with the members right after this body.
    // Grid, a child widget, is deleted later by the QDialog base, so the view is detached first to
    // keep it off a freed model.
    Grid->setModel(nullptr);
}

void TfrmFabricStore::report(bool done, const QString &what)
{
    // The chapter lists of the other windows follow the table.
    if (App && App->IsConnected())
        App->LoadKuSet();
    // The reload runs whether or not the edit succeeded. Only a failure is announced, with the
    // action name and Operator.LastError filled into the message.
    if (!done)
        TPrompts::warning(this, windowTitle(),
                          Tx(QStringLiteral("%1失败：%2")).arg(what, Operator.LastError));
}

void TfrmFabricStore::save()
{
    // A set without a name could not be told apart in any chooser.
    if (qCity && teName->text().trimmed().isEmpty()) {
        TPrompts::warning(this, windowTitle(), Tx(QStringLiteral("面料库名称不能为空，请输入名称。")));
        teName->setFocus();
        return;
    }
    if (qCity) {
        // The static_cast requires Operator.Record to be a TRecoTest; it is filled from the fields
        // just before the write.
        auto &record = static_cast<TRecoTest &>(*Operator.Record);
        record.Code = teCode->text();
        record.Name = teName->text();
        // The row is noted before the write. After a successful add, the selection follows
        // qCity->Current as Append left it; in every other case it returns to the noted row.
        const int row = qCity->Current;
        const bool adding = Mode == TMode::Add;
        const bool done = adding ? Operator.Append() : Operator.Modify();
        SelectRow(adding && done ? qCity->Current : row);
        report(done, adding ? Tx(QStringLiteral("添加面料库")) : Tx(QStringLiteral("修改面料库")));
    }
    // Browse mode returns whether the write succeeded or not, and also when no query is open.
    SetBrowse(true);
}

void TfrmFabricStore::remove()
{
    // Only qCity's current row is ever deleted; with no rows or no connection nothing happens.
    if (!qCity || qCity->IsEmpty() || !App || !App->IsConnected())
        return;
    // A set that holds fabrics stays: they would belong to no set any more.
    const QString id = qCity->Value(QStringLiteral("自动编号")).toString();
    const QString name = qCity->Value(QStringLiteral("库名称")).toString();
    // The set's id is passed as text. Any fabric found blocks the delete, and the warning gives
    // the set's name, the count and the list from NamesText.
    const QStringList fabrics = FabricsInChapter(App->Q, id);
    if (!fabrics.isEmpty()) {
        TPrompts::warning(this, windowTitle(),
                          Tx(QStringLiteral("面料库「%1」中有 %2 个面料：%3，不能删除。"))
                              .arg(name)
                              .arg(fabrics.size())
                              .arg(NamesText(fabrics)));
        return;
    }
    if (!TPrompts::question(this, windowTitle(),
                            Tx(QStringLiteral("确定要删除面料库「%1」吗？")).arg(name)))
        return;
    // After the delete, SelectRow re-applies whatever qCity->Current now holds, and report reloads
    // the set list.
    const bool done = Operator.Delete();
    SelectRow(qCity->Current);
    report(done, Tx(QStringLiteral("删除面料库")));
}

void TfrmFabricStore::SelectRow(int row)
{
    if (!qCity)
        return;
    // Current is set even when row is out of range, but the grid selection moves only for a valid
    // row. afterScroll still runs, and it leaves the fields alone when the query is empty.
    qCity->Current = row;
    if (row >= 0 && row < qCity->Model.rowCount())
        Grid->selectRow(row);
    afterScroll();
}

void TfrmFabricStore::afterScroll()
{
    if (!qCity || qCity->IsEmpty())
        return;
    teCode->setText(qCity->Value(QStringLiteral("自动编号")).toString());
    teName->setText(qCity->Value(QStringLiteral("库名称")).toString());
}

void TfrmFabricStore::SetBrowse(bool browse)
{
    // Browse mode enables Add, Edit and Delete and disables Save, Cancel and both fields; edit
    // mode is the exact reverse.
    for (QPushButton *b : {btnAdd, btnEdit, btnDel})
        b->setEnabled(browse);
    btnSave->setEnabled(!browse);
    btnCancel->setEnabled(!browse);
    teCode->setEnabled(!browse);
    teName->setEnabled(!browse);
}

} // namespace qarna
