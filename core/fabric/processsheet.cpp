#include "core/fabric/processsheet.h"

#include "core/app/app.h"
#include "core/app/colorref.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/globals.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/fabriccalculator.h"
#include "core/fabric/fabricdesign.h"

#include <QDate>
#include <QSaveFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>

#include <algorithm>

namespace qarna {

namespace {

QString decimal(double value, int digits)
{
    return QString::number(value, 'f', digits);
}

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
    const double count = order.YarnCounts[size_t(yarn)];
    if (count <= 0)
        return Tx(QStringLiteral("未填"));
    return QString::number(count, 'g', 6) + (order.CountUnit == 1 ? QStringLiteral(" tex")
                                                                  : Tx(QStringLiteral(" 英支")));
}

bool yarnUsed(const TLoomCalculation &loom, int yarn)
{
    return loom.EndsPerYarn[size_t(yarn)] > 0 || loom.PicksPerYarn[size_t(yarn)] > 0;
}

// Draws in millimetres on a device of any resolution; fonts keep their point sizes, which the
// device resolves at its own resolution.
struct TMmPainter
{
    QPainter &p;
    double f; // device pixels per millimetre

    QRectF r(const QRectF &mm) const { return QRectF(mm.x() * f, mm.y() * f, mm.width() * f, mm.height() * f); }
    void font(double points, bool bold = false) const
    {
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setPointSizeF(points);
        font.setBold(bold);
        p.setFont(font);
    }
    void pen(const QColor &color, double widthMm) const { p.setPen(QPen(color, widthMm * f)); }
    void text(const QRectF &mm, int flags, const QString &text) const { p.drawText(r(mm), flags, text); }
    // The text cut with an ellipsis to the width of the box.
    void line(const QRectF &mm, const QString &text) const
    {
        p.drawText(r(mm), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(text, Qt::ElideRight, int(mm.width() * f)));
    }
    void fill(const QRectF &mm, const QColor &color) const { p.fillRect(r(mm), color); }
    void frame(const QRectF &mm) const { p.drawRect(r(mm)); }
};

// A loom draft matrix as a grid of cells, the marked ones filled, numbered along its edges;
// what does not fit is left out and said.
void drawDiagram(const TMmPainter &m, const QRectF &box, const TWeaveData &matrix, double cellW,
                 double cellH, const QString &title, bool numberRows)
{
    m.p.save();
    m.font(8);
    m.pen(Qt::black, 0.1);
    m.text(QRectF(box.left(), box.top(), box.width(), 5), Qt::AlignLeft | Qt::AlignVCenter, title);
    const double left = box.left() + (numberRows ? 5 : 0);
    const double top = box.top() + 6;
    const int columns = std::max(0, std::min(matrix.WeaveX, int((box.right() - left) / cellW)));
    const int rows = std::max(0, std::min(matrix.WeaveY, int((box.bottom() - top - 4) / cellH)));
    m.pen(QColor(120, 120, 120), 0.1);
    for (int x = 0; x < columns; ++x) {
        for (int row = 0; row < rows; ++row) {
            // Row 0 of a matrix is at the bottom, as the loom draft is drawn.
            const QRectF cell(left + x * cellW, top + row * cellH, cellW, cellH);
            m.fill(cell, matrix.Cell(x, rows - 1 - row) != 0 ? QColor(30, 30, 30) : QColor(Qt::white));
            m.frame(cell);
        }
    }
    m.pen(Qt::black, 0.1);
    m.font(5);
    for (int row = 0; row < rows && numberRows; ++row)
        m.text(QRectF(box.left(), top + row * cellH, 4.5, cellH), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(rows - row));
    for (int x = 0; x < columns; x += 4)
        m.text(QRectF(left + x * cellW, top + rows * cellH, 8, 3.5), Qt::AlignLeft | Qt::AlignTop,
               QString::number(x + 1));
    if (columns < matrix.WeaveX || rows < matrix.WeaveY)
        m.text(QRectF(box.left(), box.top(), box.width(), 5), Qt::AlignRight | Qt::AlignVCenter,
               Tx(QStringLiteral("共 %1×%2，图示 %3×%4")).arg(matrix.WeaveX).arg(matrix.WeaveY)
                   .arg(columns).arg(rows));
    m.p.restore();
}

// Text in a framed box, wrapped; what does not fit is cut at the box.
void drawTextBox(const TMmPainter &m, const QRectF &box, const QString &title, const QString &text)
{
    m.p.save();
    m.pen(QColor(90, 90, 90), 0.2);
    m.frame(box);
    m.pen(Qt::black, 0.1);
    m.p.setClipRect(m.r(box));
    m.text(box.adjusted(1.5, 1, -1.5, -1), Qt::TextWrapAnywhere | Qt::AlignLeft | Qt::AlignTop,
           title + Tx(QStringLiteral("：")) + text);
    m.p.restore();
}

} // namespace

