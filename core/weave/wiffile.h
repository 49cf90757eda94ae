#pragma once

#include "core/weave/weavedatas.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qarna {

// Weave files. A .wea file is a WIF 1.1 file, the interchange format of weaving programs:
// drafting as [THREADING], lifting plan as [LIFTPLAN] (rising shed, direct tie-up), and what WIF
// cannot carry in [PRIVATE QARNA ...] sections: the weave matrix itself, the reed plan and the
// descriptive fields. Files written by other programs are read too: a tie-up with a treadling
// instead of a lift plan, comments, blank lines, keys in any case, threads without an entry.
// A weave without the private weave section is computed from threading and lift plan.

// The file text of a weave with its loom draft (UTF-8).
QByteArray WriteWif(const TWeaveDatas &weave);
// Reads a weave file into weave; a malformed or oversized file (over 512 ends, 128 picks or
// 128 shafts) throws Exception with a message naming the line, and weave stays unchanged.
// Only the sections [CONTENTS] declares are read, free text in the sections the reader does not
// interpret is skipped, an end on several shafts rises with any of them. What the file holds
// that the weave library cannot keep (its colours) is said in notes.
void ReadWif(const QByteArray &bytes, TWeaveDatas &weave, QStringList *notes = nullptr);

void SaveWifFile(const QString &path, const TWeaveDatas &weave);
void LoadWifFile(const QString &path, TWeaveDatas &weave, QStringList *notes = nullptr);

} // namespace qarna
