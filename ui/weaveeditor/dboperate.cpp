/*
 * Wraps a select query in a grid model that can edit its current row, plus a thin record-editing
 * layer over it. TEditableQuery keeps a current row and gathers pending field values after Append
 * or Edit. Post then turns those values into one bound insert or update against a single table and
 * rereads the whole result with Open. TDBOperate runs Append or Edit, then SetFields, then Post,
 * in that order. It turns any thrown exception into LastError plus a Cancel; subclasses only fill
 * fields from their Record.
 */
#include "ui/weaveeditor/dboperate.h"

#include "core/app/database.h"
#include "core/app/exception.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace qarna {

TEditableQuery::TEditableQuery(QSqlDatabase db, const QString &select, const QString &table,
                               const QString &keyColumn, const QString &keyField,
                               const QHash<QString, QString> &fields)
    : m_db(db), m_select(select), m_table(table), m_keyColumn(keyColumn), m_keyField(keyField),
      m_fields(fields)
{
    // Table and field names are spliced into the statements; only plain identifiers may be.
    QStringList names{table, keyField};
    // The values of fields are table field names, and its keys are grid column names. Only the
    // names spliced into SQL are checked; keyColumn is only read from the model.
    names += fields.values();
    for (const QString &name : names)
        if (!isPlainIdentifier(name))
            throw Exception(QStringLiteral("TEditableQuery"),
                            QStringLiteral("不是有效的表名或字段名: %1").arg(name));
}

void TEditableQuery::Open()
{
    QSqlQuery query(m_db);
    execBound(query, m_select);
    Model.setQuery(std::move(query));
    // All rows are fetched so that rowCount is the full count, which the clamping below and Last
    // rely on.
    while (Model.canFetchMore())
        Model.fetchMore();
    if (Model.rowCount() == 0)
        Current = -1;
    else
        Current = std::clamp(Current, 0, Model.rowCount() - 1);
}

QVariant TEditableQuery::Value(const QString &column) const
{
    // With no current row the result is an invalid QVariant, and that is also what gets bound as
    // the key.
    if (Current < 0 || Current >= Model.rowCount())
        return {};
    return Model.record(Current).value(column);
}

void TEditableQuery::Append()
{
    m_state = State::Insert;
    m_pending.clear();
}

void TEditableQuery::Edit()
{
    if (Current < 0)
        throw Exception(QStringLiteral("TEditableQuery"), QStringLiteral("没有可修改的记录"));
    m_state = State::Edit;
    m_pending.clear();
}

void TEditableQuery::SetField(const QString &column, const QVariant &value)
{
    if (!m_fields.contains(column))
        throw Exception(QStringLiteral("TEditableQuery"), QStringLiteral("未知字段 ") + column);
    m_pending.insert(column, value);
}

void TEditableQuery::Post()
{
    QSqlQuery query(m_db);
    QStringList names;
    QList<QVariant> values;
    // Pending keys are grid column names, each mapped to its table field; names and values are
    // kept in the same order for binding.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        names << m_fields.value(it.key());
        values << it.value();
    }
    if (m_state == State::Insert) {
        // The key is prepended so it lines up with the first mark; without NewKey the key field is
        // left out of the insert entirely.
        if (NewKey) {
            names.prepend(m_keyField);
            values.prepend(NewKey());
        }
        // There is one ? per name: two pending fields plus a key give ?,?,?.
        QStringList marks;
        for (qsizetype i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        execBound(query,
                  QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(m_table, names.join(u','), marks.join(u',')),
                  values);
    } else if (m_state == State::Edit && !names.isEmpty()) {
        QStringList sets;
        for (const QString &name : names)
            sets << name + QStringLiteral(" = ?");
        // The key value is bound last, to the where clause's ?, and is read from the current row
        // before the model is reread.
        values << Value(m_keyColumn);
        execBound(query,
                  QStringLiteral("update %1 set %2 where %3 = ?")
                      .arg(m_table, sets.join(u','), m_keyField),
                  values);
    }
    // This is reached only when execBound did not throw; an edit with nothing pending writes
    // nothing but still returns to browsing and rereads.
    m_state = State::Browse;
    m_pending.clear();
    Open();
}

void TEditableQuery::Cancel()
{
    m_state = State::Browse;
    m_pending.clear();
}

void TEditableQuery::Delete()
{
    if (Current < 0)
        throw Exception(QStringLiteral("TEditableQuery"), QStringLiteral("没有可删除的记录"));
    QSqlQuery query(m_db);
    execBound(query, QStringLiteral("delete from %1 where %2 = ?").arg(m_table, m_keyField),
              {Value(m_keyColumn)});
    Open();
}

void TEditableQuery::Last()
{
    Current = Model.rowCount() - 1;
}

TDBOperate::TDBOperate(std::function<std::unique_ptr<TReco>()> recordClass) : Record(recordClass())
{
}

namespace {

// The project's Exception carries its own message; any other exception's what() is decoded as
// local 8-bit text.
QString failure(const std::exception &e)
{
    if (const auto *known = dynamic_cast<const Exception *>(&e))
        return known->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

bool TDBOperate::Append()
{
    try {
        Query->Append();
        SetFields();
        Query->Post();
        // The final row of the reread result becomes current.
        Query->Last();
        return true;
    } catch (const std::exception &e) {
        LastError = failure(e);
        // A failed Post leaves the state and pending values untouched, so Cancel is needed to
        // return to browsing.
        Query->Cancel();
        return false;
    }
}

bool TDBOperate::Modify()
{
    try {
        Query->Edit();
        SetFields();
        Query->Post();
        return true;
    } catch (const std::exception &e) {
        LastError = failure(e);
        Query->Cancel();
        return false;
    }
}

bool TDBOperate::Delete()
{
    try {
        Query->Delete();
        return true;
    } catch (const std::exception &e) {
        LastError = failure(e);
        // Delete never changes the edit state, so there is nothing to cancel.
        return false;
    }
}

TDBWeaveSet::TDBWeaveSet() : TDBOperate([] { return std::make_unique<TRecoTest>(); }) { }

void TDBWeaveSet::SetFields()
{
    // The static_cast relies on the constructor's factory having made a TRecoTest.
    Query->SetField(QStringLiteral("组织名称"), static_cast<TRecoTest &>(*Record).Name);
}

TDBTest::TDBTest() : TDBOperate([] { return std::make_unique<TRecoTest>(); }) { }

void TDBTest::SetFields()
{
    Query->SetField(QStringLiteral("库名称"), static_cast<TRecoTest &>(*Record).Name);
}

} // namespace qarna
