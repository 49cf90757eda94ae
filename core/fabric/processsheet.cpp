/*
 * Assembles the loom process sheet and outputs it. MakeProcessSheet gathers the fabric, weaves,
 * order record and CalculateLoom's results into a TProcessSheet, and LoadProcessSheet does the
 * same starting from a library id. The sheet's methods turn that data into text lines, taking the
 * reed figures from the reed drawing when it has dents and from the order otherwise. Output goes
 * through TSheetPages to a paged device, to one picture per page, or to a PDF written through
 * QSaveFile. SheetClothPicture borrows the design's view to draw the cloth and puts the view's
 * settings back afterwards.
 */
#include "core/fabric/processsheet.h"

#include "core/app/app.h"
#include "core/app/colorref.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/globals.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/fabriccalculator.h"
#include "core/fabric/fabricdesign.h"
#include "core/fabric/sheetpages.h"
#include "core/weave/loomdraft.h"

#include <QDate>
#include <QSaveFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qarna {

namespace {

QString decimal(double value, int digits)
{
    return QString::number(value, 'f', digits);
}

// The list is pre-filled with letters, so positions the text leaves unset fall back to the letter:
// position 1 named "silk" gives "B silk", while a blank name or "B" gives "B".
QString yarnName(const TBasicTex &tex, int yarn)
{
    TYarnNames names;
    for (int i = 0; i < kYarnCount; ++i)
        names[size_t(i)] = QString(QChar(u'A' + i));
    readNameList(tex.YarnNames, names);
    const QString letter(QChar(u'A' + yarn));
    const QString name = names[size_t(yarn)].trimmed();
    return name.isEmpty() || name == letter ? letter : letter + u' ' + name;
}

QColor yarnColor(const TBasicTex &tex, int yarn)
{
    TYarnColorTexts colors;
    readColorList(tex.YarnColors, colors);
    int ref = 0xFFFFFF;
    parseListInteger(colors[size_t(yarn)], &ref);
    return colorFromRef(quint32(ref));
}

QString countText(const TTechnicRecord &order, int yarn)
{
    // A count of 0 or less is shown as not filled in; CountUnit 1 shows tex, and any other value
    // the other suffix.
    const double count = order.YarnCounts[size_t(yarn)];
    if (count <= 0)
        return Tx(QStringLiteral("未填"));
    return QString::number(count, 'g', 6) + (order.CountUnit == 1 ? QStringLiteral(" tex")
                                                                  : Tx(QStringLiteral(" 英支")));
}

// A yarn counts as used when the calculation gives it any warp ends or any weft picks.
bool yarnUsed(const TLoomCalculation &loom, int yarn)
{
    return loom.EndsPerYarn[size_t(yarn)] > 0 || loom.PicksPerYarn[size_t(yarn)] > 0;
}

// A number of ends as short as it is exact enough: 3, 2.5, 2.333.
QString endsText(double ends)
{
    return QString::number(ends, 'g', 4);
}

// Dents as the digital reed is typed: 12*2,10*3,4 for twelve dents of 2, ten of 3, one of 4.
QString digitalReedText(const QList<int> &dents)
{
    QStringList items;
    // Groups runs of equal neighbours: {2, 2, 3, 4, 4} gives "2*2,3,2*4".
    for (qsizetype i = 0; i < dents.size();) {
        qsizetype j = i;
        while (j < dents.size() && dents[j] == dents[i])
            ++j;
        items << (j - i > 1 ? QStringLiteral("%1*%2").arg(j - i).arg(dents[i]) : QString::number(dents[i]));
        i = j;
    }
    return items.join(u',');
}

} // namespace

