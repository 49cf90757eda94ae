#pragma once

#include <QDialog>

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
    explicit TFrmInputYarnWidths(TScChangeFabricShow &view, QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QTableWidget *VLEdit1;
    QPushButton *Button2; // 确定
    QPushButton *Button1; // 取消

private:
    void confirm();

    TScChangeFabricShow &m_view;
};

} // namespace qarna
