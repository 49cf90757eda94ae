#pragma once

#include "ui/library/frmsavetuxing.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qarna {

// 工艺查询: finds fabrics through their order data (customer, variety, finished densities,
// design date); a double click opens one. Freed when closed.
class TFormToolQuery : public QWidget
{
    Q_OBJECT
public:
    explicit TFormToolQuery(QWidget *parent = nullptr);

    QComboBox *cmbKind;
    QLineEdit *edtTexName;
    QLineEdit *edtProduct;
    QLineEdit *edtCustomNo;
    QLineEdit *EdtJM;
    QLineEdit *EdtWM;
    QDateEdit *dtpBeginTime;
    QDateEdit *dtpEndTime;
    QCheckBox *CheckAll;
    QPushButton *BTNquery;
    QPushButton *BTNexit;
    QTableWidget *advFabric;

    TFabricIdCallback Callback;

    void Query();
    void OpenRow(int row);
};

} // namespace qarna
