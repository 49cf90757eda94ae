#pragma once

#include "ui/weaveeditor/frmzzcopybase.h"

namespace qarna {

// Repeats a block upwards or to the right.
class TFrmZzCopySeries : public TFrmZzCopyBase
{
    Q_OBJECT
public:
    explicit TFrmZzCopySeries(TFrmZZMain &editor);
    QSpinBox *Bgx;
    QSpinBox *Egx;
    QSpinBox *BgY;
    QSpinBox *EgY;
    QSpinBox *SRepeat;
    QRadioButton *RadJing;
    QRadioButton *RadWei;
    void OkClick() override;
    // Takes the block from the active grid's selection and places the dialog beside the grid.
    void PrefillFromSelection();
};

} // namespace qarna
