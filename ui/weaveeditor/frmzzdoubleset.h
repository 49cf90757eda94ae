#pragma once

#include <QDialog>

class QRadioButton;
class QSpinBox;

namespace qarna {

class TFrmZZMain;

// The kind of a double weave and its face to back ratio. The left box is the face part
// (ScaleSurface), the right box the back part (ScaleInside); both are stored as they change.
class TFrmZZDoubleSet : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmZZDoubleSet(TFrmZZMain &editor);
    QRadioButton *RadNormal;
    QRadioButton *RadWeftDouble;
    QRadioButton *RadWarpDouble;
    QSpinBox *SpinScaleInside;
    QSpinBox *SpinScaleSurface;

private:
    TFrmZZMain &m_editor;
};

} // namespace qarna
