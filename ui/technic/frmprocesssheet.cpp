/*
 * Builds the process-sheet dialog: order fields, loom inputs, a yarn-count table and a preview of
 * every page of the sheet stacked vertically. Load fills all fields with m_loading set, so their
 * change signals start no refresh, and then refreshes once. After that, every edit restarts a 150
 * ms single-shot timer, and refresh rebuilds m_sheet from the fabric, its weaves,
 * orderFromFields() and the cloth picture before redrawing the preview. SaveOrder, SavePdf and
 * Print each call refresh first, so whatever they store or output matches the fields as they
 * stand.
 */
#include "ui/technic/frmprocesssheet.h"

#include "core/app/app.h"
#include "core/app/colorref.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "ui/app/language.h"
#include "ui/app/printing.h"
#include "ui/app/virtualprinter.h"
#include "ui/widgets/prompts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qarna {

namespace {

// Preview scale only. An A4 page 210 mm wide becomes 630 px, which the scroll area's minimum width
// below also relies on.
constexpr double kPreviewPixelsPerMm = 3;
// Pixels of grey between consecutive pages in the preview.
constexpr int kPageGap = 12;

// The pages one under the other on a grey ground, as a print preview shows them.
QImage stackedPages(const QList<QImage> &pages)
{
    // The stack is as wide as its widest page and as tall as all pages plus one gap after each;
    // the trailing gap is taken off when the image is made.
    int width = 0;
    int height = 0;
    for (const QImage &page : pages) {
        width = std::max(width, page.width());
        height += page.height() + kPageGap;
    }
    // Example: two pages 891 px high give 2 × (891 + 12) − 12 = 1794. With no pages, width 0 and
    // height −12 are both raised to 1, so the image is never empty.
    QImage all(std::max(1, width), std::max(1, height - kPageGap), QImage::Format_RGB32);
    all.fill(QColor(160, 160, 160));
    QPainter painter(&all);
    int y = 0;
    for (const QImage &page : pages) {
        // Pages sit at the left edge, so a narrower page leaves grey to its right.
        painter.drawImage(0, y, page);
        y += page.height() + kPageGap;
    }
    return all;
}

// Makes a named child spin box limited to min..max, showing the given number of decimals and the
// suffix after the value.
QDoubleSpinBox *decimalField(QWidget *parent, const char *name, double min, double max,
                             int decimals, const QString &suffix)
{
    auto *spin = new QDoubleSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(min, max);
    spin->setDecimals(decimals);
    spin->setSuffix(suffix);
    return spin;
}

QSpinBox *wholeField(QWidget *parent, const char *name, int min, int max, const QString &suffix)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(min, max);
    spin->setSuffix(suffix);
    return spin;
}

