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
};

} // namespace qarna
