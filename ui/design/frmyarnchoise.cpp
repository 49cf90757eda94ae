/*
 * Lets the user match the design's yarn letters to library yarns again. The constructor fills one
 * row per yarn from the view, with the current library id and, when connected, the yarn's name. A
 * double click opens the yarn search, whose callback writes the picked id and name into the
 * current row and marks that row in a hidden column. confirm then copies the view's yarn list,
 * overwrites only the marked rows, and accepts only when at least one of them changed.
 */
#include "ui/design/frmyarnchoise.h"

#include "core/app/app.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/scchangefabricshow.h"
#include "ui/app/language.h"
#include "ui/design/frmopenyarn.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qarna {

namespace {

constexpr int kIdColumn = 1;
constexpr int kNameColumn = 2;
constexpr int kMarkColumn = 3;
// Marks a row that was picked anew. It is stored in the hidden mark column, and confirm compares
// it case-insensitively.
const QString kChanged = QStringLiteral("New");

} // namespace

// m_view is a reference, so the view must outlive the dialog; confirm reads its yarn list again.
TFrmYarnChoise::TFrmYarnChoise(const TScChangeFabricShow &view, QWidget *parent)
    : QDialog(parent), m_view(view)
{
    setObjectName(QStringLiteral("FrmYarnChoise"));
    setWindowTitle(Tx(QStringLiteral("纱线选择")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    lvYarnInfo = new QTreeWidget(this);
    lvYarnInfo->setObjectName(QStringLiteral("lvYarnInfo"));
    lvYarnInfo->setColumnCount(4);
    lvYarnInfo->setHeaderLabels({QStringLiteral("纱线名称"), QStringLiteral("对应纱线ID"),
                                 QStringLiteral("对应纱线名称"), QString()});
    lvYarnInfo->setRootIsDecorated(false);
    lvYarnInfo->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvYarnInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvYarnInfo->hideColumn(kMarkColumn);
    for (int c = 0; c < 3; ++c)
        lvYarnInfo->setColumnWidth(c, 100);
    for (int i = 0; i < kRows; ++i)
        lvYarnInfo->addTopLevelItem(new QTreeWidgetItem({m_view.YarnNameAt(i)}));
    for (int i = 0; i < kRows; ++i) {
        const int yarnId = m_view.TexYarns.YarnAt(i);
        // A negative id means there is no library yarn, and the row keeps blank id and name
        // columns.
        if (yarnId < 0)
            continue;
        QTreeWidgetItem *row = lvYarnInfo->topLevelItem(i);
        row->setText(kIdColumn, QString::number(yarnId));
        if (App && App->IsConnected())
            row->setText(kNameColumn, TTexYarns::GetYarnName(yarnId, App->Q).trimmed());
    }

    btn1 = new QPushButton(QStringLiteral("确定"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setDefault(true);
    btn2 = new QPushButton(QStringLiteral("取消"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lvYarnInfo);
    layout->addLayout(buttons);
    resize(340, 420);

    connect(lvYarnInfo, &QTreeWidget::itemDoubleClicked, this, [this] { ChooseForSelectedRow(); });
    connect(btn1, &QPushButton::clicked, this, &TFrmYarnChoise::confirm);
    connect(btn2, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmYarnChoise"), this);
}

void TFrmYarnChoise::ChooseForSelectedRow()
{
    TFrmOpenYarn search(this);
    // The callback acts only on flag 1 and writes into whichever row is current when it fires.
    // Without a current row the choice is dropped.
    search.Callback = [this](const TYarnChoice &choice, int flag) {
        QTreeWidgetItem *row = lvYarnInfo->currentItem();
        if (flag != 1 || !row)
            return;
        row->setText(kIdColumn, choice.Id);
        row->setText(kNameColumn, choice.Name);
        row->setText(kMarkColumn, kChanged);
    };
    search.Search();
    search.exec();
}

// Only the rows picked anew change the yarn list; the others, and yarns N and O, keep theirs.
void TFrmYarnChoise::confirm()
{
    bool changed = false;
    // Starts from the view's list so that every unmarked row keeps its yarn.
    m_yarns = m_view.TexYarns;
    for (int i = 0; i < kRows; ++i) {
        const QTreeWidgetItem *row = lvYarnInfo->topLevelItem(i);
        if (row->text(kMarkColumn).compare(kChanged, Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        // An id text that does not parse as an integer leaves that yarn unchanged, even when the
        // row is marked.
        const int yarnId = row->text(kIdColumn).toInt(&ok);
        if (!ok)
            continue;
        m_yarns.SetYarn(i, yarnId);
        changed = true;
    }
    // When nothing changed, exec returns Rejected, just as it does for 取消.
    if (changed)
        accept();
    else
        reject();
}

} // namespace qarna