QLineEdit *textField(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // Caps how many characters the user can type.
    edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

// The refresh timer is parented to the dialog, so it is deleted with it.
TFrmProcessSheet::TFrmProcessSheet(QWidget *parent) : QDialog(parent), m_refresh(new QTimer(this))
{
    setObjectName(QStringLiteral("FrmProcessSheet"));
    setWindowTitle(Tx(QStringLiteral("上机工艺单")));
    // Removes the title-bar help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Modeless, so the design window stays usable while the sheet is open.
    setModal(false);

    LblFabric = new QLabel(this);
    LblFabric->setObjectName(QStringLiteral("LblFabric"));
    QFont bold = LblFabric->font();
    bold.setBold(true);
    LblFabric->setFont(bold);
    EdtCustomerNo = textField(this, "EdtCustomerNo", 30);
    EdtProduct = textField(this, "EdtProduct", 20);
    EdtContract = textField(this, "EdtContract", 20);
    EdtProduction = textField(this, "EdtProduction", 20);
    DtpCreateDate = new QDateEdit(this);
    DtpCreateDate->setObjectName(QStringLiteral("DtpCreateDate"));
    DtpCreateDate->setCalendarPopup(true);
    DtpCreateDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    EdtWarpDensity = textField(this, "EdtWarpDensity", 15);
    EdtWeftDensity = textField(this, "EdtWeftDensity", 15);
    SpnWidth = decimalField(this, "SpnWidth", 1, 1000, 1, QStringLiteral(" cm"));
    SpnWarpShrinkage = decimalField(this, "SpnWarpShrinkage", 0, 50, 2, QStringLiteral(" %"));
    SpnWeftShrinkage = decimalField(this, "SpnWeftShrinkage", 0, 50, 2, QStringLiteral(" %"));
    SpnSelvedge = wholeField(this, "SpnSelvedge", 0, 500, QStringLiteral(" 根"));
    SpnEndsPerDent = wholeField(this, "SpnEndsPerDent", 1, 9, QStringLiteral(" 根"));
    SpnCrimp = decimalField(this, "SpnCrimp", 0, 50, 2, QStringLiteral(" %"));
    SpnWheelConstant = decimalField(this, "SpnWheelConstant", 1, 100000, 1, QString());
    SpnWheelConstant->setToolTip(Tx(QStringLiteral("纬密牙 = 常数 ÷ 纬密(根/cm)，常数随织机而定")));
    CmbCountUnit = new QComboBox(this);
    CmbCountUnit->setObjectName(QStringLiteral("CmbCountUnit"));
    // Index 0 is Ne and index 1 is tex. Load and orderFromFields map CountUnit to and from this
    // index directly.
    CmbCountUnit->addItems({QStringLiteral("英支 (Ne)"), QStringLiteral("特克斯 (tex)")});
    GridCounts = new QTableWidget(0, 2, this);
    GridCounts->setObjectName(QStringLiteral("GridCounts"));
    GridCounts->setHorizontalHeaderLabels({QStringLiteral("纱线"), QStringLiteral("纱支")});
    GridCounts->verticalHeader()->hide();
    GridCounts->horizontalHeader()->setStretchLastSection(true);
    GridCounts->setColumnWidth(0, 110);
    GridCounts->setMinimumHeight(120);
    // Created without a parent; setWidget below reparents it into the scroll area.
    ImgSheet = new QLabel;
    ImgSheet->setObjectName(QStringLiteral("ImgSheet"));
    ScrollSheet = new QScrollArea(this);
    ScrollSheet->setObjectName(QStringLiteral("ScrollSheet"));
    ScrollSheet->setWidget(ImgSheet);
    // 210 mm × 3 px/mm = 630 px, plus 24 px, gives a 654 px minimum, enough to show one page
    // width.
    ScrollSheet->setMinimumWidth(int(210 * kPreviewPixelsPerMm) + 24);
    BtnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnSave->setShortcut(QKeySequence::Save);
    BtnPrint = new QPushButton(QStringLiteral("打印(&P)"), this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    BtnPrint->setShortcut(QKeySequence::Print);
    BtnPdf = new QPushButton(QStringLiteral("导出PDF"), this);
    BtnPdf->setObjectName(QStringLiteral("BtnPdf"));
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));

    auto *orderBox = new QGroupBox(QStringLiteral("订单"), this);
    auto *orderForm = new QFormLayout(orderBox);
    orderForm->addRow(QStringLiteral("客户号"), EdtCustomerNo);
    orderForm->addRow(QStringLiteral("品种"), EdtProduct);
    orderForm->addRow(QStringLiteral("合同数"), EdtContract);
    orderForm->addRow(QStringLiteral("投产数"), EdtProduction);
    orderForm->addRow(QStringLiteral("设计日期"), DtpCreateDate);
    orderForm->addRow(QStringLiteral("成品经密(根/英寸)"), EdtWarpDensity);
    orderForm->addRow(QStringLiteral("成品纬密(根/英寸)"), EdtWeftDensity);
    auto *loomBox = new QGroupBox(QStringLiteral("上机参数"), this);
    auto *loomForm = new QFormLayout(loomBox);
    loomForm->addRow(QStringLiteral("成品幅宽"), SpnWidth);
    loomForm->addRow(QStringLiteral("经纱缩率"), SpnWarpShrinkage);
    loomForm->addRow(QStringLiteral("纬纱缩率"), SpnWeftShrinkage);
    loomForm->addRow(QStringLiteral("每边边纱"), SpnSelvedge);
    loomForm->addRow(QStringLiteral("地组织每筘穿入"), SpnEndsPerDent);
    loomForm->addRow(QStringLiteral("纬纱屈曲"), SpnCrimp);
    loomForm->addRow(QStringLiteral("纬密牙常数"), SpnWheelConstant);
    loomForm->addRow(QStringLiteral("纱支单位"), CmbCountUnit);
    auto *fields = new QVBoxLayout;
    fields->addWidget(LblFabric);
    fields->addWidget(orderBox);
    fields->addWidget(loomBox);
    // Stretch factor 1 gives the count table the spare vertical space in the field column.
    fields->addWidget(GridCounts, 1);
    auto *body = new QHBoxLayout;
    body->addLayout(fields);
    // The preview takes the spare horizontal space, leaving the fields at their natural width.
    body->addWidget(ScrollSheet, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {BtnSave, BtnPrint, BtnPdf, BtnClose})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(1060, 680);

    // Every field redraws the page, a moment after the last keystroke.
    m_refresh->setSingleShot(true);
    // start() on a running timer restarts it, so a burst of keystrokes yields one refresh 150 ms
    // after the last.
    m_refresh->setInterval(150);
    connect(m_refresh, &QTimer::timeout, this, &TFrmProcessSheet::refresh);
    for (QLineEdit *edit : {EdtCustomerNo, EdtProduct, EdtContract, EdtProduction, EdtWarpDensity, EdtWeftDensity})
        connect(edit, &QLineEdit::textChanged, this, &TFrmProcessSheet::scheduleRefresh);
    for (QDoubleSpinBox *spin : {SpnWidth, SpnWarpShrinkage, SpnWeftShrinkage, SpnCrimp, SpnWheelConstant})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &TFrmProcessSheet::scheduleRefresh);
    for (QSpinBox *spin : {SpnSelvedge, SpnEndsPerDent})
        connect(spin, &QSpinBox::valueChanged, this, &TFrmProcessSheet::scheduleRefresh);
    connect(DtpCreateDate, &QDateEdit::dateChanged, this, &TFrmProcessSheet::scheduleRefresh);
    connect(CmbCountUnit, &QComboBox::currentIndexChanged, this, &TFrmProcessSheet::scheduleRefresh);
    // Edits to a count cell are picked up here; during Load they are ignored because m_loading is
    // set.
    connect(GridCounts, &QTableWidget::cellChanged, this, &TFrmProcessSheet::scheduleRefresh);
    connect(BtnSave, &QPushButton::clicked, this, &TFrmProcessSheet::SaveOrder);
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmProcessSheet::Print);
    connect(BtnPdf, &QPushButton::clicked, this, [this] {
        QString path = QFileDialog::getSaveFileName(
            this, Tx(QStringLiteral("导出PDF")),
            SuggestedPdfPath(Tx(QStringLiteral("%1-工艺单.pdf")).arg(m_tex.TexName)), QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty())
            return;
        // A name typed without a suffix gets ".pdf" appended, e.g. "sheet" becomes "sheet.pdf". A
        // name with any other suffix is kept unchanged.
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".pdf");
        // Called before writing, so the folder is recorded even if SavePdf then fails.
        RememberPdfFolder(path);
        SavePdf(path);
    });
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);
    // Runs last, once every widget exists.
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmProcessSheet"), this);
}