TSheetLayout TSheetLayout::FromSettings()
{
    // The order-column sizes always come from the global settings; the other four sizes come from
    // App only when App exists, and otherwise keep TSheetLayout's defaults.
    TSheetLayout layout;
    const TGlobalSettings &g = Globals();
    layout.JOrderWidth = g.JOrderWidth;
    layout.JOrderHeight = g.JOrderHeight;
    layout.JOrderMaxWidth = g.JOrderMaxWidth;
    layout.WOrderWidth = g.WOrderWidth;
    layout.WOrderHeight = g.WOrderHeight;
    if (App) {
        layout.PrintGridXSpace = App->PrintGridXSpace;
        layout.PrintGridYSpace = App->PrintGridYSpace;
        layout.WenBanWidth = App->WenBanWidth;
        layout.WenBanHeight = App->WenBanHeight;
    }
    return layout;
}

QString TProcessSheet::DraftingText() const
{
    const QString order = Weaves.ChuanZong.DraftOrderText();
    // No drafting order gives an empty text; otherwise TFabricCalculator compresses the
    // expression.
    if (order.isEmpty())
        return {};
    TFabricCalculator calculator;
    calculator.SetExpression(order);
    return calculator.Compress(0);
}

QList<int> TProcessSheet::ReedDents() const
{
    return DentSizes(Weaves.ChuanKou);
}

double TProcessSheet::EndsPerDent() const
{
    // The mean ends per dent of the reed drawing, e.g. dents {2, 2, 3} give 7 / 3 ≈ 2.333; with no
    // drawing the order's figure is used.
    const QList<int> dents = ReedDents();
    if (dents.isEmpty())
        return Order.EndsPerDent;
    return std::accumulate(dents.begin(), dents.end(), 0) / double(dents.size());
}

double TProcessSheet::ReedNumber() const
{
    if (ReedDents().isEmpty())
        return Loom.ReedNumber;
    const double perDent = EndsPerDent();
    // A failed loom calculation or a zero divisor gives 0 instead of dividing.
    if (!Loom.Problem.isEmpty() || perDent <= 0 || Loom.ReedWidthCm <= 0)
        return 0;
    // Dents per 10 cm from the drawing: 2400 ground ends at 2 per dent over 120 cm give 2400 / 2 /
    // 120 x 10 = 100.
    return Loom.GroundEnds / perDent / Loom.ReedWidthCm * 10;
}

QString TProcessSheet::ReedNote() const
{
    // The note appears only when there is a reed drawing and its mean differs from the order's
    // figure by more than a 1e-9 margin.
    if (ReedDents().isEmpty() || std::abs(EndsPerDent() - Order.EndsPerDent) < 1e-9)
        return {};
    return Tx(QStringLiteral("注意：订单数据为每筘 %1 根（筘号 %2 齿/10cm），穿筘图为每筘 %3 根，筘号按穿筘图计算"))
        .arg(Order.EndsPerDent)
        .arg(decimal(Loom.ReedNumber, 1), endsText(EndsPerDent()));
}

