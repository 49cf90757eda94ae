#include "core/weave/weavedatas.h"

#include "core/weave/loomdraft.h"

namespace qarna {

bool TWeaveDatas::LoadFromWeaves(QSqlQuery &query, int id)
{
    TWeavesRowTexts texts;
    if (!ReadWeavesRow(query, id, Weave, ChuanKou, ChuanZong, WenBan, texts))
        return false;
    Weave.WeaveString = texts.Weave;
    Weave.FromText();
    ChuanZong.FromText();
    ChuanKou.FromText();
    if (!texts.WenBan.trimmed().isEmpty()) {
        WenBan.WeaveString = texts.WenBan.trimmed();
        WenBan.FromText();
    }
    return true;
}

} // namespace qarna
