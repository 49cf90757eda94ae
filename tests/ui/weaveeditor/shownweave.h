#pragma once

#include "core/weave/weavedatas.h"
#include "ui/weaveeditor/frmzzmain.h"

#include <QString>

namespace qarna::test {

// The loom draft as the editor's grids show it, as one comparable text.
inline QString shownState(TFrmZZMain &editor)
{
    TWeaveDatas shown;
    shown.Weave = editor.Weave();
    shown.ChuanZong = editor.ChuanZong();
    shown.WenBan = editor.WenBan();
    shown.ChuanKou = editor.ChuanKou();
    return shown.StateText();
}

} // namespace qarna::test