void TFrmProcessSheet::Load(const TBasicTex &tex, const TWeaveDatas &weaves, const TTechnicRecord &order,
                            const QImage &cloth)
{
    // Every setText/setValue below emits a change signal; with m_loading set, scheduleRefresh
    // ignores them all, and a single refresh runs at the end.
    m_loading = true;
    m_tex = tex;
    m_weaves = weaves;
    m_cloth = cloth;
    // Kept so orderFromFields carries the same id, and a later save goes to this order record.
    m_orderId = order.Id;
    LblFabric->setText(tex.TexName.isEmpty() ? Tx(QStringLiteral("（未保存的布样）")) : tex.TexName);
    EdtCustomerNo->setText(order.CustomerNo);
    EdtProduct->setText(order.Product);
    EdtContract->setText(order.Contract);
    EdtProduction->setText(order.Production);
    // Only the first ten characters are parsed, so a stored value carrying a time part still reads
    // as a date. An empty or unreadable value falls back to today.
    const QDate date = QDate::fromString(order.CreateDate.left(10), Qt::ISODate);
    DtpCreateDate->setDate(date.isValid() ? date : QDate::currentDate());
    EdtWarpDensity->setText(order.WarpDensityInch);
    EdtWeftDensity->setText(order.WeftDensityInch);
    SpnWidth->setValue(order.FinishedWidthCm);
    SpnWarpShrinkage->setValue(order.WarpShrinkage);
    SpnWeftShrinkage->setValue(order.WeftShrinkage);
    SpnSelvedge->setValue(order.SelvedgeEnds);
    SpnEndsPerDent->setValue(order.EndsPerDent);
    SpnCrimp->setValue(order.Crimp);
    SpnWheelConstant->setValue(order.WheelConstant);
    // Any CountUnit other than 1 shows as Ne.
    CmbCountUnit->setCurrentIndex(order.CountUnit == 1 ? 1 : 0);

    // One row per yarn the arrangements use, with its colour and name.
    const TLoomCalculation loom = CalculateLoom(tex, order);
    TYarnNames names;
    readNameList(tex.YarnNames, names);
    TYarnColorTexts colors;
    readColorList(tex.YarnColors, colors);
    GridCounts->setRowCount(0);
    // Yarns with neither ends nor picks get no row, so the table lists only yarns in use. Each row
    // keeps its yarn index in UserRole for orderFromFields.
    for (int y = 0; y < kYarnCount; ++y) {
        if (loom.EndsPerYarn[size_t(y)] == 0 && loom.PicksPerYarn[size_t(y)] == 0)
            continue;
        const int row = GridCounts->rowCount();
        GridCounts->insertRow(row);
        // The yarn's letter: y = 0 gives A, y = 2 gives C.
        const QString letter(QChar(u'A' + y));
        // A blank name, or one equal to the letter, shows the letter alone. Otherwise the letter
        // and name are shown, e.g. "C" plus the name.
        auto *yarn = new QTableWidgetItem(names[size_t(y)].trimmed().isEmpty() || names[size_t(y)] == letter
                                              ? letter
                                              : letter + u' ' + names[size_t(y)]);
        // Starts at 0xFFFFFF and keeps that value if parseListInteger does not write one.
        int ref = 0xFFFFFF;
        parseListInteger(colors[size_t(y)], &ref);
        QPixmap swatch(14, 14);
        swatch.fill(colorFromRef(quint32(ref)));
        yarn->setIcon(QIcon(swatch));
        yarn->setData(Qt::UserRole, y);
        // Enabled but neither selectable nor editable, so only the count column can be edited.
        yarn->setFlags(Qt::ItemIsEnabled);
        GridCounts->setItem(row, 0, yarn);
        const double count = order.YarnCounts[size_t(y)];
        // A count of 0 or less shows as an empty cell. Others use up to six significant digits: 32
        // shows "32", 14.7567 shows "14.7567".
        GridCounts->setItem(row, 1, new QTableWidgetItem(count > 0 ? QString::number(count, 'g', 6) : QString()));
    }
    m_loading = false;
    refresh();
}

