#pragma once

#include <QDialog>

#include <functional>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace qarna {

class TFrmZZMain;
class TWeaveShow;

// Loom parameters: sizes of weave and draft, and an optional fill with a basic weave.
class TFrmZZFrame : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmZZFrame(TFrmZZMain &editor);
    QSpinBox *egx;
    QSpinBox *egy;
    QSpinBox *egz;
    QComboBox *CmbWeave;
    QPushButton *BtnOk;
    QPushButton *BtnCancel;
    void OkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TFrmZZMain &m_editor;
};

// The number of lifting plan columns.
class TFrmZZWenban : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmZZWenban(TFrmZZMain &editor);
    QSpinBox *egX;
    QPushButton *BtnOk;
    QPushButton *BtnCancel;
    void OkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TFrmZZMain &m_editor;
};

// The number of shafts; the lifting plan gets as many columns.
class TFrmZZChuanZong : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmZZChuanZong(TFrmZZMain &editor);
    QSpinBox *egx;
    QPushButton *BtnOk;
    QPushButton *BtnCancel;
    void OkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TFrmZZMain &m_editor;
};

// The kind of a double weave and its face to back ratio. The left box is the face part
// (ScaleSurface), the right box the back part (ScaleInside); both are stored as they change.
class TFrmZZDoubleSet : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmZZDoubleSet(TFrmZZMain &editor);
    QRadioButton *RadNormal;
    QRadioButton *RadWeftDouble;
    QRadioButton *RadWarpDouble;
    QSpinBox *SpinScaleInside;
    QSpinBox *SpinScaleSurface;

private:
    TFrmZZMain &m_editor;
};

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
    TFrmZZMain &m_editor;
    int m_checkedDiagram = 1;
};

// Copies a band of rows SRepeat times, starting at row Egy.
class TFrmZzCopyhang : public TFrmZzCopyBase
{
    Q_OBJECT
public:
    explicit TFrmZzCopyhang(TFrmZZMain &editor);
    QSpinBox *egx;
    QSpinBox *Egy;
    QSpinBox *SWidth;
    QSpinBox *SRepeat;
    void OkClick() override;
};

// Copies a band of columns SRepeat times, starting at column Egy.
class TFrmZzCopyCol : public TFrmZzCopyBase
{
    Q_OBJECT
public:
    explicit TFrmZzCopyCol(TFrmZZMain &editor);
    QSpinBox *egx;
    QSpinBox *Egy;
    QSpinBox *SWidth;
    QSpinBox *SRepeat;
    void OkClick() override;
};

// Repeats a block upwards or to the right.
class TFrmZzCopySeries : public TFrmZzCopyBase
{
    Q_OBJECT
public:
    explicit TFrmZzCopySeries(TFrmZZMain &editor);
    QSpinBox *Bgx;
    QSpinBox *Egx;
    QSpinBox *BgY;
    QSpinBox *EgY;
    QSpinBox *SRepeat;
    QRadioButton *RadJing;
    QRadioButton *RadWei;
    void OkClick() override;
    // Takes the block from the active grid's selection and places the dialog beside the grid.
    void PrefillFromSelection();
};

// Digital reed entry: a uniform dent size or a reed code.
class TFrmZZInputChuanKou : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmZZInputChuanKou(QWidget *parent = nullptr);
    QSpinBox *egx;
    QPushButton *BtnApply;
    QLineEdit *EdtNoKou;
    QPushButton *BtnOk;
    QPushButton *BtnClose;
    std::function<void(const QString &)> OnApply;
    std::function<void(const QString &)> OnConfirm;
    void SetText(const QString &text);
};

// Plain text editor with line numbers in a gutter.
class TLineNumberEdit;

// Digital lifting plan entry: one line per pick.
class TFrmNoWenBan : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmNoWenBan(QWidget *parent = nullptr);
    ~TFrmNoWenBan() override;
    QPlainTextEdit *SynEdit1;
    QPushButton *BtnOk;
    QPushButton *BtnClose;
    std::function<void(const QString &)> OnConfirm;
    void SetText(const QString &text);
    // The text as confirmed: tabs become spaces and trailing blanks of each line go.
    QString Text() const;
};

} // namespace qarna
