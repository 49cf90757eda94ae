/*
 * Builds a printable caption from a fabric design and lays it out with QPainter.
 * TFabricCaption::Of takes the name, densities, weave and arrangements from the design's view and
 * adds one colour entry per yarn position in use. PaintFabricCaption then writes the title, a
 * facts line and the two arrangements, followed by a grid of colour swatches, moving a running y
 * down the area. Measuring and drawing go through the same steps, so the height worked out with a
 * null painter comes from the same layout as a drawn one.
 */
#include "core/fabric/printcaption.h"

#include "core/app/colorref.h"
#include "core/app/interfacetexts.h"
#include "core/app/pdftext.h"
#include "core/fabric/fabricdesign.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace qarna {

QString TFabricCaption::TColour::Code() const
{
    // The alpha bits are masked off and the value is padded to six hex digits: 0xFF00A0FF gives
    // #00A0FF.
    return QStringLiteral("#%1").arg(Rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

TFabricCaption TFabricCaption::Of(const TFabricDesign &design)
{
    const TScChangeFabricShow &view = design.View;
    const TBasicTex &tex = view.Tex;
    // LayerKind 1 or 2 takes the face arrangements instead of the plain ones.
    const bool layered = tex.LayerKind == 1 || tex.LayerKind == 2;
    TFabricCaption caption;
    caption.Name = tex.TexName;
    caption.DensityX = tex.DensityX;
    caption.DensityY = tex.DensityY;
    caption.Weave = design.Weaves.Weave.WeaveCaption;
    caption.Warp = layered ? tex.FaceWarpOrder : tex.WarpOrder;
    caption.Weft = layered ? tex.FaceWeftOrder : tex.WeftOrder;
    for (int y = 0; y < kYarnCount; ++y) {
        // Only positions the view marks as in use get an entry, so the list holds 0 to 15 colours
        // in letter order.
        if (!view.YarnInUse[size_t(y)])
            continue;
        const QChar letter(u'A' + y);
        // A name that is just the yarn's letter is dropped, so yarn A named "A" prints as "A" and
        // not "A A".
        const QString name = view.YarnName[size_t(y)].trimmed();
        caption.Colours.push_back(
            {letter, name == letter ? QString() : name, colorFromRef(quint32(view.GetYarnColor(y))).rgb()});
    }
    return caption;
}

namespace {

// Lays text out wrapped within width (device pixels), at words where it can and anywhere where
// it cannot (an arrangement is one long word); draws it at (left, top) when asked. Returns its
// height.
double paragraph(QPainter &painter, const QFont &font, const QString &text, double left, double top,
                 double width, bool draw)
{
    // Laying out on the painter's device makes the font sizes come out in that device's pixels.
    QTextLayout layout(text, font, painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Lines are stacked from 0, so the summed line heights are the paragraph's height.
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    if (draw)
        layout.draw(&painter, QPointF(left, top));
    return height;
}

} // namespace

double PaintFabricCaption(QPainter *target, double dpi, const QRectF &areaMm, const TFabricCaption &c)
{
    // Without a painter the caption is measured on a picture of the same resolution.
    QImage measure(1, 1, QImage::Format_RGB32);
    // Dots per metre from dpi: 300 / 0.0254 rounds to 11811.
    measure.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    measure.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    QPainter measuring;
    if (!target)
        measuring.begin(&measure);
    // One reference serves both cases; drawing decides only whether anything is painted.
    QPainter &painter = target ? *target : measuring;
    // Device pixels per millimetre: at 300 dpi, 300 / 25.4 ≈ 11.81.
    const double mm = dpi / 25.4;
    const double left = areaMm.left() * mm;
    const double width = areaMm.width() * mm;
    double y = areaMm.top() * mm;
    const bool drawing = target != nullptr;
    // save and restore leave the caller's pen, brush and font as they were.
    painter.save();
    if (drawing)
        painter.setPen(Qt::black);
    const QFont title = PdfTextFont(12, true);
    const QFont body = PdfTextFont(9);
    // Each paragraph moves y down by its height plus a 0.8 mm gap.
    const auto text = [&](const QFont &font, const QString &line) {
        painter.setFont(font);
        y += paragraph(painter, font, line, left, y, width, drawing) + 0.8 * mm;
    };
    text(title, c.Name.isEmpty() ? Tx(QStringLiteral("（未命名）")) : c.Name);
    QString facts = Tx(QStringLiteral("经密 %1 根/10cm")).arg(c.DensityX) + QStringLiteral("    ")
        + Tx(QStringLiteral("纬密 %1 根/10cm")).arg(c.DensityY);
    if (!c.Weave.trimmed().isEmpty())
        facts += QStringLiteral("    ") + Tx(QStringLiteral("组织：%1")).arg(ShownName(c.Weave.trimmed()));
    text(body, facts);
    text(body, Tx(QStringLiteral("经纱排列：%1")).arg(c.Warp));
    text(body, Tx(QStringLiteral("纬纱排列：%1")).arg(c.Weft));

    // The colours in columns: a swatch, then letter, name and code.
    const double cellWidth = 60 * mm;
    const double swatch = 5 * mm;
    // At least one column; a 130 mm area gives int(130 / 60) = 2 columns.
    const int columns = std::max(1, int(width / cellWidth));
    painter.setFont(body);
    const double lineHeight = QFontMetricsF(body, painter.device()).height();
    // A row is the taller of the swatch and a text line, plus 1.5 mm.
    const double rowHeight = std::max(swatch, lineHeight) + 1.5 * mm;
    for (size_t i = 0; i < c.Colours.size(); ++i) {
        const auto &colour = c.Colours[i];
        const double x = left + double(i % size_t(columns)) * cellWidth;
        const double top = y + double(i / size_t(columns)) * rowHeight;
        // When measuring, no colour is painted; the height comes from the row count after the
        // loop.
        if (!drawing)
            continue;
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(QColor::fromRgb(colour.Rgb));
        // The swatch is 10 x 5 mm, and the label starts 2 mm after it.
        painter.drawRect(QRectF(x, top, 2 * swatch, swatch));
        QString label = QString(colour.Letter);
        if (!colour.Name.isEmpty())
            label += QLatin1Char(' ') + colour.Name;
        label += QLatin1Char(' ') + colour.Code();
        // The label is centred vertically on the swatch and wraps within what is left of the 60 mm
        // cell after the swatch and 3 mm.
        paragraph(painter, body, label, x + 2 * swatch + 2 * mm, top + (swatch - lineHeight) / 2,
                  cellWidth - 2 * swatch - 3 * mm, true);
    }
    // Rounds up: 7 colours in 2 columns take 4 rows.
    const size_t rows = (c.Colours.size() + size_t(columns) - 1) / size_t(columns);
    y += double(rows) * rowHeight;
    painter.restore();
    // Returned in millimetres, measured from the area's top.
    return y / mm - areaMm.top();
}

} // namespace qarna
