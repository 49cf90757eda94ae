/*
 * Reads and writes one row of the YarnData table through a query the caller supplies. Load fills
 * the fields from the row with a given id. Save2Db inserts under a newly allocated id or updates
 * the existing row, and can use ChangeCount to refuse to overwrite a row saved elsewhere.
 * SaveAsNew clears the id so that Save2Db takes the insert path. Each statement is finished before
 * the next one runs on the same query.
 */
#include "core/fabric/yarndata.h"

#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/app/writelogs.h"

#include <QSqlQuery>

namespace qarna {

bool TYarnData::Load(QSqlQuery &query, int yarnId)
{
    if (yarnId < 0)
        return false;
    execBound(query, QStringLiteral("select * from YarnData where YarnId = ?"), {yarnId});
    // Only the first matching row is read. When no row matches, every field keeps its previous
    // value.
    const bool found = query.next();
    if (found) {
        YarnId = query.value(QStringLiteral("YarnId")).toInt();
        YarnName = query.value(QStringLiteral("YarnName")).toString();
        WeaveId = query.value(QStringLiteral("WeaveId")).toInt();
        UPRow = query.value(QStringLiteral("UPRow")).toInt();
        DownRow = query.value(QStringLiteral("DownRow")).toInt();
        YarnColors = query.value(QStringLiteral("YarnColors")).toString();
        ChangeCount = query.value(QStringLiteral("ChangeCount")).toInt();
    }
    // finish releases the result set so that the caller can run its next statement on the same
    // query.
    query.finish();
    return found;
}

int TYarnData::Save2Db(QSqlQuery &query, TSaveMode mode)
{
    bool insert = YarnId <= 0;
    if (insert) {
        const int id = NextId(query, QStringLiteral("YarnData"), QStringLiteral("YarnId"));
        if (id <= 0)
            return 0;
        YarnId = id;
    }
    try {
        if (!insert) {
            QString sql = QStringLiteral("update YarnData set WeaveId=?, UPRow=?, DownRow=?, "
                                         "YarnName=?, YarnColors=?, ChangeCount=ChangeCount+1 "
                                         "where YarnId=?");
            QList<QVariant> values{WeaveId, UPRow, DownRow, YarnName, YarnColors, YarnId};
            if (mode == TSaveMode::Checked) {
                // In Checked mode the row must still carry the counter read earlier. If another
                // save has raised it, no row matches and nothing is written.
                sql += QStringLiteral(" and ChangeCount=?");
                values.append(ChangeCount);
            }
            execBound(query, sql, values);
            const bool written = query.numRowsAffected() > 0;
            query.finish();
            // The update raised the counter inside the database, so it is read back here. For
            // example, a row read at 4 and written now holds 5.
            execBound(query, QStringLiteral("select ChangeCount from YarnData where YarnId = ?"), {YarnId});
            const bool exists = query.next();
            const int changeCount = exists ? query.value(0).toInt() : 0;
            query.finish();
            if (written) {
                ChangeCount = changeCount;
                return YarnId;
            }
            // No row was written but the row exists, so its counter must have moved.
            if (exists)
                return kChangedElsewhere;
            // No row was written because no row has this id, so the insert below writes it again
            // under the same id.
            insert = true; // the row is gone: written again under its id
        }
        execBound(query,
                  QStringLiteral("insert into YarnData(YarnId,WeaveId,UPRow,DownRow,YarnName,"
                                 "YarnColors,state) values(?,?,?,?,?,?,1)"),
                  {YarnId, WeaveId, UPRow, DownRow, YarnName, YarnColors});
        query.finish();
        // The inserted row's counter is taken as 0.
        ChangeCount = 0;
        return YarnId;
    } catch (const std::exception &e) {
        query.finish();
        report(Reporter, Tx(QStringLiteral("保存记录出错")));
        TWriteLogs::LogMessage(QStringLiteral("TYarnData"), QStringLiteral("TYarnData"),
                               Tx(QStringLiteral("保存记录出错:")) + exceptionMessage(e),
                               QStringLiteral("Save2Db"));
        return -1;
    }
}

int TYarnData::SaveAsNew(QSqlQuery &query)
{
    // With the id cleared, Save2Db allocates a new id and inserts the row, so the save mode does
    // not matter here.
    YarnId = -1;
    return Save2Db(query);
}

} // namespace qarna
