#pragma once

#include "ui/weaveeditor/frmzzcopybase.h"

namespace qarna {

// Copies a band of columns SRepeat times, starting at column Egy.
class TFrmZzCopyCol : public TFrmZzCopyBase
{
    Q_OBJECT
public:
    explicit TFrmZzCopyCol(TFrmZZMain &editor);
    QSpinBox *egx;
    QSpinBox *Egy;
    QSpinBox *SWidth;
    QSpinBox *SRepeat;
    void OkClick() override;
};

} // namespace qarna
