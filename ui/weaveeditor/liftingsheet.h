#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qarna {

class TWeaveData;

// A lifting plan kept in a spreadsheet: one row per pick, the first row of the sheet being
// the first pick; column c (the first column being shaft 1) raises shaft c for that pick when
// its cell is not empty and not 0. Only the first worksheet of an .xls file is read; a .csv
// file has the same layout with comma-separated cells.

// The cell texts of the sheet, row by row. Throws Exception with a message for the user when
// the file cannot be read.
QList<QStringList> ReadLiftingSheet(const QString &path);

// Replaces the lifting plan by the sheet: the used size becomes the sheet's picks and its last
// shaft column that raises anything. Throws Exception, changing nothing, when the sheet holds
// more picks than maxPicks or more shafts than maxShafts.
void ApplyLiftingSheet(const QList<QStringList> &sheet, TWeaveData &lifting, int maxShafts,
                       int maxPicks);

} // namespace qarna
