/*
 * Keeps a fabric's yarn assignments as "position=yarnId" texts in Entries. LoadYarns replaces them
 * with the texYarns rows of TexId, SetYarn replaces or appends one entry, and YarnAt looks one up.
 * GetYarnName reads a yarn's name from YarnData. Query errors are logged; LoadYarns rethrows them,
 * while GetYarnName returns an empty name.
 */
#include "core/fabric/texyarns.h"

#include "core/app/database.h"
#include "core/app/writelogs.h"
#include "core/fabric/listtexts.h"

#include <QSqlQuery>

namespace qarna {

void TTexYarns::LoadYarns(QSqlQuery &query)
{
    try {
        Entries.clear();
        execBound(query, QStringLiteral("select YarnNo, YarnId from texYarns where texId = ?"),
                  {TexId});
        while (query.next())
            Entries.append(query.value(0).toString().trimmed() + u'='
                           + query.value(1).toString().trimmed());
        query.finish();
    } catch (const std::exception &e) {
        query.finish();
        TWriteLogs::LogError(QStringLiteral("TTexYarns"), QStringLiteral("TTexYarns"), e, QString(),
                             QStringLiteral("LoadYarns"));
        throw;
    }
}

void TTexYarns::SetYarn(int position, int yarnId)
{
    // Matches the position text exactly, whereas YarnAt parses both parts as numbers.
    const QString key = QString::number(position);
    for (QString &entry : Entries) {
        if (entry.section(u'=', 0, 0) == key) {
            entry = key + u'=' + QString::number(yarnId);
            return;
        }
    }
    Entries.append(key + u'=' + QString::number(yarnId));
}

int TTexYarns::YarnAt(int position) const
{
    for (const QString &entry : Entries) {
        int entryPosition = 0;
        int yarnId = 0;
        if (parseListInteger(entry.section(u'=', 0, 0), &entryPosition) && entryPosition == position
            && parseListInteger(entry.section(u'=', 1), &yarnId))
            return yarnId;
    }
    // Returns -1 when no entry has this position or its parts do not parse.
    return -1;
}

QString TTexYarns::GetYarnName(int yarnId, QSqlQuery &query)
{
    try {
        execBound(query, QStringLiteral("select YarnName from YarnData where YarnId = ?"),
                  {yarnId});
        const QString name = query.next() ? query.value(0).toString().trimmed() : QString();
        query.finish();
        return name;
    } catch (const std::exception &e) {
        query.finish();
        TWriteLogs::LogError(QStringLiteral("TTexYarns"), QStringLiteral("TTexYarns"), e, QString(),
                             QStringLiteral("SaveTexYarns"));
        // A failed query gives the same empty name as a missing yarn.
        return {};
    }
}

} // namespace qarna
