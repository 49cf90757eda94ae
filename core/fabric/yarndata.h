#pragma once

#include "core/app/database.h"
#include "core/app/reporter.h"

#include <QString>

class QSqlQuery;

namespace qarna {

// A fancy yarn of the yarn library (table YarnData): its name, palette and the pattern matrix
// (a WeaveData row) whose rows UPRow..DownRow hold the yarn's image.
class TYarnData
{
public:
    int YarnId = -1;
    QString YarnName;
    int WeaveId = -1;
    int UPRow = 0;
    int DownRow = 0;
    QString YarnColors;
    // The row's change counter when this yarn was read or last saved.
    int ChangeCount = 0;

    // Save2Db's answer when the row was saved elsewhere since ChangeCount was read (nothing
    // written).
    static constexpr int kChangedElsewhere = -2;

    // Shows "保存记录出错" when a save fails.
    TReporter Reporter;

    // False at once for a negative id, else whether the row exists.
    bool Load(QSqlQuery &query, int yarnId);
    // Inserts (new id) when YarnId <= 0, else updates the row, keeping its state (a row that is
    // gone is written again under its id). Returns the yarn id, 0 when no id could be allocated,
    // -1 when the statement failed, kChangedElsewhere (Checked only) when someone else saved
    // the row since it was read.
    int Save2Db(QSqlQuery &query, TSaveMode mode = TSaveMode::Checked);
    // Always inserts a new row.
    int SaveAsNew(QSqlQuery &query);
};

} // namespace qarna