TSheetLayout TSheetLayout::FromSettings()
{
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
    if (order.isEmpty())
        return {};
    TFabricCalculator calculator;
    calculator.SetExpression(order);
    return calculator.Compress(0);
}

QStringList TProcessSheet::Lines() const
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
        Tx(QStringLiteral("组织：%1")).arg(WeaveName),
    };
    if (!c.Problem.isEmpty()) {
        lines << Tx(QStringLiteral("无法计算：%1")).arg(c.Problem);
        return lines;
    }
    lines << Tx(QStringLiteral("总经根数：%1 根（地经 %2 根 = %3 花 × %4 根 + %5 根，边纱 2 × %6 根）"))
                 .arg(c.TotalEnds).arg(c.GroundEnds).arg(c.FullRepeats).arg(c.RepeatEnds)
                 .arg(c.RemainderEnds).arg(std::max(0, Order.SelvedgeEnds))
          << Tx(QStringLiteral("筘幅：%1 cm")).arg(decimal(c.ReedWidthCm, 2))
          << Tx(QStringLiteral("筘号：%1 齿/10cm（每筘 %2 根）")).arg(decimal(c.ReedNumber, 1)).arg(Order.EndsPerDent)
          << (ShowWarpPerMetre ? Tx(QStringLiteral("一米经长：%1 m")).arg(decimal(c.WarpPerMetre, 3))
                               : Tx(QStringLiteral("一米经长：________ m")))
          << (ShowWheelTeeth ? Tx(QStringLiteral("纬密牙：%1 齿（常数 %2）")).arg(c.WheelTeeth).arg(Order.WheelConstant)
                             : Tx(QStringLiteral("纬密牙：________ 齿")))
          << Tx(QStringLiteral("经纱缩率：%1%  纬纱缩率：%2%  纬纱屈曲：%3%"))
                 .arg(Order.WarpShrinkage).arg(Order.WeftShrinkage).arg(Order.Crimp)
          << Tx(QStringLiteral("经纱排列：%1（每花 %2 根）")).arg(Tex.WarpOrder).arg(c.RepeatEnds)
          << Tx(QStringLiteral("纬纱排列：%1（每花 %2 根）")).arg(Tex.WeftOrder).arg(c.RepeatPicks)
          << Tx(QStringLiteral("穿综：%1")).arg(DraftingText())
          << Tx(QStringLiteral("穿筘：%1")).arg(Weaves.ChuanKou.DentSizeText());
    for (int y = 0; y < kYarnCount; ++y) {
        if (!yarnUsed(c, y))
            continue;
        lines << Tx(QStringLiteral("纱线 %1，%2：经纱 %3 根 %4 kg，纬纱每花 %5 根 %6 kg（每百米布）"))
                     .arg(yarnName(Tex, y), countText(Order, y))
                     .arg(c.EndsPerYarn[size_t(y)])
                     .arg(decimal(c.WarpMassKg[size_t(y)], 3))
                     .arg(c.PicksPerYarn[size_t(y)])
                     .arg(decimal(c.WeftMassKg[size_t(y)], 3));
    }
    return lines;
}

