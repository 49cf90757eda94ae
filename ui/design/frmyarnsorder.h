#pragma once

#include "ui/design/designcallbacks.h"

#include <QDialog>

#include <array>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qarna {

// 纱线排列: the warp and weft arrangements of the active design as text; each 确定 hands one of
// them to the main window, which applies and renders it while the window stays open.
class TFrmYarnsOrder : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmYarnsOrder(QWidget *parent = nullptr);

    QPlainTextEdit *EdtJorder;
    QPlainTextEdit *EdtWorder;
    QPushButton *Button1;
    QPushButton *Button2;

    TYarnOrderCallback Callback;
    // Colour (0x00BBGGRR) of yarn i of the active design, for the swatches.
    std::function<int(int)> YarnColor;

    // Recolours the swatches from YarnColor.
    void RefreshColors();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void apply(const QString &kind, QPlainTextEdit *editor);
    std::array<QLabel *, 15> m_swatches{};
};

} // namespace qarna