TTechnicRecord TFrmProcessSheet::orderFromFields() const
{
    TTechnicRecord order;
    order.Id = m_orderId;
    order.CustomerNo = EdtCustomerNo->text().trimmed();
    order.Product = EdtProduct->text().trimmed();
    order.Contract = EdtContract->text().trimmed();
    order.Production = EdtProduction->text().trimmed();
    // Stored as ISO yyyy-MM-dd, which is the form Load parses back.
    order.CreateDate = DtpCreateDate->date().toString(Qt::ISODate);
    order.WarpDensityInch = EdtWarpDensity->text().trimmed();
    order.WeftDensityInch = EdtWeftDensity->text().trimmed();
    order.FinishedWidthCm = SpnWidth->value();
    order.WarpShrinkage = SpnWarpShrinkage->value();
    order.WeftShrinkage = SpnWeftShrinkage->value();
    order.SelvedgeEnds = SpnSelvedge->value();
    order.EndsPerDent = SpnEndsPerDent->value();
    order.Crimp = SpnCrimp->value();
    order.WheelConstant = SpnWheelConstant->value();
    order.CountUnit = CmbCountUnit->currentIndex();
    // Only yarns that have a row are written; every other yarn keeps the count a
    // default-constructed TTechnicRecord holds.
    for (int row = 0; row < GridCounts->rowCount(); ++row) {
        const int yarn = GridCounts->item(row, 0)->data(Qt::UserRole).toInt();
        const QTableWidgetItem *count = GridCounts->item(row, 1);
        // Unreadable text parses to 0 and negatives are clamped to 0, so "abc" and "-3" both store
        // 0. A row without a count item also stores 0.
        order.YarnCounts[size_t(yarn)] = count ? std::max(0.0, count->text().trimmed().toDouble()) : 0;
    }
    return order;
}

