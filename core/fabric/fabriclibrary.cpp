/*
 * Lists, finds, renames and deletes fabric rows of textitle through the query or database the
 * caller passes, binding every value with execBound and building SQL only from fixed fragments
 * such as orderClause, withoutChapter and likeIgnoringCase. Each reading function calls finish
 * before returning, so the caller's query can run again. The four Fabrics… finders share
 * fabricNames, which turns rows into display names that NamesText shortens for a message.
 * DeleteFabric removes the yarn links, then process data no other fabric uses, then the fabric
 * row, all inside one inTransaction call.
 */
#include "core/fabric/fabriclibrary.h"

#include "core/app/names.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace qarna {

namespace {

// Any order other than 1 to 3, negative codes included, falls back to ascending id.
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

// Fabrics of no library set: saved with （不分库）, or in a set that is no longer there.
QString withoutChapter(const QString &column)
{
    // %1 appears twice and arg fills both. Set ids are compared as text against the trimmed
    // column, so a stored " 7 " still counts as set 7.
    return QStringLiteral("(coalesce(trim(%1), '') = '' or trim(%1) not in "
                          "(select cast(id as text) from KuSet))")
        .arg(column);
}

} // namespace

QList<TChapterFabric> ListChapterFabrics(QSqlQuery &query, const QString &chapterId, int order)
{
    // A blank or whitespace-only chapterId selects fabrics of no set. Otherwise the trimmed id is
    // compared with the untrimmed column, so a stored id with spaces around it is not matched
    // here, unlike in FabricsInChapter.
    if (chapterId.trimmed().isEmpty())
        execBound(query,
                  QStringLiteral("select texid, texname from textitle where ")
                      + withoutChapter(QStringLiteral("yuekuid")) + orderClause(order));
    else
        execBound(query,
                  QStringLiteral("select texid, texname from textitle where yuekuid = ?")
                      + orderClause(order),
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
    // An unknown texId and a null picture both give an empty array.
    const QByteArray picture = query.next() ? query.value(0).toByteArray() : QByteArray();
    query.finish();
    return picture;
}

namespace {

QStringList fabricNames(QSqlQuery &query, const QString &where, const QVariant &value)
{
    // Only value is bound; the where fragment comes from the fixed texts of the four callers
    // below. Ordering by name and then id keeps equal names in a stable order.
    execBound(query,
              QStringLiteral("select texname, texid from textitle where %1 order by texname, texid")
                  .arg(where),
              {value});
    QStringList names;
    while (query.next()) {
        const QString name = query.value(0).toString().trimmed();
        // A blank name becomes the numbered label with the id, so every row still has a name in
        // the refusal text.
        names.append(name.isEmpty() ? Tx(QStringLiteral("编号 %1")).arg(query.value(1).toInt()) : name);
    }
    query.finish();
    return names;
}

} // namespace

QStringList FabricsUsingWeave(QSqlQuery &query, int weaveId)
{
    return fabricNames(query, QStringLiteral("WeaveId = ?"), weaveId);
}

QStringList FabricsUsingWeaveMatrix(QSqlQuery &query, int weaveDataId)
{
    return fabricNames(query, QStringLiteral("WeaveIdEx = ?"), weaveDataId);
}

QStringList FabricsUsingYarn(QSqlQuery &query, int yarnId)
{
    // The outer select reads textitle, so a fabric that uses the yarn more than once is listed
    // only once.
    return fabricNames(query, QStringLiteral("texid in (select texId from texYarns where YarnId = ?)"),
                       yarnId);
}

QStringList FabricsInChapter(QSqlQuery &query, const QString &chapterId)
{
    // Both the column and the id are trimmed here.
    return fabricNames(query, QStringLiteral("trim(yuekuid) = ?"), chapterId.trimmed());
}

QString NamesText(const QStringList &names)
{
    // With seven names the text is the first five joined by commas, then a space and the count
    // label with 7, the total rather than the two left over. Five or fewer give only the names,
    // and an empty list gives an empty text.
    constexpr qsizetype kShown = 5;
    QString text = names.mid(0, kShown).join(QStringLiteral(", "));
    if (names.size() > kShown)
        text += u' ' + Tx(QStringLiteral("等 %1 个")).arg(names.size());
    return text;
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
        // The fabric row goes last because the technic delete above finds TechnicId through it.
        execBound(query, QStringLiteral("delete from textitle where texid = ?"), {texId});
    });
}

void RenameFabric(QSqlQuery &query, int texId, const QString &name)
{
    // A whitespace-only name is refused as empty. NameProblem then checks the name as given, and
    // that untrimmed name is what gets stored.
    if (name.trimmed().isEmpty())
        throw Exception(QStringLiteral("EFabricError"),
                        Tx(QStringLiteral("样品名称不能为空：没有编号的布样以后无法查到。")));
    if (const QString why = NameProblem(name); !why.isEmpty())
        throw Exception(QStringLiteral("EFabricError"), Tx(QStringLiteral("样品编号不能保存：%1")).arg(why));
    // Each rename raises ChangeCount by one. An unknown texId updates nothing and raises nothing
    // here.
    execBound(query, QStringLiteral("update textitle set texName = ?, ChangeCount = ChangeCount + 1 where texid = ?"), {name, texId});
    query.finish();
}

QList<TFoundFabric> FindFabrics(QSqlQuery &query, const QString &part)
{
    // The name is matched through likeIgnoringCase against the LikePattern of part.
    execBound(query,
              QStringLiteral("select texname, texid from textitle where %1 order by texid")
                  .arg(likeIgnoringCase(QStringLiteral("texname"))),
              {LikePattern(part)});
    QList<TFoundFabric> found;
    while (query.next())
        found.append({query.value(0).toString(), query.value(1).toInt()});
    query.finish();
    return found;
}

QList<TTechnicRow> QueryTechnic(QSqlQuery &query, const TTechnicFilter &filter)
{
    // The densities column joins the two texts with '*', so 110 and 80 give "110*80". The left
    // join alone would keep fabrics without a technic row, but the createdate conditions added
    // below never hold for a null date, so every returned row has process data.
    QString sql = QStringLiteral(
        "select b.texName, a.kehuhao, a.pinzhong, a.cpjm_inch || '*' || a.cpwm_inch, a.hts, a.tcs, "
        "a.createdate, b.TexID from textitle b left join technic a on b.technicid = a.id where 1=1");
    QList<QVariant> values;
    // like and equal add a condition and its bound value together, which keeps placeholders and
    // values in the same order. A blank text adds neither.
    const auto like = [&](const QString &column, const QString &text) {
        if (text.trimmed().isEmpty())
            return;
        sql += QStringLiteral(" and ") + likeIgnoringCase(column);
        values << LikePattern(text.trimmed());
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
    // This condition needs no bound value.
    if (filter.WithoutChapter)
        sql += QStringLiteral(" and ") + withoutChapter(QStringLiteral("b.yuekuId"));
    like(QStringLiteral("a.kehuhao"), filter.CustomerNo);
    equal(QStringLiteral("a.cpjm_inch"), filter.WarpDensity);
    equal(QStringLiteral("a.cpwm_inch"), filter.WeftDensity);
    // From the first moment of the first day to before the day after the last: a design date of
    // the day after is not taken in.
    sql += QStringLiteral(" and a.createdate >= ? and a.createdate < ?");
    // With Begin and End on the same day D, the range is createdate ≥ D and < D + 1 day.
    values << filter.Begin.toString(Qt::ISODate) << filter.End.addDays(1).toString(Qt::ISODate);
    sql += QStringLiteral(" order by b.TexID desc");
    // A Limit of 0 or less adds no limit clause.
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
