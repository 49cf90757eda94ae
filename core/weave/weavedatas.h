#pragma once

#include "core/weave/weavedata.h"

namespace qarna {

// The four matrices of one weave with its loom draft, created and freed together.
class TWeaveDatas
{
public:
    TWeaveData Weave;
    TWeaveData WenBan;
    TWeaveData ChuanZong;
    TWeaveData ChuanKou;

    // Fills the four matrices from one row of Weaves. Unlike LoadLoomDraft it knows neither
    // "MAKE" nor the derivation of a missing lifting plan. False when the id is not stored.
    bool LoadFromWeaves(QSqlQuery &query, int id);

    // The four matrices with their used sizes as one text: what an editor's history keeps of
    // them, so that a step comes back at its own size.
    QString StateText() const;
    // Takes sizes and cells back from StateText; false (and nothing changed) when the text is
    // not one.
    bool ReadStateText(const QString &text);
};

} // namespace qarna