QStringList TProcessSheet::FactLines() const
{
    const TLoomCalculation &c = Loom;
    QStringList lines {
        Tx(QStringLiteral("品名：%1")).arg(Tex.TexName),
        Tx(QStringLiteral("客户号：%1")).arg(Order.CustomerNo),
        Tx(QStringLiteral("品种：%1")).arg(Order.Product),
        Tx(QStringLiteral("合同数：%1")).arg(Order.Contract),
        Tx(QStringLiteral("投产数：%1")).arg(Order.Production),
        Tx(QStringLiteral("设计日期：%1")).arg(Order.CreateDate),
        Tx(QStringLiteral("成品经密：%1 根/英寸（%2 根/10cm）")).arg(Order.WarpDensityInch).arg(Tex.DensityX),
        Tx(QStringLiteral("成品纬密：%1 根/英寸（%2 根/10cm）")).arg(Order.WeftDensityInch).arg(Tex.DensityY),
        Tx(QStringLiteral("成品幅宽：%1 cm")).arg(decimal(Order.FinishedWidthCm, 1)),
        Tx(QStringLiteral("组织：%1")).arg(ShownName(WeaveName)),
    };
    // When the calculation failed, the sheet ends after the order facts and the reason.
    if (!c.Problem.isEmpty()) {
        lines << Tx(QStringLiteral("无法计算：%1")).arg(c.Problem);
        return lines;
    }
    const QList<int> dents = ReedDents();
    lines << Tx(QStringLiteral("总经根数：%1 根（地经 %2 根 = %3 花 × %4 根 + %5 根，边纱 2 × %6 根）"))
                 .arg(c.TotalEnds).arg(c.GroundEnds).arg(c.FullRepeats).arg(c.RepeatEnds)
                 .arg(c.RemainderEnds).arg(std::max(0, Order.SelvedgeEnds))
          << Tx(QStringLiteral("筘幅：%1 cm")).arg(decimal(c.ReedWidthCm, 2))
          << (dents.isEmpty()
                  ? Tx(QStringLiteral("筘号：%1 齿/10cm（每筘 %2 根）")).arg(decimal(c.ReedNumber, 1)).arg(Order.EndsPerDent)
                  : Tx(QStringLiteral("筘号：%1 齿/10cm（穿筘图每筘 %2 根）"))
                        .arg(decimal(ReedNumber(), 1), endsText(EndsPerDent())));
    if (const QString note = ReedNote(); !note.isEmpty())
        lines << note;
    // When the settings do not ask for the computed values, blanks are printed to be filled in by
    // hand.
    lines << (ShowWarpPerMetre ? Tx(QStringLiteral("一米经长：%1 m")).arg(decimal(c.WarpPerMetre, 3))
                               : Tx(QStringLiteral("一米经长：________ m")))
          << (ShowWheelTeeth ? Tx(QStringLiteral("纬密牙：%1 齿（常数 %2）")).arg(c.WheelTeeth).arg(Order.WheelConstant)
                             : Tx(QStringLiteral("纬密牙：________ 齿")))
          << Tx(QStringLiteral("经纱缩率：%1%  纬纱缩率：%2%  纬纱屈曲：%3%"))
                 .arg(Order.WarpShrinkage).arg(Order.WeftShrinkage).arg(Order.Crimp)
          << Tx(QStringLiteral("穿综：%1")).arg(DraftingText());
    // The reed as the loom is set up with it: even dents as their size, others as the digital
    // reed is typed.
    if (dents.isEmpty())
        lines << Tx(QStringLiteral("穿筘：没有穿筘图，按订单每筘 %1 根")).arg(Order.EndsPerDent);
    else if (std::all_of(dents.begin(), dents.end(), [&](int d) { return d == dents.first(); }))
        lines << Tx(QStringLiteral("穿筘：每筘 %1 根")).arg(dents.first());
    else
        lines << Tx(QStringLiteral("穿筘：%1（平均每筘 %2 根）")).arg(digitalReedText(dents), endsText(EndsPerDent()));
    return lines;
}

QString TProcessSheet::ArrangementLine(bool warp) const
{
    return warp ? Tx(QStringLiteral("经纱排列：%1（每花 %2 根）")).arg(Tex.WarpOrder).arg(Loom.RepeatEnds)
                : Tx(QStringLiteral("纬纱排列：%1（每花 %2 根）")).arg(Tex.WeftOrder).arg(Loom.RepeatPicks);
}

QString TProcessSheet::YarnLine(int yarn) const
{
    const TLoomCalculation &c = Loom;
    // Empty for an out-of-range position, a failed calculation or an unused yarn; Lines leaves
    // empty results out.
    if (yarn < 0 || yarn >= kYarnCount || !c.Problem.isEmpty() || !yarnUsed(c, yarn))
        return {};
    return Tx(QStringLiteral("纱线 %1，%2：经纱 %3 根 %4 kg，纬纱每花 %5 根 %6 kg（每百米布）"))
        .arg(yarnName(Tex, yarn), countText(Order, yarn))
        .arg(c.EndsPerYarn[size_t(yarn)])
        .arg(decimal(c.WarpMassKg[size_t(yarn)], 3))
        .arg(c.PicksPerYarn[size_t(yarn)])
        .arg(decimal(c.WeftMassKg[size_t(yarn)], 3));
}

