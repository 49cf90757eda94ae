#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QScrollBar;

namespace qarna {

// 纬纱显色度: how strongly the weft colour shows in the picture, in percent.
class TfrmYarnColorPercent : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmYarnColorPercent(QWidget *parent = nullptr);

    QScrollBar *ScrollBar1;
    QLabel *Label1;
    QPushButton *btn1; // 确定
    QPushButton *btn2; // 取消
};

} // namespace qarna
