#pragma once

#include "core/colour/colourlibrary.h"
#include "ui/colour/frmcolorcardex.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qarna {

// 颜色库: the mill's colour standards, searched by code or name, with the five nearest to the
// colour being adjusted; 确定 hands the chosen colour and its code to the caller. Colours are
// imported from and exported to CSV files, edited and deleted here.
class TFrmColorLibrary : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmColorLibrary(QWidget *parent = nullptr);

    QLineEdit *EdtSearch;
    QTableWidget *GridColours;
    QLabel *LblReference;
    QTableWidget *GridNearest;
    QPushButton *BtnImport;
    QPushButton *BtnExport;
    QPushButton *BtnEdit;
    QPushButton *BtnDelete;
    QPushButton *BtnOk;
    QPushButton *BtnCancel;

    // The colour being adjusted, for the nearest standards.
    void SetReference(const QColor &color);
    void Search();
    // Adds the colours of a CSV file; false (and said) when the file is refused.
    bool ImportFile(const QString &path);
    // Opens the chosen colour for editing; true when it was changed.
    bool EditCurrent();
    // Deletes the chosen colour after asking; true when it was deleted.
    bool DeleteCurrent();

    TColourPickedHandler Picked;
    // Receives the code of the colour handed over (as a yarn's colour name).
    std::function<void(const QString &code)> PickedCode;

    void Confirm();

private:
    void fill(QTableWidget *grid, int row, const TLibraryColour &colour, const QString &extra);
    const TLibraryColour *current() const;
    // Lists again after the library changed, keeping the colour of id chosen when it is listed.
    void refresh(int id);

    QList<TLibraryColour> m_listed;
    QList<TNearColour> m_nearest;
    QColor m_reference;
};

} // namespace qarna
