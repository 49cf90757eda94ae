#include "core/fabric/yarndata.h"

#include "core/app/interfacetexts.h"

#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/writelogs.h"

#include <QSqlQuery>

namespace qarna {

bool TYarnData::Load(QSqlQuery &query, int yarnId)
{
    if (yarnId < 0)
        return false;
    execBound(query, QStringLiteral("select * from YarnData where YarnId = ?"), {yarnId});
    const bool found = query.next();
    if (found) {
        YarnId = query.value(QStringLiteral("YarnId")).toInt();
        YarnName = query.value(QStringLiteral("YarnName")).toString();
        WeaveId = query.value(QStringLiteral("WeaveId")).toInt();
        UPRow = query.value(QStringLiteral("UPRow")).toInt();
        DownRow = query.value(QStringLiteral("DownRow")).toInt();
        YarnColors = query.value(QStringLiteral("YarnColors")).toString();
    }
    query.finish();
    return found;
}

int TYarnData::Save2Db(QSqlQuery &query)
{
    const bool insert = YarnId <= 0;
    if (insert) {
        const int id = NextId(query, QStringLiteral("YarnData"), QStringLiteral("YarnId"));
        if (id <= 0)
            return 0;
        YarnId = id;
    }
    const QString sql = insert
        ? QStringLiteral("insert into YarnData(YarnId,WeaveId,UPRow,DownRow,YarnName,"
                         "YarnColors,state) values(?,?,?,?,?,?,1)")
        : QStringLiteral("update YarnData set WeaveId=?, UPRow=?, DownRow=?, YarnName=?, "
                         "YarnColors=? where YarnId=?");
    try {
        if (insert)
            execBound(query, sql, {YarnId, WeaveId, UPRow, DownRow, YarnName, YarnColors});
        else
            execBound(query, sql, {WeaveId, UPRow, DownRow, YarnName, YarnColors, YarnId});
        query.finish();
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
    YarnId = -1;
    return Save2Db(query);
}

} // namespace qarna
