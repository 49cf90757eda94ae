#pragma once

#include "core/app/librarylocation.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace qarna {

// What one library table holds, compared between two libraries: its row count and a checksum
// over its rows. The checksum does not depend on the order the engine gives the rows in, nor
// on how it stores a value (a number read back from SQLite or PostgreSQL sums alike).
struct TTableSummary
{
    QString Table;
    qint64 Rows = 0;
    QByteArray Checksum; // SHA-256, hex

    bool operator==(const TTableSummary &) const = default;
};

QList<TTableSummary> summariseLibrary(QSqlDatabase &db);

// Copies a whole library into an empty one, SQLite or PostgreSQL either way: the target's tables
// are made when it has none, every row goes over with its ids, and the target's id counters go
// on after them. The target is written in one transaction and committed only when every table's
// row count and checksum match the source's; otherwise nothing of it stays. The source is read
// as one unchanging state and never written. Refuses a target that holds any library row and a
// source of an older layout. Throws Exception with the reason in words for the user.
QList<TTableSummary> copyLibrary(QSqlDatabase &source, QSqlDatabase &target,
                                 const std::function<void(const QString &)> &progress = {});

// Opens the library at a location for copying under connectionName: an SQLite file that must
// exist (source) or may be made (target), or a server database. The caller removes the
// connection.
QSqlDatabase openLibraryForCopy(const TLibraryLocation &location, const QString &connectionName,
                                bool asTarget);

} // namespace qarna