QColor TProcessSheet::YarnColor(int yarn) const
{
    return yarnColor(Tex, yarn);
}

QStringList TProcessSheet::Lines() const
{
    QStringList lines = FactLines();
    // FactLines already ends with the reason here, so no arrangement or yarn lines follow it.
    if (!Loom.Problem.isEmpty())
        return lines;
    lines << ArrangementLine(true) << ArrangementLine(false);
    for (int y = 0; y < kYarnCount; ++y)
        if (const QString line = YarnLine(y); !line.isEmpty())
            lines << line;
    return lines;
}

TProcessSheet MakeProcessSheet(const TBasicTex &tex, const TWeaveDatas &weaves,
                               const TTechnicRecord &order, QSqlQuery *query, const QImage &cloth)
{
    TProcessSheet sheet;
    sheet.Cloth = cloth;
    sheet.CompanyName = App ? App->CompanyName : QString();
    sheet.Tex = tex;
    sheet.Weaves = weaves;
    sheet.Order = order;
    // The loom figures are computed once here; every line method reads them from sheet.Loom.
    sheet.Loom = CalculateLoom(tex, order);
    // A setting of 1 turns each figure on; any other value prints a blank instead.
    sheet.ShowWarpPerMetre = Globals().AutoJLong == 1;
    sheet.ShowWheelTeeth = Globals().AutoWMY == 1;
    sheet.Layout = TSheetLayout::FromSettings();
    // The weave's name is taken from its library row when the settings say so.
    if (Globals().AutoZuzhi == 1) {
        // The design's own caption is kept when there is no query, no positive WeaveId or no
        // matching row.
        sheet.WeaveName = weaves.Weave.WeaveCaption;
        if (query && tex.WeaveId > 0) {
            execBound(*query, QStringLiteral("select WeaveCaption from Weaves where id = ?"), {tex.WeaveId});
            if (query->next())
                sheet.WeaveName = query->value(0).toString();
            query->finish();
        }
    }
    return sheet;
}

TProcessSheet LoadProcessSheet(QSqlQuery &query, int texId)
{
    TFabricDesign design;
    // An id that is not in the library throws rather than giving an empty sheet.
    if (!design.LoadFromLibrary(query, texId))
        throw Exception(QStringLiteral("EFabricError"), Tx(QStringLiteral("库中没有编号为 %1 的布样")).arg(texId));
    const TBasicTex &tex = design.View.Tex;
    TTechnicRecord order;
    // With no linked order, or one that cannot be loaded, the order takes the fabric's densities
    // and today's date.
    if (tex.TechnicId <= 0 || !order.Load(query, tex.TechnicId)) {
        order.TakeDensities(tex);
        order.CreateDate = QDate::currentDate().toString(Qt::ISODate);
    }
    return MakeProcessSheet(tex, design.Weaves, order, &query, SheetClothPicture(design));
}