TProcessSheet MakeProcessSheet(const TBasicTex &tex, const TWeaveDatas &weaves,
                               const TTechnicRecord &order, QSqlQuery *query)
{
    TProcessSheet sheet;
    sheet.CompanyName = App ? App->CompanyName : QString();
    sheet.Tex = tex;
    sheet.Weaves = weaves;
    sheet.Order = order;
    sheet.Loom = CalculateLoom(tex, order);
    sheet.ShowWarpPerMetre = Globals().AutoJLong == 1;
    sheet.ShowWheelTeeth = Globals().AutoWMY == 1;
    sheet.Layout = TSheetLayout::FromSettings();
    // The weave's name is taken from its library row when the settings say so.
    if (Globals().AutoZuzhi == 1) {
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
    if (!design.LoadFromLibrary(query, texId))
        throw Exception(QStringLiteral("EFabricError"), Tx(QStringLiteral("库中没有编号为 %1 的布样")).arg(texId));
    const TBasicTex &tex = design.View.Tex;
    TTechnicRecord order;
    if (tex.TechnicId <= 0 || !order.Load(query, tex.TechnicId)) {
        order.TakeDensities(tex);
        order.CreateDate = QDate::currentDate().toString(Qt::ISODate);
    }
    return MakeProcessSheet(tex, design.Weaves, order, &query);
}

void PaintProcessSheet(QPainter &painter, double pixelsPerMm, const QSizeF &pageMm,
                       const TProcessSheet &sheet)
{
    const TMmPainter m {painter, pixelsPerMm};
    const double margin = 12;
    const double width = pageMm.width() - 2 * margin;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    double y = margin;

    m.pen(Qt::black, 0.2);
    m.font(16, true);
    const QString heading = sheet.CompanyName.trimmed().isEmpty()
        ? Tx(QStringLiteral("上机工艺单"))
        : sheet.CompanyName.trimmed() + Tx(QStringLiteral(" 上机工艺单"));
    m.text(QRectF(margin, y, width, 9), Qt::AlignCenter, heading);
    y += 12;

    // Short facts in two columns, long ones across the page; the yarns after them.
    m.font(9);
    const double lineH = 5.2;
    const QStringList lines = sheet.Lines();
    QStringList shortFacts;
    QStringList longFacts;
    QStringList yarnLines;
    for (const QString &line : lines) {
        if (line.startsWith(Tx(QStringLiteral("纱线 "))))
            yarnLines << line;
        else if (line.startsWith(Tx(QStringLiteral("经纱排列"))) || line.startsWith(Tx(QStringLiteral("纬纱排列"))))
            continue; // in their boxes below
        else if (painter.fontMetrics().horizontalAdvance(line) > (width / 2 - 3) * pixelsPerMm)
            longFacts << line;
        else
            shortFacts << line;
    }
    const int half = int((shortFacts.size() + 1) / 2);
    for (int i = 0; i < shortFacts.size(); ++i)
        m.line(QRectF(margin + (i < half ? 0 : width / 2), y + (i < half ? i : i - half) * lineH,
                      width / 2 - 2, lineH),
               shortFacts[i]);
    y += half * lineH;
    for (const QString &line : std::as_const(longFacts)) {
        m.line(QRectF(margin, y, width, lineH), line);
        y += lineH;
    }
    y += 2;
    int shown = 0;
    for (int yarn = 0; yarn < kYarnCount && shown < yarnLines.size(); ++yarn) {
        if (!yarnUsed(sheet.Loom, yarn))
            continue;
        const QRectF swatch(margin, y + 1, 6, lineH - 2);
        m.fill(swatch, yarnColor(sheet.Tex, yarn));
        m.frame(swatch);
        m.line(QRectF(margin + 8, y, width - 8, lineH), yarnLines[shown++]);
        y += lineH;
    }
    y += 3;

    // The arrangements in the template's boxes.
    const TSheetLayout &l = sheet.Layout;
    const QRectF warpBox(margin, y, std::min(width, TSheetLayout::Mm(l.JOrderWidth)),
                         std::max(8.0, TSheetLayout::Mm(l.JOrderHeight) / 3));
    drawTextBox(m, warpBox, Tx(QStringLiteral("经纱排列")), sheet.Tex.WarpOrder);
    y = warpBox.bottom() + 2;
    const QRectF weftBox(margin, y, std::min(width, TSheetLayout::Mm(l.WOrderWidth)),
                         std::max(8.0, TSheetLayout::Mm(l.WOrderHeight) / 3));
    drawTextBox(m, weftBox, Tx(QStringLiteral("纬纱排列")), sheet.Tex.WeftOrder);
    y = weftBox.bottom() + 4;

    // The loom draft: drafting and reed plan across, the lifting plan beside the weave.
    // Square cells of the template's column width, so that a shaft reads as a row.
    const double cellW = std::max(1.0, TSheetLayout::Mm(l.PrintGridXSpace));
    const double cellH = cellW;
    const double drawWidth = std::min(width, TSheetLayout::Mm(l.JOrderMaxWidth));
    const TWeaveDatas &w = sheet.Weaves;
    const double draftH = 11 + std::min(w.ChuanZong.WeaveY, 24) * cellH;
    drawDiagram(m, QRectF(margin, y, drawWidth, draftH), w.ChuanZong, cellW, cellH,
                Tx(QStringLiteral("穿综图（%1 片综）")).arg(w.ChuanZong.WeaveY), true);
    y += draftH + 2;
    const double reedH = 11 + std::min(w.ChuanKou.WeaveY, 4) * cellH;
    drawDiagram(m, QRectF(margin, y, drawWidth, reedH), w.ChuanKou, cellW, cellH,
                Tx(QStringLiteral("穿筘图")), false);
    y += reedH + 2;
    const double liftW = std::min(width / 2, TSheetLayout::Mm(l.WenBanWidth));
    const double liftH = std::min(pageMm.height() - margin - y, TSheetLayout::Mm(l.WenBanHeight));
    if (liftH > 15) {
        drawDiagram(m, QRectF(margin, y, liftW, liftH), w.WenBan, cellW, cellH,
                    Tx(QStringLiteral("纹板图（%1 纬）")).arg(w.WenBan.WeaveY), true);
        drawDiagram(m, QRectF(margin + liftW + 6, y, width - liftW - 6, liftH), w.Weave, cellW, cellH,
                    Tx(QStringLiteral("组织图 %1×%2")).arg(w.Weave.WeaveX).arg(w.Weave.WeaveY), true);
    }
    painter.restore();
}

QImage ProcessSheetPicture(const TProcessSheet &sheet, double pixelsPerMm)
{
    QImage picture(int(210 * pixelsPerMm), int(297 * pixelsPerMm), QImage::Format_RGB32);
    // The picture's resolution makes the fonts' point sizes come out as on paper.
    picture.setDotsPerMeterX(int(pixelsPerMm * 1000));
    picture.setDotsPerMeterY(int(pixelsPerMm * 1000));
    picture.fill(Qt::white);
    QPainter painter(&picture);
    PaintProcessSheet(painter, pixelsPerMm, QSizeF(210, 297), sheet);
    return picture;
}

void WriteProcessSheetPdf(const TProcessSheet &sheet, const QString &path)
{
    // Written aside and put in place whole: a failed run never leaves half a sheet.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("EFileError"),
                        Tx(QStringLiteral("无法写入文件 %1: %2")).arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        writer.setResolution(300);
        writer.setTitle(Tx(QStringLiteral("上机工艺单 %1")).arg(sheet.Tex.TexName));
        writer.setCreator(QStringLiteral("Qarna"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw Exception(QStringLiteral("EFileError"), Tx(QStringLiteral("无法写入文件 %1")).arg(path));
        PaintProcessSheet(painter, writer.resolution() / 25.4, QSizeF(210, 297), sheet);
        painter.end();
    }
    if (!file.commit())
        throw Exception(QStringLiteral("EFileError"),
                        Tx(QStringLiteral("无法写入文件 %1: %2")).arg(path, file.errorString()));
}

} // namespace qarna
