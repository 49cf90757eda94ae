#pragma once

#include "core/fabric/basictex.h"
#include "core/fabric/yarnordertable.h"
#include "ui/design/designcallbacks.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableWidget;

namespace qarna {

// The colour sequence of one repeat, one column per thread (squeezed when the repeat has more
// threads than the strip pixels).
class TYarnOrderStrip : public QWidget
{
    Q_OBJECT
public:
    explicit TYarnOrderStrip(QWidget *parent = nullptr);

    void SetSequence(const QString &letters, const std::function<int(int)> &yarnColor);
    const QString &Sequence() const { return m_letters; }
    QSize sizeHint() const override { return {460, 30}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_letters;
    std::array<QColor, kYarnCount> m_colors;
};

// 纱线排列-专业: one arrangement planned as a table, as a designer plans a check: a row per run
// of one yarn, and "×n" rows that repeat the rows below them up to their end row. The totals,
// the repeat's size at the fabric's density and a strip of the colours follow every edit;
// 应用 hands the arrangement of the direction shown to the main window as kind "0" or "1", or
// for a two-layer fabric as kind "2" or "3" with its layer texts unchanged.
class TFrmYarnsOrderPro : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmYarnsOrderPro(QWidget *parent = nullptr);

    enum Column { ColCount, ColYarn, ColEnd };

    QTabBar *TabDirection; // 经纱, 纬纱
    QTableWidget *GridRows;
    QPushButton *BtnAddRow;
    QPushButton *BtnAddRepeat;
    QPushButton *BtnDeleteRow;
    QPushButton *BtnApply;
    QPushButton *BtnClose;
    QLabel *LblMessage;
    QLabel *LblTotals;
    TYarnOrderStrip *Strip;

    TYarnOrderCallback Callback;
    // Colour (0x00BBGGRR) and name of yarn i of the active design.
    std::function<int(int)> YarnColor;
    std::function<QString(int)> YarnName;

    // Shows the record's warp and weft arrangements and densities. The rows of a direction are
    // kept as the user laid them out while they still give the record's threads.
    void Load(const TBasicTex &record);

    // Recolours the yarn swatches and the strip from YarnColor.
    void RefreshColors();

    bool WeftShown() const;
    TYarnOrderTable &Table() { return m_tables[WeftShown() ? 1 : 0]; }
    // The widgets of a row, for the table's own cells.
    QWidget *CellEditor(int row, Column column) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followFocus(QWidget *editor, int row);
    QColor yarnColor(int yarn) const;
    void rebuildGrid();
    void addRowWidgets(int row);
    void refreshIndents();
    void refreshTotals();
    void addRow();
    void addRepeat();
    void deleteRow();
    void readRawText(const QString &text);
    void apply();
    QString direction() const;

    std::array<TYarnOrderTable, 2> m_tables;
    std::array<QString, 2> m_reasons; // why a direction opened as text
    std::array<int, 2> m_densities {};
    TBasicTex m_layers; // the layer texts of a two-layer record, handed back with its arrangement
};

} // namespace qarna
