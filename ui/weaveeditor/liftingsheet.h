#pragma once

#include "core/weave/weavedata.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qarna {

// A lifting plan kept in a spreadsheet: one row per pick, the first row of the sheet being
// the first pick (after a first row naming the columns); column c (the first column being
// shaft 1) raises shaft c for that pick as its cell says. Only the first worksheet of an .xls file
// is read; a .csv file has the same layout with comma-separated cells.

// The cell texts of the sheet, row by row. Throws Exception with a message for the user when
// the file cannot be read.
QList<QStringList> ReadLiftingSheet(const QString &path);

// The lifting plan a sheet holds: WeaveX is its last shaft column that raises anything, WeaveY
// its picks. A cell raises its shaft when it holds 1 or a mark that is no number (an "x"); 0
// and an empty cell do not. Throws Exception naming the line of the sheet, with nothing read,
// for a number other than 0 and 1, a raised shaft beyond maxShafts, a pick beyond maxPicks,
// and a sheet that raises no shaft at all.
TWeaveData LiftingPlanFromSheet(const QList<QStringList> &sheet, int maxShafts, int maxPicks);

} // namespace qarna
