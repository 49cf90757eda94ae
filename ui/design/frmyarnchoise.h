#pragma once

#include "core/fabric/texyarns.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace qarna {

class TScChangeFabricShow;

// 纱线选择: which library yarn each yarn letter of the design is drawn with. A double click on
// a row picks a yarn from the library; 确定 writes the picked ones into the fabric's yarn
// list. Yarns N and O, which the list does not show, keep their library yarns.
class TFrmYarnChoise : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kRows = 13;

    explicit TFrmYarnChoise(const TScChangeFabricShow &view, QWidget *parent = nullptr);
    // After 确定: the design's yarn list with the rows picked anew.
    const TTexYarns &Yarns() const { return m_yarns; }

    QTreeWidget *lvYarnInfo;
    QPushButton *btn1; // 确定
    QPushButton *btn2; // 取消

    // Opens the yarn search for the selected row.
    void ChooseForSelectedRow();

private:
    void confirm();

    const TScChangeFabricShow &m_view;
    TTexYarns m_yarns;
};

} // namespace qarna
