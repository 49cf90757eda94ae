#pragma once

#include "core/fabric/processsheet.h"

#include <QDialog>

#include <array>
#include <functional>

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTableWidget;
class QTimer;

namespace qarna {

// 上机工艺单: the process sheet of the active fabric. The technician fills the order data and
// the loom inputs; the calculated set-up and the printed page follow every change. 保存 stores
// the order data with the fabric, 打印 prints it (a PDF when no printer is installed).
class TFrmProcessSheet : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmProcessSheet(QWidget *parent = nullptr);

    QLabel *LblFabric;
    QLineEdit *EdtCustomerNo;
    QLineEdit *EdtProduct;
    QLineEdit *EdtContract;
    QLineEdit *EdtProduction;
    QDateEdit *DtpCreateDate;
    QLineEdit *EdtWarpDensity; // per inch
    QLineEdit *EdtWeftDensity;
    QDoubleSpinBox *SpnWidth;
    QDoubleSpinBox *SpnWarpShrinkage;
    QDoubleSpinBox *SpnWeftShrinkage;
    QSpinBox *SpnSelvedge;
    QSpinBox *SpnEndsPerDent;
    QDoubleSpinBox *SpnCrimp;
    QDoubleSpinBox *SpnWheelConstant;
    QComboBox *CmbCountUnit;
    QTableWidget *GridCounts; // yarn counts of the yarns in use
    QLabel *ImgSheet; // every page of the sheet, one under the other
    QScrollArea *ScrollSheet;
    QPushButton *BtnSave;
    QPushButton *BtnPrint;
    QPushButton *BtnPdf;
    QPushButton *BtnClose;

    // Shows the sheet of a fabric: its record and loom draft, its order data and the picture of
    // its cloth (SheetClothPicture).
    void Load(const TBasicTex &tex, const TWeaveDatas &weaves, const TTechnicRecord &order,
              const QImage &cloth);
    const TProcessSheet &Sheet() const { return m_sheet; }
    // Called with the order data's id after 保存, so that the design knows it.
    std::function<void(int technicId)> Saved;

    bool SaveOrder();
    // Writes the sheet to a PDF file; false (and said) when it cannot.
    bool SavePdf(const QString &path);
    void Print();

private:
    TTechnicRecord orderFromFields() const;
    void refresh();
    void scheduleRefresh();

    TProcessSheet m_sheet;
    TBasicTex m_tex;
    TWeaveDatas m_weaves;
    QImage m_cloth;
    int m_orderId = 0;
    bool m_loading = false;
    QTimer *m_refresh;
};

} // namespace qarna
