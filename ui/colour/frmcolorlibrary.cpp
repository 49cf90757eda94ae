/*
 * Lets the user search the colour library, import and export it as CSV, edit or delete entries,
 * and hand one colour back to the caller. Search fills GridColours and m_listed from the database,
 * and SetReference fills GridNearest and m_nearest with the five nearest colours; in each grid,
 * row i shows entry i of its list. The two grids hold at most one selection between them, and
 * current() returns the chosen entry, preferring GridNearest. Each change to the library ends with
 * refresh, which lists both grids again and reselects a colour by id. Search, SetReference,
 * import, export and delete skip the database when App is null or not connected.
 */
#include "ui/colour/frmcolorlibrary.h"

#include "core/app/app.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "ui/app/language.h"
#include "ui/colour/frmcolouredit.h"
#include "ui/widgets/prompts.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qarna {

namespace {

// Builds a read-only table with four columns: swatch, code, name and a fourth column named by the
// caller. It selects one whole row at a time, and the last column stretches to fill the width
// left.
QTableWidget *colourGrid(QWidget *parent, const char *name, const QString &extra)
{
    auto *grid = new QTableWidget(0, 4, parent);
    grid->setObjectName(QLatin1String(name));
    grid->setHorizontalHeaderLabels({QString(), QStringLiteral("编号"), QStringLiteral("名称"), extra});
    grid->setColumnWidth(0, 40);
    grid->setColumnWidth(1, 120);
    grid->setColumnWidth(2, 150);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

} // namespace

TFrmColorLibrary::TFrmColorLibrary(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmColorLibrary"));
    setWindowTitle(Tx(QStringLiteral("颜色库")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    EdtSearch = new QLineEdit(this);
    EdtSearch->setObjectName(QStringLiteral("EdtSearch"));
    EdtSearch->setPlaceholderText(QStringLiteral("按编号或名称查找"));
    EdtSearch->setClearButtonEnabled(true);
    GridColours = colourGrid(this, "GridColours", QStringLiteral("来源"));
    LblReference = new QLabel(this);
    LblReference->setObjectName(QStringLiteral("LblReference"));
    // Fixed height, so the main list takes any extra space from the window.
    GridNearest = colourGrid(this, "GridNearest", QStringLiteral("色差 ΔE00"));
    GridNearest->setFixedHeight(170);
    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    BtnImport = button("BtnImport", QStringLiteral("导入CSV..."));
    BtnExport = button("BtnExport", QStringLiteral("导出CSV..."));
    BtnEdit = button("BtnEdit", QStringLiteral("修改..."));
    BtnDelete = button("BtnDelete", QStringLiteral("删除"));
    BtnOk = button("BtnOk", QStringLiteral("确定"));
    BtnOk->setDefault(true);
    BtnCancel = button("BtnCancel", QStringLiteral("取消"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnImport);
    buttons->addWidget(BtnExport);
    buttons->addWidget(BtnEdit);
    buttons->addWidget(BtnDelete);
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(EdtSearch);
    layout->addWidget(GridColours, 1);
    layout->addWidget(LblReference);
    layout->addWidget(GridNearest);
    layout->addLayout(buttons);
    resize(560, 600);

    // Every keystroke queries the library again, with the search text as the filter.
    connect(EdtSearch, &QLineEdit::textChanged, this, &TFrmColorLibrary::Search);
    // Choosing in one list leaves the other without a choice.
    connect(GridColours, &QTableWidget::itemSelectionChanged, this, [this] {
        // Only a non-empty selection clears the other grid, so the empty selection change that the
        // clear causes there does not bounce back and wipe this one.
        if (!GridColours->selectedItems().isEmpty())
            GridNearest->clearSelection();
    });
    connect(GridNearest, &QTableWidget::itemSelectionChanged, this, [this] {
        if (!GridNearest->selectedItems().isEmpty())
            GridColours->clearSelection();
    });
    // A double-click hands the row over just as OK does; Confirm takes no arguments, so the row
    // and column are dropped.
    connect(GridColours, &QTableWidget::cellDoubleClicked, this, &TFrmColorLibrary::Confirm);
    connect(GridNearest, &QTableWidget::cellDoubleClicked, this, &TFrmColorLibrary::Confirm);
    connect(BtnImport, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, Tx(QStringLiteral("导入颜色")), QString(),
                                                          QStringLiteral("CSV (*.csv *.txt)"));
        if (!path.isEmpty())
            ImportFile(path);
    });
    connect(BtnExport, &QPushButton::clicked, this, [this] {
        QString path = QFileDialog::getSaveFileName(this, Tx(QStringLiteral("导出颜色")), QString(),
                                                    QStringLiteral("CSV (*.csv)"));
        // With no connection, the export stops without a message after the file dialog.
        if (path.isEmpty() || !App || !App->IsConnected())
            return;
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".csv");
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // export leaves any existing file unchanged.
        QSaveFile file(path);
        const QByteArray csv = ExportColoursCsv(App->Q);
        // A short write counts as failure, as does a failed open or commit; errorString gives the
        // reason shown.
        if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit())
            TPrompts::warning(this, windowTitle(), Tx(QStringLiteral("无法写入文件 %1：%2")).arg(path, file.errorString()));
    });
    connect(BtnEdit, &QPushButton::clicked, this, &TFrmColorLibrary::EditCurrent);
    connect(BtnDelete, &QPushButton::clicked, this, &TFrmColorLibrary::DeleteCurrent);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmColorLibrary::Confirm);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmColorLibrary"), this);
    Search();
}

