#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace qarna {

// The records dialogs hand back to the main window; each call also carries a flag, and the
// receiver acts only for the flag it expects.
struct TYarnOrderRecord
{
    QString Kind;       // "0" warp, "1" weft, "2"/"3" two-layer warp/weft
    QStringList Texts;  // t1..t6
};

struct TYarnColorRecord
{
    int Yarn = 0;
    int Color = 0;
};

struct TYarnNameRecord
{
    QString Yarn;  // yarn index as text
    QString Name;
};

struct TDensityRecord
{
    int Warp = 0;
    int Weft = 0;
};

using TYarnOrderCallback = std::function<void(const TYarnOrderRecord &, int flag)>;

} // namespace qarna
