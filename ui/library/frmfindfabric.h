#pragma once

#include "ui/library/frmsavetuxing.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qarna {

// 查询: finds library fabrics by a part of their number; a double click opens one.
class TFrmFindFabric : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmFindFabric(QWidget *parent = nullptr);

    QLineEdit *Edit1;
    QPushButton *Button1; // 查询(&Q)
    QTableWidget *DBGrid1; // 编号 and the hidden 自动编号

    TFabricIdCallback Callback;

    void Search();
    void OpenRow(int row);

protected:
    void closeEvent(QCloseEvent *event) override;
};

} // namespace qarna
