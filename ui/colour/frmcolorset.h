#pragma once

#include "ui/design/designcallbacks.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class QSpinBox;

namespace qarna {

// 颜色调节: the colours of the fifteen yarns of the fabric shown, set with three
// sliders, the colour dialog, the colour card, a picture or the colour library. Every change
// goes to the fabric at once through ColorChanged, and the window shows what the fabric holds.
class TFrmColorSet : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmColorSet(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    std::array<QLabel *, 15> YarnBoxes {};
    QScrollBar *ScrollBar1; // 红(R)
    QScrollBar *ScrollBar2; // 绿(G)
    QScrollBar *ScrollBar3; // 蓝(B)
    QSpinBox *ege;
    QSpinBox *eg2;
    QSpinBox *eg3;
    QLabel *Label4; // the big swatch
    QMenu *PopupMenu1; // 颜色库, 色卡选色, 图片取色
    QCheckBox *CheckBox1; // 全显
    QPushButton *BitBtn1; // 确定

    // The fabric: colour (0x00BBGGRR), use and colour name of yarn i.
    std::function<int(int)> YarnColor;
    std::function<bool(int)> YarnInUse;
    std::function<QString(int)> YarnName;
    std::function<void(const TYarnColorRecord &, int flag)> ColorChanged;
    std::function<void(const TYarnNameRecord &, int flag)> NameChanged;
    std::function<void(int yarn)> CurrentYarnChanged;
    std::function<void()> Confirmed;
    // A click on the big swatch opens the colour dialog (else the colour library).
    bool DialogMode = true;
    // The colour dialog; returns nothing when cancelled. Tests put their own answer here.
    std::function<std::optional<QColor>(const QColor &initial)> ChooseColour;

    int CurrentYarn() const { return m_current; }
    void SetCurrentYarn(int yarn);
    void Refresh();
    void LayoutBoxes();
    // The pickers' colour for the current yarn.
    void ReceivePick(const QColor &color);
    void OpenColourDialog();
    void OpenColorCard();
    void OpenImagePicker();
    void OpenColourLibrary();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void slidersMoved();
    QColor currentColor() const;

    int m_current = 0;
};

} // namespace qarna
