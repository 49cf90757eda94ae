#pragma once

#include <QDialog>

#include <array>

class QGroupBox;
class QPushButton;
class QTableWidget;

namespace qarna {

class TScChangeFabricShow;

// 纱线宽度编辑: the drawing width of each of the fifteen yarns, as a list of name = width.
class TFrmInputYarnWidths : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmInputYarnWidths(const TScChangeFabricShow &view, QWidget *parent = nullptr);
    // After 确定: the width given for each yarn, or -1 where none was given.
    const std::array<int, 15> &Widths() const { return m_widths; }

    QGroupBox *GroupBox1;
    QTableWidget *VLEdit1;
    QPushButton *Button2; // 确定
    QPushButton *Button1; // 取消

private:
    void confirm();

    const TScChangeFabricShow &m_view;
    std::array<int, 15> m_widths{};
};

} // namespace qarna
