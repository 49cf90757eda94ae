#pragma once

#include "core/colour/colourlibrary.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qarna {

// 修改颜色: the code, name and colour of one colour of the colour library. 确定 writes them to
// the library; a refused change is said and the dialog stays open.
class TFrmColourEdit : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmColourEdit(const TLibraryColour &colour, QWidget *parent = nullptr);

    QLineEdit *EdtCode;
    QLineEdit *EdtName;
    QLineEdit *EdtColour;
    QLabel *LblSwatch;
    QPushButton *BtnChoose;
    QPushButton *BtnOk;
    QPushButton *BtnCancel;

    // Asks for a colour (a colour dialog unless a test answers); nullopt when cancelled.
    std::function<std::optional<QColor>(const QColor &)> ChooseColour;

    // The colour as edited; an invalid colour while the field holds no #RRGGBB.
    QColor EditedColour() const;
    // Writes the colour to the library and closes; false (and said) when it is refused.
    bool Save();

private:
    void showSwatch();

    TLibraryColour m_colour;
};

} // namespace qarna
