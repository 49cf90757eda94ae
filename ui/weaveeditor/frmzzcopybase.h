#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;
class QSpinBox;

namespace qarna {

class TFrmZZMain;
class TWeaveShow;

// Base of the three copy dialogs: the target diagram chosen with four radio buttons.
class TFrmZzCopyBase : public QDialog
{
    Q_OBJECT
public:
    TFrmZzCopyBase(TFrmZZMain &editor, const QString &caption, int checkedDiagram);
    QRadioButton *RadWeave;
    QRadioButton *RadWenBan;
    QRadioButton *RadChuanZong;
    QRadioButton *RadChuanKou;
    QPushButton *BtnOk;
    QPushButton *BtnClose;
    TWeaveShow *TargetGrid() const;
    void CheckGrid(const TWeaveShow *grid);
    virtual void OkClick() = 0;

protected:
    QSpinBox *spin(const char *name, int value);
    QWidget *diagramBox();
    // Builds the row and column copy layout: start -> target, band size, count, the diagram
    // choice and a note. unit is "行" or "列".
    void layoutBand(QSpinBox *&egx, QSpinBox *&Egy, QSpinBox *&SWidth, QSpinBox *&SRepeat,
                    const QString &unit, const QString &widthCaption, const QString &note);
    TFrmZZMain &m_editor;
    int m_checkedDiagram = 1;
};

} // namespace qarna
