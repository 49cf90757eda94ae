/*
 * Stores and looks up fabrics in the textitle and texYarns tables. SaveFabric first checks the
 * name. Then, inside one inTransaction call, it updates the row when the record's positive id
 * still has one and inserts otherwise, binding the same ordered value list from rowValues either
 * way, and it ends by replacing the yarn rows of the resulting id. kColumns and rowValues must
 * list the same fields in the same order, because the update binds them by position and the insert
 * builds its column list from kColumns. The record's id and change counter are written back only
 * after the transaction body has run without throwing.
 */
#include "core/fabric/fabricstore.h"

#include "core/app/names.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/basictex.h"
#include "core/fabric/listtexts.h"
#include "core/fabric/texyarns.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace qarna {

namespace {

// Column assignments in the exact order of rowValues. SaveFabric uses this text as the update's
// SET clause and, with each "=?" removed, as the insert's column list, so a new field must go here
// and in rowValues at the same position.
const char kColumns[] = "texname=?, WeaveId=?, WeaveIdEx=?, jingsha=?, weisha=?, shaxiancolor=?, "
                        "shaxianwidth=?, shaxianname=?, yuekuID=?, DensityX=?, DensityY=?, "
                        "TechnicId=?, bcjs=?, lcjs=?, bcws=?, lcws=?, bcplb=?, lcplb=?, zwzl=?, "
                        "yangpin=?, WeftCover=?";

// Values for the kColumns placeholders in their order, twenty-one in all, with the sample picture
// in the yangpin slot.
QList<QVariant> rowValues(const TBasicTex &tex, const QByteArray &picture)
{
    // A negative WeftCover is bound as an integer-typed null rather than as the number.
    return {tex.TexName,       tex.WeaveId,       tex.WeaveIdEx,     tex.WarpOrder,
            tex.WeftOrder,     tex.YarnColors,    tex.YarnWidths,    tex.YarnNames,
            tex.LibraryId,     tex.DensityX,      tex.DensityY,      tex.TechnicId,
            tex.FaceWarpOrder, tex.BackWarpOrder, tex.FaceWeftOrder, tex.BackWeftOrder,
            tex.FaceRatio,     tex.BackRatio,     tex.LayerKind,     picture,
            tex.WeftCover >= 0 ? QVariant(tex.WeftCover) : QVariant(QMetaType(QMetaType::Int))};
}

// Finishes the query before returning, so the caller can reuse it for its next statement.
bool rowExists(QSqlQuery &query, int texId)
{
    execBound(query, QStringLiteral("select count(*) from textitle where texid = ?"), {texId});
    const bool exists = query.next() && query.value(0).toInt() > 0;
    query.finish();
    return exists;
}

} // namespace

// Both the stored name and name are trimmed before comparing, so "A1 " matches "A1". When several
// rows match, the order by makes the lowest texid win.
int FabricIdByName(QSqlQuery &query, const QString &name)
{
    execBound(query, QStringLiteral("select texid from textitle where trim(texname) = ? order by texid"),
              {name.trimmed()});
    const int id = query.next() ? query.value(0).toInt() : -1;
    query.finish();
    return id;
}

int SaveFabric(QSqlDatabase &db, TBasicTex &tex, TTexYarns &yarns, const QByteArray &samplePicture,
               TSaveMode mode)
{
    // A name that NameProblem objects to stops the save before any transaction starts.
    if (const QString why = NameProblem(tex.TexName); !why.isEmpty())
        throw Exception(QStringLiteral("EFabricError"), Tx(QStringLiteral("样品编号不能保存：%1")).arg(why));
    // Local copies: texId becomes the inserted id on the insert path, and changeCount stays 0
    // there, so a newly inserted fabric's record gets counter 0.
    int texId = tex.TexId;
    int changeCount = 0;
    inTransaction(db, [&] {
        QSqlQuery query(db);
        // A positive id whose row is gone falls through to the insert branch, which keeps that id.
        const bool exists = texId > 0 && rowExists(query, texId);
        // The order data is linked from the process sheet; a record that does not know of it
        // (an older copy of the fabric, an undo step) keeps the link the library holds.
        if (exists && tex.TechnicId <= 0) {
            // Runs before rowValues, so the update writes the stored link back rather than the
            // record's non-positive one.
            execBound(query, QStringLiteral("select TechnicId from textitle where texid = ?"), {texId});
            if (query.next())
                tex.TechnicId = query.value(0).toInt();
            query.finish();
        }
        QList<QVariant> values = rowValues(tex, samplePicture);
        if (exists) {
            // The id binds the where clause, after the twenty-one column values.
            values.append(texId);
            QString sql = QStringLiteral("update textitle set %1, ChangeCount=ChangeCount+1 where texid=?")
                              .arg(QLatin1String(kColumns));
            // Checked mode adds the counter the record was loaded with as a condition, so if
            // another save has incremented it since, no row matches.
            if (mode == TSaveMode::Checked) {
                sql += QStringLiteral(" and ChangeCount=?");
                values.append(tex.ChangeCount);
            }
            execBound(query, sql, values);
            // No matching row is reported as a change made elsewhere; throwing here leaves
            // tex.TexId and tex.ChangeCount untouched, since they are only set after
            // inTransaction.
            if (query.numRowsAffected() == 0)
                throw TChangedElsewhere(
                    Tx(QStringLiteral("布样“%1”在打开之后已被别处保存过。")).arg(tex.TexName));
            // Reads back the incremented counter, so the record's next Checked save compares
            // against the current value.
            execBound(query, QStringLiteral("select ChangeCount from textitle where texid = ?"), {texId});
            changeCount = query.next() ? query.value(0).toInt() : 0;
            query.finish();
        } else {
            QString columns = QLatin1String(kColumns);
            // Turns "texname=?, WeaveId=?, ..." into "texname, WeaveId, ...".
            columns.remove(QStringLiteral("=?"));
            // One "?," per value, e.g. 21 values give 21 marks; the trailing comma is chopped only
            // after the optional texid mark has been added.
            QString marks = QStringLiteral("?,").repeated(values.size());
            if (texId > 0) {
                // A record that names a fabric no longer in the library keeps its id.
                columns += QStringLiteral(", texid");
                marks += QStringLiteral("?,");
                values.append(texId);
            }
            marks.chop(1);
            const bool ownId = texId > 0;
            texId = insertReturningId(
                query, QStringLiteral("insert into textitle(%1) values(%2)").arg(columns, marks),
                values, QStringLiteral("texid"));
            // Only an insert with an explicit texid calls continueIdsAfter for textitle.texid.
            if (ownId)
                continueIdsAfter(query, QStringLiteral("textitle"), QStringLiteral("texid"));
        }
        // Yarn rows are replaced rather than merged: every row of this texId is deleted, then one
        // row is inserted per position whose yarn id is 0 or more, and negative ids are skipped.
        execBound(query, QStringLiteral("delete from texYarns where texId = ?"), {texId});
        // YarnNo is bound as the position in decimal text, "0" to "14" for the fifteen positions.
        for (int position = 0; position < kYarnCount; ++position) {
            const int yarnId = yarns.YarnAt(position);
            if (yarnId >= 0)
                execBound(
                    query,
                    QStringLiteral("insert into texYarns(texId, YarnNo, YarnId) values(?,?,?)"),
                    {texId, QString::number(position), yarnId});
        }
    });
    // Reached only when the transaction body did not throw, so a failed save leaves the record and
    // yarns as they were.
    tex.TexId = texId;
    tex.ChangeCount = changeCount;
    yarns.TexId = texId;
    return texId;
}

} // namespace qarna
