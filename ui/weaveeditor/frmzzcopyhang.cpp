#include "ui/weaveeditor/frmzzcopyhang.h"

#include "ui/widgets/weaveshow.h"

#include <QSpinBox>

namespace qarna {

TFrmZzCopyhang::TFrmZzCopyhang(TFrmZZMain &editor)
    : TFrmZzCopyBase(editor, QStringLiteral("复制行(纬向复制)"), 1)
{
    setObjectName(QStringLiteral("FrmZzCopyhang"));
    layoutBand(egx, Egy, SWidth, SRepeat, QStringLiteral("行"), QStringLiteral("复制行高："),
               QStringLiteral("说明：把纹板1-4行，复制20根,目标开始位置为6的写法如下：1,6,4,20"));
}

void TFrmZzCopyhang::OkClick()
{
    TWeaveShow *grid = TargetGrid();
    TWeaveData &data = *grid->WeaveData();
    // Rows are written one at a time from the live matrix; targets beyond the allocation are
    // dropped by SetCell.
    for (int i = 0; i < SRepeat->value(); ++i)
        for (int x = 0; x < data.WeaveX; ++x)
            data.SetCell(x, Egy->value() - 1 + i,
                         data.Cell(x, i % SWidth->value() + egx->value() - 1));
    grid->Repaint();
    grid->PushSnapshot();
}

} // namespace qarna
