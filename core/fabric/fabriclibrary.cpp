#include "core/fabric/fabriclibrary.h"

#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace qarna {

namespace {

QString orderClause(int order)
{
    switch (order) {
    case 1:
        return QStringLiteral(" order by texid desc");
    case 2:
        return QStringLiteral(" order by texName asc");
    case 3:
        return QStringLiteral(" order by texName desc");
    default:
        return QStringLiteral(" order by texid asc");
    }
}

QString containing(const QString &text)
{
    return u'%' + text + u'%';
}

} // namespace

QList<TChapterFabric> ListChapterFabrics(QSqlQuery &query, const QString &chapterId, int order)
{
    execBound(query,
              QStringLiteral("select texid, texname from textitle where yuekuid = ?") + orderClause(order),
              {chapterId.trimmed()});
    QList<TChapterFabric> fabrics;
    while (query.next())
        fabrics.append({query.value(0).toInt(), query.value(1).toString()});
    query.finish();
    return fabrics;
}

QByteArray LoadSamplePicture(QSqlQuery &query, int texId)
{
    execBound(query, QStringLiteral("select yangpin from textitle where texid = ?"), {texId});
    const QByteArray picture = query.next() ? query.value(0).toByteArray() : QByteArray();
    query.finish();
    return picture;
}

void DeleteFabric(QSqlDatabase &db, int texId)
{
    inTransaction(db, [&] {
        QSqlQuery query(db);
        execBound(query, QStringLiteral("delete from texYarns where texId = ?"), {texId});
        // The process data belongs to this fabric alone unless another one names it too.
        execBound(query,
                  QStringLiteral("delete from technic where id = (select TechnicId from textitle "
                                 "where texid = ?) and not exists (select 1 from textitle "
                                 "where TechnicId = technic.id and texid <> ?)"),
                  {texId, texId});
        execBound(query, QStringLiteral("delete from textitle where texid = ?"), {texId});
    });
}

void RenameFabric(QSqlQuery &query, int texId, const QString &name)
{
    if (name.trimmed().isEmpty())
        throw Exception(QStringLiteral("EFabricError"),
                        Tx(QStringLiteral("样品名称不能为空：没有编号的布样以后无法查到。")));
    execBound(query, QStringLiteral("update textitle set texName = ?, ChangeCount = ChangeCount + 1 where texid = ?"), {name, texId});
    query.finish();
}

QList<TFoundFabric> FindFabrics(QSqlQuery &query, const QString &part)
{
    execBound(query,
              QStringLiteral("select texname, texid from textitle where %1 order by texid")
                  .arg(likeIgnoringCase(QStringLiteral("texname"))),
              {containing(part)});
    QList<TFoundFabric> found;
    while (query.next())
        found.append({query.value(0).toString(), query.value(1).toInt()});
    query.finish();
    return found;
}

QList<TTechnicRow> QueryTechnic(QSqlQuery &query, const TTechnicFilter &filter)
{
    QString sql = QStringLiteral(
        "select b.texName, a.kehuhao, a.pinzhong, a.cpjm_inch || '*' || a.cpwm_inch, a.hts, a.tcs, "
        "a.createdate, b.TexID from textitle b left join technic a on b.technicid = a.id where 1=1");
    QList<QVariant> values;
    const auto like = [&](const QString &column, const QString &text) {
        if (text.trimmed().isEmpty())
            return;
        sql += QStringLiteral(" and ") + likeIgnoringCase(column);
        values << containing(text.trimmed());
    };
    const auto equal = [&](const QString &column, const QString &text) {
        if (text.trimmed().isEmpty())
            return;
        sql += QStringLiteral(" and %1 = ?").arg(column);
        values << text.trimmed();
    };
    like(QStringLiteral("b.texName"), filter.TexName);
    like(QStringLiteral("a.pinzhong"), filter.Product);
    equal(QStringLiteral("b.yuekuId"), filter.ChapterId);
    like(QStringLiteral("a.kehuhao"), filter.CustomerNo);
    equal(QStringLiteral("a.cpjm_inch"), filter.WarpDensity);
    equal(QStringLiteral("a.cpwm_inch"), filter.WeftDensity);
    // From the first moment of the first day to before the day after the last: a design date of
    // the day after is not taken in.
    sql += QStringLiteral(" and a.createdate >= ? and a.createdate < ?");
    values << filter.Begin.toString(Qt::ISODate) << filter.End.addDays(1).toString(Qt::ISODate);
    sql += QStringLiteral(" order by b.TexID desc");
    if (filter.Limit > 0) {
        sql += QStringLiteral(" limit ?");
        values << filter.Limit;
    }
    execBound(query, sql, values);
    QList<TTechnicRow> rows;
    while (query.next()) {
        TTechnicRow row;
        row.TexName = query.value(0).toString();
        row.CustomerNo = query.value(1).toString();
        row.Product = query.value(2).toString();
        row.FinishedDensities = query.value(3).toString();
        row.Contract = query.value(4).toString();
        row.Production = query.value(5).toString();
        row.CreateDate = query.value(6).toString();
        row.TexId = query.value(7).toInt();
        rows.append(row);
    }
    query.finish();
    return rows;
}

} // namespace qarna
