#pragma once

#include <QString>
#include <QStringList>

class QSqlQuery;

namespace qarna {

// The fancy yarns of a fabric: entries "position=yarn id" (position 0 to 14, each at most
// once), stored in the library table texYarns.
class TTexYarns
{
public:
    int TexId = -1;
    QStringList Entries;

    // Refills the entries from the library. Errors are logged and raised again.
    void LoadYarns(QSqlQuery &query);
    void SetYarn(int position, int yarnId);
    // The yarn id at a position, or -1.
    int YarnAt(int position) const;
    bool HasPosition(int position) const { return YarnAt(position) >= 0; }
    // Name of a library yarn; empty when it does not exist or cannot be read.
    static QString GetYarnName(int yarnId, QSqlQuery &query);
};

} // namespace qarna