void TFrmColorLibrary::fill(QTableWidget *grid, int row, const TLibraryColour &colour, const QString &extra)
{
    // Each call makes new items for every cell; setItem takes ownership and deletes any item
    // already in that cell.
    auto *swatch = new QTableWidgetItem;
    swatch->setBackground(colour.Color);
    grid->setItem(row, 0, swatch);
    grid->setItem(row, 1, new QTableWidgetItem(colour.Code));
    grid->setItem(row, 2, new QTableWidgetItem(colour.Name));
    grid->setItem(row, 3, new QTableWidgetItem(extra));
}

void TFrmColorLibrary::Search()
{
    // Cleared first, so with no connection the grid ends up empty rather than showing stale rows.
    m_listed.clear();
    if (App && App->IsConnected())
        m_listed = ListColours(App->Q, EdtSearch->text());
    // The row count matches m_listed before filling, which keeps grid row i and list entry i
    // together for current().
    GridColours->setRowCount(int(m_listed.size()));
    for (int row = 0; row < m_listed.size(); ++row)
        fill(GridColours, row, m_listed[row], m_listed[row].Source);
}

void TFrmColorLibrary::SetReference(const QColor &color)
{
    // Kept so that refresh can list the nearest colours again after the library changes.
    m_reference = color;
    // The reference is shown as upper-case hex; for example red 255, green 128, blue 0 reads
    // #FF8000.
    LblReference->setText(Tx(QStringLiteral("与当前颜色 %1 最接近的颜色：")).arg(color.name(QColor::HexRgb).toUpper()));
    m_nearest.clear();
    if (App && App->IsConnected())
        m_nearest = NearestColours(App->Q, color, 5);
    GridNearest->setRowCount(int(m_nearest.size()));
    for (int row = 0; row < m_nearest.size(); ++row)
        fill(GridNearest, row, m_nearest[row].Colour, QString::number(m_nearest[row].DeltaE, 'f', 2));
}