void TFrmProcessSheet::scheduleRefresh()
{
    // Ignored while Load fills the fields; otherwise (re)starts the 150 ms countdown.
    if (!m_loading)
        m_refresh->start();
}

void TFrmProcessSheet::refresh()
{
    // Stopping the timer keeps a pending timeout from redrawing again after a direct call.
    m_refresh->stop();
    // The database query object is passed only while connected; otherwise nullptr is passed.
    m_sheet = MakeProcessSheet(m_tex, m_weaves, orderFromFields(),
                               App && App->IsConnected() ? &App->Q : nullptr, m_cloth);
    ImgSheet->setPixmap(QPixmap::fromImage(stackedPages(ProcessSheetPictures(m_sheet, kPreviewPixelsPerMm))));
    // The label is sized to the whole stack, so the scroll area can scroll over every page.
    ImgSheet->resize(ImgSheet->pixmap().size());
}

bool TFrmProcessSheet::SaveOrder()
{
    // Refreshes first, so m_sheet reflects the current fields.
    refresh();
    // A fabric not yet in the library (TexId ≤ 0) has no record to attach the order to.
    if (m_tex.TexId <= 0) {
        TPrompts::warning(this, windowTitle(), QStringLiteral("请先把布样保存到面料库，再保存它的工艺。"));
        return false;
    }
    // Without a connection, the method returns false and shows no message.
    if (!App || !App->IsConnected())
        return false;
    try {
        TTechnicRecord order = orderFromFields();
        // Save returns the record's id. Keeping it in m_orderId makes the next save reuse it, and
        // m_tex.TechnicId links the fabric to it.
        m_orderId = order.Save(App->Connection1, m_tex.TexId);
        m_tex.TechnicId = m_orderId;
        // The design is told only after a successful save.
        if (Saved)
            Saved(m_orderId);
        return true;
    } catch (const std::exception &e) {
        TPrompts::warning(this, windowTitle(), Tx(QStringLiteral("工艺没有保存：%1")).arg(exceptionMessage(e)));
        return false;
    }
}

bool TFrmProcessSheet::SavePdf(const QString &path)
{
    refresh();
    try {
        // Any exception becomes a warning and a false result.
        WriteProcessSheetPdf(m_sheet, path);
        return true;
    } catch (const std::exception &e) {
        TPrompts::warning(this, windowTitle(), exceptionMessage(e));
        return false;
    }
}

// Without a printer the sheet goes to a PDF file.
void TFrmProcessSheet::Print()
{
    refresh();
    // With no printers installed, clicking the PDF button runs its export path, file dialog
    // included.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        BtnPdf->click();
        return;
    }
    // The shared printer is reset to A4 portrait on every print, before the dialog lets the user
    // change it.
    QPrinter &printer = VirtualPrinter().Printer();
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // Full-page mode places the painter's origin at the paper corner rather than the printable
    // area.
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter;
    // If begin fails, for example when the printer is not ready, only a warning is shown.
    if (!painter.begin(&printer)) {
        TPrompts::warning(this, windowTitle(), QStringLiteral("无法打印：打印机没有准备好。"));
        return;
    }
    // m_sheet is current because of the refresh at the start of Print.
    PaintProcessSheet(painter, printer, m_sheet);
    painter.end();
}

} // namespace qarna
