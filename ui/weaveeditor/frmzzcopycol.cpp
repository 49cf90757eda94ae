/*
 * A column-copy dialog that fills SRepeat columns from column Egy on by cycling through a band of
 * SWidth columns that starts at column egx, in the diagram chosen by the radio buttons.
 */
#include "ui/weaveeditor/frmzzcopycol.h"

#include "ui/widgets/weaveshow.h"

#include <QSpinBox>

namespace qarna {

TFrmZzCopyCol::TFrmZzCopyCol(TFrmZZMain &editor)
    : TFrmZzCopyBase(editor, QStringLiteral("复制列(经向复制)"), 0)
{
    setObjectName(QStringLiteral("FrmZzCopyCol"));
    layoutBand(egx, Egy, SWidth, SRepeat, QStringLiteral("列"), QStringLiteral("复制列宽："),
               QStringLiteral("说明：把组织1-4列，复制20根,目标开始位置为6的写法如下：1,6,4,20"));
}

// With the note's values 1,6,4,20, the 0-based target column 5+i takes source column i%4, so
// columns 5..24 receive 0,1,2,3,0,1,... over all WeaveY rows. The live matrix is read as it is
// written, so an overlap of source and target copies values that were already written.
void TFrmZzCopyCol::OkClick()
{
    TWeaveShow *grid = TargetGrid();
    TWeaveData &data = *grid->WeaveData();
    for (int i = 0; i < SRepeat->value(); ++i)
        for (int y = 0; y < data.WeaveY; ++y)
            data.SetCell(Egy->value() - 1 + i, y,
                         data.Cell(i % SWidth->value() + egx->value() - 1, y));
    grid->Repaint();
    grid->PushSnapshot();
}

} // namespace qarna
