#pragma once

#include <QHash>
#include <QSqlQueryModel>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace qarna {

// A query shown in a grid whose current row can be edited: the grid columns (by their shown
// names) map onto fields of one table with a key field. Every write is a bound statement; the
// model is read again afterwards.
class TEditableQuery
{
public:
    TEditableQuery(QSqlDatabase db, const QString &select, const QString &table,
                   const QString &keyColumn, const QString &keyField,
                   const QHash<QString, QString> &fields);

    QSqlQueryModel Model;
    int Current = -1;
    // Gives the key of a new row; without one the database assigns it.
    std::function<QVariant()> NewKey;

    void Open();
    bool IsEmpty() const { return Model.rowCount() == 0; }
    QVariant Value(const QString &column) const;
    void Append();
    void Edit();
    void SetField(const QString &column, const QVariant &value);
    // Writes the pending insert or update; throws Exception when it fails.
    void Post();
    void Cancel();
    // Deletes the current row; throws Exception when it fails.
    void Delete();
    void Last();

private:
    enum class State { Browse, Insert, Edit };
    QSqlDatabase m_db;
    QString m_select;
    QString m_table;
    QString m_keyColumn;
    QString m_keyField;
    QHash<QString, QString> m_fields;
    State m_state = State::Browse;
    QHash<QString, QVariant> m_pending;
};

class TReco
{
public:
    virtual ~TReco() = default;
};

class TRecoTest : public TReco
{
public:
    QString Code;
    QString Name;
};

// Record editing of a maintenance window: append, modify and delete the current row of its
// query with the fields its subclass sets from Record.
class TDBOperate
{
public:
    explicit TDBOperate(std::function<std::unique_ptr<TReco>()> recordClass);
    virtual ~TDBOperate() = default;

    TEditableQuery *Query = nullptr;
    std::unique_ptr<TReco> Record;
    // Why the last Append, Modify or Delete failed.
    QString LastError;

    virtual void SetFields() = 0;
    bool Append();
    bool Modify();
    bool Delete();
};

// The basic weaves: writes the name of the current row.
class TDBWeaveSet : public TDBOperate
{
public:
    TDBWeaveSet();
    void SetFields() override;
};

// The library sets: writes the set name of the current row.
class TDBTest : public TDBOperate
{
public:
    TDBTest();
    void SetFields() override;
};

} // namespace qarna
