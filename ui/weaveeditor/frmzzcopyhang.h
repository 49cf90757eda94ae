#pragma once

#include "ui/weaveeditor/frmzzcopybase.h"

namespace qarna {

// Copies a band of rows SRepeat times, starting at row Egy.
class TFrmZzCopyhang : public TFrmZzCopyBase
{
    Q_OBJECT
public:
    explicit TFrmZzCopyhang(TFrmZZMain &editor);
    QSpinBox *egx;
    QSpinBox *Egy;
    QSpinBox *SWidth;
    QSpinBox *SRepeat;
    void OkClick() override;
};

} // namespace qarna