bool TFrmColorLibrary::ImportFile(const QString &path)
{
    if (!App || !App->IsConnected())
        return false;
    try {
        // Reading and importing both sit inside the try, so any thrown error is reported and the
        // lists are not rebuilt.
        const TColourImport done
            = ImportColoursCsv(App->Connection1, ReadColoursCsvFile(path), QFileInfo(path).fileName());
        // The first number is added plus updated; for example 3 new and 2 updated read as 5, 3 and
        // 2.
        TPrompts::information(this, windowTitle(),
                              Tx(QStringLiteral("导入 %1 种颜色：新增 %2 种，更新 %3 种。"))
                                  .arg(done.Added + done.Updated)
                                  .arg(done.Added)
                                  .arg(done.Updated));
    } catch (const std::exception &e) {
        TPrompts::warning(this, windowTitle(), exceptionMessage(e));
        return false;
    }
    // Passing 0 reselects no row unless a listed colour has id 0.
    refresh(0);
    return true;
}

bool TFrmColorLibrary::EditCurrent()
{
    const TLibraryColour *colour = current();
    if (!colour) {
        TPrompts::information(this, windowTitle(), QStringLiteral("请先在列表中选择一种颜色。"));
        return false;
    }
    // The id is read before the dialog runs, because refresh rebuilds m_listed and m_nearest, and
    // the pointer points into them.
    const int id = colour->Id;
    TFrmColourEdit dialog(*colour, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The lists are rebuilt only when the edit is accepted; the edited colour is reselected in
    // GridColours if it still matches the search.
    refresh(id);
    return true;
}

bool TFrmColorLibrary::DeleteCurrent()
{
    const TLibraryColour *colour = current();
    if (!colour) {
        TPrompts::information(this, windowTitle(), QStringLiteral("请先在列表中选择一种颜色。"));
        return false;
    }
    // Copied so that the code, name and id stay valid while the question is asked and after
    // refresh rebuilds the lists.
    const TLibraryColour chosen = *colour;
    // With no connection, or when the user answers no, this returns false and deletes nothing.
    if (!App || !App->IsConnected()
        || !TPrompts::question(
            this, windowTitle(),
            Tx(QStringLiteral("确定要删除颜色「%1 %2」吗？")).arg(chosen.Code, chosen.Name)))
        return false;
    try {
        DeleteColour(App->Q, chosen.Id);
    } catch (const std::exception &e) {
        TPrompts::warning(this, windowTitle(),
                          Tx(QStringLiteral("颜色没有删除：%1")).arg(exceptionMessage(e)));
        return false;
    }
    refresh(0);
    return true;
}

void TFrmColorLibrary::refresh(int id)
{
    Search();
    // An invalid m_reference means SetReference was never called, so GridNearest stays empty.
    if (m_reference.isValid())
        SetReference(m_reference);
    // Only GridColours is searched for the id; selecting that row clears GridNearest through the
    // selection handler.
    for (int row = 0; row < m_listed.size(); ++row)
        if (m_listed[row].Id == id)
            GridColours->selectRow(row);
}

const TLibraryColour *TFrmColorLibrary::current() const
{
    // The selectedItems check is needed because currentRow can stay set after clearSelection. The
    // bounds check keeps a row index from running past the list.
    const int nearest = GridNearest->currentRow();
    if (!GridNearest->selectedItems().isEmpty() && nearest >= 0 && nearest < m_nearest.size())
        return &m_nearest[nearest].Colour;
    const int listed = GridColours->currentRow();
    if (!GridColours->selectedItems().isEmpty() && listed >= 0 && listed < m_listed.size())
        return &m_listed[listed];
    // Null when neither grid has a selected row that lies within its list.
    return nullptr;
}

void TFrmColorLibrary::Confirm()
{
    const TLibraryColour *colour = current();
    if (!colour) {
        TPrompts::information(this, windowTitle(), QStringLiteral("请先在列表中选择一种颜色。"));
        return;
    }
    // The colour goes to Picked before the code goes to PickedCode; either handler may be unset.
    if (Picked)
        Picked({colour->Color}, 0);
    if (PickedCode)
        PickedCode(HandedColourCode(colour->Code));
    accept();
}

} // namespace qarna
