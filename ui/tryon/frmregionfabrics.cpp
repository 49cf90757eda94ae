/*
 * Builds a two-column table with one row per region, capped at kRegionTableSize, that pairs each
 * region's name with a combo box of library swatches. Each combo entry carries a stored file path
 * as its item data, and the first entry carries an empty string. Because of that, apply() can copy
 * currentData() straight into the model's RegionFabrics. apply() runs only from the accepted
 * handler, so cancelling leaves the model untouched.
 */
#include "ui/tryon/frmregionfabrics.h"

#include "core/app/interfacetexts.h"
#include "core/tryon/showdesign.h"
#include "ui/app/language.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qarna {

TFrmRegionFabrics::TFrmRegionFabrics(TShowDesign &model, const QList<QPair<QString, QString>> &swatches,
                                     QWidget *parent)
    : QDialog(parent), m_model(model)
{
    setObjectName(QStringLiteral("FrmRegionFabrics"));
    setWindowTitle(Tx(QStringLiteral("拼接设置")));
    resize(460, 360);
    // Names are asked for only when a configuration path is set. With no names, or fewer names
    // than rows, a row falls back to its number, so the third row with no name reads "3".
    const QStringList names = model.ConfigPath.isEmpty() ? QStringList() : model.RegionNames(LanguageTexts().Language);
    const int count = std::min<int>(model.RegionCount, kRegionTableSize);
    GridRegions = new QTableWidget(count, 2, this);
    GridRegions->setObjectName(QStringLiteral("GridRegions"));
    GridRegions->setHorizontalHeaderLabels({QStringLiteral("部位"), QStringLiteral("面料")});
    GridRegions->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    GridRegions->verticalHeader()->hide();
    GridRegions->setIconSize(QSize(24, 36));
    for (int n = 1; n <= count; ++n) {
        // Row n-1 holds region n; the name cell is enabled but not selectable or editable.
        auto *name = new QTableWidgetItem(n - 1 < names.size() ? names[n - 1] : QString::number(n));
        name->setFlags(Qt::ItemIsEnabled);
        GridRegions->setItem(n - 1, 0, name);
        auto *choice = new QComboBox(GridRegions);
        choice->setObjectName(QStringLiteral("CmbFabric%1").arg(n));
        choice->setIconSize(QSize(24, 36));
        choice->addItem(QStringLiteral("（当前面料）"), QString());
        for (qsizetype i = 0; i < swatches.size(); ++i) {
            const auto &[stored, picture] = swatches[i];
            // The icon is the top-left 24×36 crop of the swatch picture, not a scaled copy, so a
            // smaller or unreadable picture gives a smaller or null crop.
            const QImage thumb = QImage(picture).copy(0, 0, 24, 36);
            choice->addItem(QIcon(QPixmap::fromImage(thumb)), Tx(QStringLiteral("布样 %1")).arg(i + 1), stored);
        }
        const QString own = model.RegionFabric(n);
        if (!own.isEmpty()) {
            // The region's own fabric is looked up by its stored path in the item data; when it is
            // found, that entry is preselected, otherwise the empty default entry stays current.
            int at = choice->findData(own);
            if (at < 0) {
                // A fabric file no longer in the list stays chosen until changed.
                choice->addItem(own, own);
                at = choice->count() - 1;
            }
            choice->setCurrentIndex(at);
        }
        GridRegions->setCellWidget(n - 1, 1, choice);
        GridRegions->setRowHeight(n - 1, 40);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Tx(QStringLiteral("确定")));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BtnOk"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Tx(QStringLiteral("取消")));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BtnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GridRegions);
    layout->addWidget(buttons);
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmRegionFabrics"), this);
}

void TFrmRegionFabrics::apply()
{
    // Row r holds region r+1, so RegionFabrics[r] receives that region's choice. The default entry
    // writes an empty string, the same value the constructor treats as a region having no fabric
    // of its own.
    for (int row = 0; row < GridRegions->rowCount(); ++row)
        if (auto *choice = qobject_cast<QComboBox *>(GridRegions->cellWidget(row, 1)))
            m_model.RegionFabrics[size_t(row)] = choice->currentData().toString();
}

} // namespace qarna
