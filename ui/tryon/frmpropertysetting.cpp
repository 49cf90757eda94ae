/*
 * Edits per-region properties of a TShowDesign model in a modeless dialog. The list shows region
 * names, and selecting one shows its name, enabled flag and rotation value. Edits write straight
 * into the model's region, and 预览 calls the preview callback with the region's number. List rows
 * are 0-based while regions are 1-based, with 0 meaning no region selected.
 */
#include "ui/tryon/frmpropertysetting.h"

#include "core/app/interfacetexts.h"
#include "core/tryon/showdesign.h"
#include "ui/app/language.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace qarna {

TFrmPropertySetting::TFrmPropertySetting(TShowDesign &model, std::function<void(int)> preview,
                                         QWidget *parent)
    : QDialog(parent), m_model(model), m_preview(std::move(preview))
{
    setObjectName(QStringLiteral("FrmPropertySetting"));
    setWindowTitle(Tx(QStringLiteral("属性设置")));
    setModal(false);
    resize(402, 250);

    ListLayer = new QListWidget(this);
    ListLayer->setObjectName(QStringLiteral("ListLayer"));
    EdtPartName = new QLineEdit(this);
    EdtPartName->setObjectName(QStringLiteral("EdtPartName"));
    // Shows the region's name only; it cannot be edited.
    EdtPartName->setReadOnly(true);
    ckVisible = new QCheckBox(QStringLiteral("启用"), this);
    ckVisible->setObjectName(QStringLiteral("ckVisible"));
    ckVisible->setChecked(true);
    auto *rotation = new QGroupBox(QStringLiteral("旋转角度"), this);
    SpinRote = new QSpinBox(rotation);
    SpinRote->setObjectName(QStringLiteral("SpinRote"));
    // No range of its own: the engine turns by any whole number of degrees, 0 or less not at all.
    SpinRote->setRange(INT_MIN, INT_MAX);
    auto *rotationLayout = new QHBoxLayout(rotation);
    rotationLayout->addWidget(SpinRote);
    Button3 = new QPushButton(QStringLiteral("预览"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button1 = new QPushButton(QStringLiteral("关闭"), this);
    Button1->setObjectName(QStringLiteral("Button1"));

    auto *right = new QGridLayout;
    right->addWidget(new QLabel(QStringLiteral("部位名称"), this), 0, 0);
    right->addWidget(EdtPartName, 0, 1);
    right->addWidget(ckVisible, 1, 0, 1, 2);
    right->addWidget(rotation, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button3);
    buttons->addWidget(Button1);
    right->addLayout(buttons, 3, 0, 1, 2);
    right->setRowStretch(4, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(ListLayer, 1);
    layout->addLayout(right, 1);

    connect(ListLayer, &QListWidget::currentRowChanged, this, [this] { showRegion(); });
    // clicked fires only on user clicks, not on setChecked, so showing a region never writes its
    // flag back.
    connect(ckVisible, &QCheckBox::clicked, this, [this](bool checked) {
        if (const int n = selectedRegion())
            m_model.Region(n).IsUsed = checked;
    });
    // Stores the value in the region's LayerColors. showRegion blocks this signal while loading,
    // so showing a region writes nothing.
    connect(SpinRote, &QSpinBox::valueChanged, this, [this](int value) {
        if (const int n = selectedRegion())
            m_model.Region(n).LayerColors = value;
    });
    connect(Button3, &QPushButton::clicked, this, [this] {
        // Previews only when a region is selected and a preview callback was given.
        if (const int n = selectedRegion(); n > 0 && m_preview)
            m_preview(n);
    });
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmPropertySetting"), this);
}

void TFrmPropertySetting::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Rebuilds the list on every show, so it reflects the model as it is then.
    Reload();
}

void TFrmPropertySetting::Reload()
{
    // Blocking signals keeps clear() and addItems() from firing showRegion while the list is
    // rebuilt.
    const QSignalBlocker block(ListLayer);
    ListLayer->clear();
    // The list stays empty without a config path or with no regions.
    if (!m_model.ConfigPath.isEmpty() && m_model.RegionCount > 0)
        ListLayer->addItems(m_model.RegionNames(LanguageTexts().Language));
    // The check box and rotation keep their previous values until a row is chosen.
    EdtPartName->clear();
}

int TFrmPropertySetting::selectedRegion() const
{
    const int row = ListLayer->currentRow();
    // Row 0 gives region 1. Row −1 (nothing selected) or a row beyond RegionCount gives 0.
    return row >= 0 && row < m_model.RegionCount ? row + 1 : 0;
}

void TFrmPropertySetting::showRegion()
{
    const int n = selectedRegion();
    if (n == 0)
        return;
    const TShowPanel &region = m_model.Region(n);
    // Uses the English name only in an English interface when that name is non-empty; otherwise
    // uses WcName.
    EdtPartName->setText(IsEnglishInterface() && !region.WcEName.isEmpty() ? region.WcEName : region.WcName);
    ckVisible->setChecked(region.IsUsed);
    // Blocks signals so setting the value does not write it back to the model through
    // valueChanged.
    const QSignalBlocker block(SpinRote);
    SpinRote->setValue(region.LayerColors);
}

} // namespace qarna
