#pragma once

#include "core/fabric/basictex.h"
#include "ui/design/designcallbacks.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace qarna {

class TWeaveData;

// 纱线排列-双层: the arrangements of a two-layer fabric, one direction at a time: the whole
// arrangement, the face and back layer arrangements, the layer ratio and how the layers are
// shown. 应用 hands them to the main window as kind "2" (warp) or "3" (weft).
class TFrmYarnsOrderDouble : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmYarnsOrderDouble(QWidget *parent = nullptr);

    QRadioButton *RadioWarp; // 经纱
    QRadioButton *RadioWeft; // 纬纱
    QPlainTextEdit *EdtOrder;
    QPlainTextEdit *EdtFace;
    QPlainTextEdit *EdtBack;
    QSpinBox *SpinFace;
    QSpinBox *SpinBack;
    QComboBox *CmbLayerKind;
    QPushButton *BtnApply;
    QPushButton *BtnClose;

    // Shows the record's texts (the direction checked now).
    void Load(const TBasicTex &record);

    TYarnOrderCallback Callback;
    // The active design's weave, which the layer ratio must divide.
    std::function<const TWeaveData *()> Weave;

private:
    void showDirection(bool weft);
    void apply();

    TBasicTex m_texts; // the layer texts of both directions while the dialog is open
    bool m_weftShown = false;
};

} // namespace qarna
