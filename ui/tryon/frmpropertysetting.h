#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace qarna {

class TShowDesign;

// 属性设置: switches the garment's regions on and off, sets the rotation of their fabric and
// previews one region over the current result. Edits the model in memory; kept once made.
class TFrmPropertySetting : public QDialog
{
    Q_OBJECT
public:
    TFrmPropertySetting(TShowDesign &model, std::function<void(int region)> preview,
                        QWidget *parent = nullptr);

    // Lists the regions of the model again (after another model was chosen).
    void Reload();

    QListWidget *ListLayer = nullptr;
    QLineEdit *EdtPartName = nullptr;
    QCheckBox *ckVisible = nullptr;
    QSpinBox *SpinRote = nullptr;
    QPushButton *Button3 = nullptr; // 预览
    QPushButton *Button1 = nullptr; // 关闭

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The region of the selected entry (from 1), 0 with none.
    int selectedRegion() const;
    void showRegion();

    TShowDesign &m_model;
    std::function<void(int)> m_preview;
};

} // namespace qarna
