/*
 * Shows the fifteen yarns of a TScChangeFabricShow as a two-column table of name and width, where
 * only the widths can be edited and only digits can be typed. confirm matches each yarn to the
 * first row whose name equals the name the view returns, and checks that the width is between 1
 * and 255. It stores the results in m_widths only after every row has passed, so Widths() is
 * unchanged if the dialog stays open.
 */
#include "ui/design/frminputyarnwidths.h"

#include "core/app/interfacetexts.h"
#include "core/fabric/scchangefabricshow.h"
#include "ui/app/language.h"
#include "ui/widgets/prompts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qarna {

namespace {

// There is one row per yarn. This matches the size of the array returned by Widths().
constexpr int kYarns = 15;
constexpr int kMaxWidth = 255;

// Only digits can be typed into a width.
class DigitsDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only a QLineEdit editor gets the validator; any other editor is returned as it is.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("\\d{0,6}")), line));
        return editor;
    }
};

} // namespace

TFrmInputYarnWidths::TFrmInputYarnWidths(const TScChangeFabricShow &view, QWidget *parent)
    : QDialog(parent), m_view(view)
{
    setObjectName(QStringLiteral("FrmInputYarnWidths"));
    setWindowTitle(Tx(QStringLiteral("纱线宽度编辑")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    GroupBox1 = new QGroupBox(QStringLiteral("设置纱线宽度"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    VLEdit1 = new QTableWidget(kYarns, 2, GroupBox1);
    VLEdit1->setObjectName(QStringLiteral("VLEdit1"));
    VLEdit1->setHorizontalHeaderLabels({QStringLiteral("纱线编号"), QStringLiteral("纱线宽度")});
    VLEdit1->verticalHeader()->hide();
    VLEdit1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    VLEdit1->setItemDelegateForColumn(1, new DigitsDelegate(VLEdit1));
    for (int i = 0; i < kYarns; ++i) {
        auto *key = new QTableWidgetItem(m_view.YarnNameAt(i));
        // Without the ItemIsEditable flag the name cannot be changed, so confirm can rely on it to
        // match rows to yarns.
        key->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        VLEdit1->setItem(i, 0, key);
        VLEdit1->setItem(i, 1, new QTableWidgetItem(QString::number(m_view.GetYarnWidth(i))));
    }
    auto *group = new QVBoxLayout(GroupBox1);
    group->addWidget(VLEdit1);

    Button2 = new QPushButton(QStringLiteral("确定"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("取消"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    resize(320, 520);

    connect(Button2, &QPushButton::clicked, this, &TFrmInputYarnWidths::confirm);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmInputYarnWidths"), this);
}

// Each yarn takes the width of the first row carrying its name. A width a thread cannot be
// drawn with is refused and the dialog stays open, nothing changed.
void TFrmInputYarnWidths::confirm()
{
    std::array<int, kYarns> widths{};
    for (int i = 0; i < kYarns; ++i) {
        // A yarn with no matching row, or whose width text is not a number (an empty cell, for
        // example), stays at -1.
        widths[size_t(i)] = -1;
        const QString name = m_view.YarnNameAt(i);
        for (int row = 0; row < VLEdit1->rowCount(); ++row) {
            if (VLEdit1->item(row, 0)->text() != name)
                continue;
            bool ok = false;
            const int width = VLEdit1->item(row, 1)->text().trimmed().toInt(&ok);
            // A width that parses but falls outside the range stops the whole confirm. For
            // example, "0" or "300" gives a warning and selects that cell.
            if (ok && (width < 1 || width > kMaxWidth)) {
                TPrompts::warning(this, windowTitle(),
                                  Tx(QStringLiteral("纱线 %1 的宽度 %2 超出范围，宽度应为 1 到 %3。"))
                                      .arg(name)
                                      .arg(width)
                                      .arg(kMaxWidth));
                VLEdit1->setCurrentCell(row, 1);
                return;
            }
            if (ok)
                widths[size_t(i)] = width;
            // Stops at the first row with this name, so any later rows with the same name are
            // ignored.
            break;
        }
    }
    // The results are copied only after every yarn has passed the check, so a rejected confirm
    // leaves the previous Widths() unchanged.
    for (int i = 0; i < kYarns; ++i)
        m_widths[size_t(i)] = widths[size_t(i)];
    accept();
}

} // namespace qarna
