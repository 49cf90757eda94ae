#pragma once

#include "core/app/database.h"

#include <QByteArray>

class QSqlDatabase;

namespace qarna {

class TBasicTex;
class TTexYarns;

// Writes a fabric to the library in one transaction: its textitle row (a new texid when
// tex.TexId is not positive, else an update of that row) with every field the readers use and
// the sample picture shown by the fabric library, and its texYarns rows, replaced. Sets
// tex.TexId and yarns' TexId to the id written and returns it. Throws Exception and writes
// nothing when a statement fails.
// Checked throws TChangedElsewhere (nothing written) when the row's change counter is no longer
// the record's; Overwrite writes anyway. Either way the record takes the row's new counter.
int SaveFabric(QSqlDatabase &db, TBasicTex &tex, TTexYarns &yarns, const QByteArray &samplePicture,
               TSaveMode mode = TSaveMode::Checked);

// The id of a library fabric named name (leading and trailing blanks aside), or -1.
int FabricIdByName(QSqlQuery &query, const QString &name);

} // namespace qarna