QImage SheetClothPicture(TFabricDesign &design)
{
    // Drawn through the design's own view: what the view showed is put back, and what the
    // drawing would say goes nowhere (the design window says it when it draws).
    TScChangeFabricShow &view = design.View;
    // These view settings are saved here and put back after the try block, so the design window
    // finds its view as it left it.
    const QImage repeat = view.RepeatImage;
    const bool single = view.SingleRepeat;
    const bool back = view.BackSide;
    const TReporter reporter = view.Reporter;
    // A reporter that discards every message keeps this drawing silent.
    view.Reporter = [](const QString &) {};
    QImage picture;
    try {
        view.SingleRepeat = false;
        // Asks GetFabricImg for a 1 x 1 output with single repeat off; what is used afterwards is
        // the RepeatImage it leaves in the view.
        if (view.GetFabricImg(picture, QSize(1, 1), 0) && !view.RepeatImage.isNull()) {
            // Whole repeats from the corner, at least a few hundred pixels, at most one large
            // repeat; stored no larger than the page needs.
            const QSize size = view.RepeatImage.size();
            // The repeat's longer side is clamped to 320..2400: a 150 x 200 repeat gives 320, and
            // a 3000 x 800 one gives 2400.
            const int side = std::clamp(std::max(size.width(), size.height()), 320, 2400);
            view.CopyRect(picture, view.RepeatImage, true, QSize(side, side));
            picture = picture.copy(0, 0, side, side);
            // A side over 900 pixels is scaled down to 900 x 900.
            if (side > 900)
                picture = picture.scaled(900, 900, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        } else {
            picture = QImage();
        }
    } catch (const std::exception &) {
        picture = QImage(); // logged by the drawing; the sheet goes without its picture
    }
    view.RepeatImage = repeat;
    view.SingleRepeat = single;
    view.BackSide = back;
    view.Reporter = reporter;
    return picture;
}

void PaintProcessSheet(QPainter &painter, QPagedPaintDevice &device, const TProcessSheet &sheet)
{
    const TSheetPages pages(sheet);
    // A new page is started only before the second and later pages, since the device begins with
    // its first page open.
    for (int page = 0; page < pages.PageCount(); ++page) {
        if (page > 0)
            device.newPage();
        // Passes device pixels per millimetre, logicalDpiX / 25.4.
        pages.PaintPage(painter, device.logicalDpiX() / 25.4, page);
    }
}

QList<QImage> ProcessSheetPictures(const TProcessSheet &sheet, double pixelsPerMm)
{
    const TSheetPages pages(sheet);
    QList<QImage> pictures;
    for (int page = 0; page < pages.PageCount(); ++page) {
        // Page size in millimetres times pixelsPerMm: a 210 mm width at 10 px/mm gives 2100
        // pixels.
        QImage picture(int(pages.PageMm().width() * pixelsPerMm), int(pages.PageMm().height() * pixelsPerMm),
                       QImage::Format_RGB32);
        // The picture's resolution makes the fonts' point sizes come out as on paper.
        picture.setDotsPerMeterX(int(pixelsPerMm * 1000));
        picture.setDotsPerMeterY(int(pixelsPerMm * 1000));
        picture.fill(Qt::white);
        QPainter painter(&picture);
        pages.PaintPage(painter, pixelsPerMm, page);
        // The painter is ended before the picture is added to the list.
        painter.end();
        pictures << picture;
    }
    return pictures;
}

void WriteProcessSheetPdf(const TProcessSheet &sheet, const QString &path)
{
    // Written aside and put in place whole: a failed run never leaves half a sheet.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("EFileError"),
                        Tx(QStringLiteral("无法写入文件 %1: %2")).arg(path, file.errorString()));
    {
        // The writer and painter are ended inside this block, before the file is committed.
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        // At 300 dpi, PaintProcessSheet works at 300 / 25.4 ≈ 11.81 pixels per millimetre.
        writer.setResolution(300);
        writer.setTitle(Tx(QStringLiteral("上机工艺单 %1")).arg(sheet.Tex.TexName));
        writer.setCreator(QStringLiteral("Qarna"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw Exception(QStringLiteral("EFileError"), Tx(QStringLiteral("无法写入文件 %1")).arg(path));
        PaintProcessSheet(painter, writer, sheet);
        painter.end();
    }
    // commit puts the finished file in place; a failure is reported the same way as a failed open.
    if (!file.commit())
        throw Exception(QStringLiteral("EFileError"),
                        Tx(QStringLiteral("无法写入文件 %1: %2")).arg(path, file.errorString()));
}

} // namespace qarna
