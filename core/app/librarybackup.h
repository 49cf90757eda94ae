#pragma once

#include <QString>

namespace qarna {

class TApp;

// Why a file cannot be restored as the workspace's library, or empty when it can: it must be an
// SQLite library of this program (its tables there, a layout version this program knows) that
// passes SQLite's quick check. A library of an earlier layout may be restored: it takes the new
// columns when it is opened. The file is only read.
QString BackupProblem(const QString &file);

// Restores the backup fileName (a file of the library folder) as the workspace's library: the
// backup is checked first, the library as it is now is backed up, then a copy of the backup
// takes the library file's place and the library is opened again. The backup itself is never
// written to or named as the library. Returns the name of the backup made of the library as it
// was. Throws Exception, with the library as it was, when the backup is refused or any step
// fails.
QString RestoreLibraryBackup(TApp &app, const QString &fileName);

} // namespace qarna
