/*
 * Turns a fabric design into print pixels and places them on a page. sampledCloth does the shared
 * work: it renders one repeat through the design's view and maps each device pixel to a repeat
 * pixel with ThreadSampling, or leaves the drawing to TRealisticFabric for the woven look. A
 * TViewStateGuard puts the view's shown state back after each render. FabricPrintRepeat sizes one
 * repeat from its thread count and pitch, and FabricPrintPicture uses the print area's size.
 * WriteFabricPdf checks the area against A4, builds the picture at 600 dpi, paints it and the
 * optional caption, and commits the file only after painting has ended.
 */
#include "core/fabric/fabricprint.h"

#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/fabricdesign.h"
#include "core/fabric/printcaption.h"
#include "core/fabric/realisticfabric.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace qarna {

namespace {

int pixels(double cm, double dpi)
{
    // For example, 16 cm at 600 dpi is 3779.5 pixels, which becomes 3779.
    return int(cm * dpi / 2.54); // truncated, as printing has always converted
}

} // namespace

QRectF PrintAreaMm(const TPageSettings &s, const QSizeF &paperMm)
{
    // Settings are in cm and the area is in mm. When centred, Left and Top are ignored: a 16 cm
    // width on 210 mm paper starts at (210 − 160) / 2 = 25 mm.
    const double width = s.Width * 10.0;
    const double height = s.Height * 10.0;
    if (s.Centred)
        return QRectF((paperMm.width() - width) / 2, (paperMm.height() - height) / 2, width, height);
    return QRectF(s.Left * 10.0, s.Top * 10.0, width, height);
}

QString PrintAreaProblem(const TPageSettings &s, const QSizeF &paperMm)
{
    if (s.Width <= 0 || s.Height <= 0)
        return Tx(QStringLiteral("打印尺寸应大于 0"));
    if (s.Scale <= 0)
        return Tx(QStringLiteral("比例尺应大于 0"));
    const QRectF area = PrintAreaMm(s, paperMm);
    const QRectF paper(QPointF(0, 0), paperMm);
    // The area, shrunk by 0.5 mm on each side, must lie on the paper, so a rounding overrun of up
    // to half a millimetre passes. Left 2 cm with width 20 cm reaches 220 mm on 210 mm paper and
    // is refused.
    if (!paper.contains(area.adjusted(0.5, 0.5, -0.5, -0.5)))
        return Tx(QStringLiteral("打印范围 %1×%2 mm（左 %3，顶 %4）超出纸张 %5×%6 mm，请在“打印范围”中调整"))
            .arg(area.width(), 0, 'f', 0).arg(area.height(), 0, 'f', 0)
            .arg(area.left(), 0, 'f', 0).arg(area.top(), 0, 'f', 0)
            .arg(paperMm.width(), 0, 'f', 0).arg(paperMm.height(), 0, 'f', 0);
    return {};
}

namespace {

// Printing draws through the design's own view; what the window shows from it (the last repeat,
// single repeat, weft cover) is put back afterwards.
class TViewStateGuard
{
public:
    explicit TViewStateGuard(TAbsFabricShow &view)
        : m_view(view), m_repeat(view.RepeatImage), m_single(view.SingleRepeat), m_cover(view.WeftCover)
    {
    }
    // Runs on every way out of the scope, thrown exceptions included. Copying is deleted so that
    // each saved state is restored only once.
    ~TViewStateGuard()
    {
        m_view.RepeatImage = m_repeat;
        m_view.SingleRepeat = m_single;
        m_view.WeftCover = m_cover;
    }
    TViewStateGuard(const TViewStateGuard &) = delete;
    TViewStateGuard &operator=(const TViewStateGuard &) = delete;

private:
    TAbsFabricShow &m_view;
    QImage m_repeat;
    bool m_single;
    int m_cover;
};

} // namespace

std::vector<int> ThreadSampling(const std::vector<int> &drawn, double pitchPx, int pixels)
{
    // left[i] is the first drawn pixel of thread i, a running sum: drawn {3, 2, 4} gives left {0,
    // 3, 5}.
    std::vector<int> left(drawn.size());
    for (size_t i = 1; i < drawn.size(); ++i)
        left[i] = left[i - 1] + drawn[i - 1];
    std::vector<int> source(size_t(std::max(pixels, 0)));
    // Negative pixels give an empty result. Empty drawn, or a pitch that is zero, negative or NaN
    // (caught by the negated comparison), gives all zeros.
    if (drawn.empty() || !(pitchPx > 0))
        return source;
    const auto n = qint64(drawn.size());
    for (int x = 0; x < pixels; ++x) {
        // With pitch 2.5 and drawn {3, 2, 4}, pixel 3 has its centre at 3.5 / 2.5 = 1.4, which is
        // thread 1 at a fraction of 0.4, so it shows 3 + int(0.4 × 2) = 3. The modulo wraps thread
        // 3 back to thread 0, which tiles the repeat.
        const double at = (x + 0.5) / pitchPx;
        const double k = std::floor(at);
        const auto thread = size_t(qint64(k) % n);
        const int width = drawn[thread];
        source[size_t(x)] = left[thread] + std::min(width - 1, int((at - k) * width));
    }
    return source;
}

namespace {

// The cloth of a design's flat picture over size device pixels, each end and pick at its place
// at pitchCm × pixelsPerCm from the top-left corner.
QImage sampledCloth(TFabricDesign &design, const TPageSettings &settings, double dpi, QSize size,
                    QString *problem)
{
    // The reason is stored only when problem is non-null; fail always returns a null image.
    const auto fail = [&](const QString &why) {
        if (problem)
            *problem = why;
        return QImage();
    };
    TBasicTex &tex = design.View.Tex;
    if (tex.DensityX <= 0 || tex.DensityY <= 0)
        return fail(Tx(QStringLiteral("经纬密度不能为 0")));
    if (settings.Scale <= 0)
        return fail(Tx(QStringLiteral("打印尺寸和比例尺应大于 0")));
    // An empty size is tested after densities and scale, so FabricPrintRepeat's empty-size call
    // reports the density or scale reason. The cap is 400 million pixels.
    if (size.isEmpty() || qint64(size.width()) * size.height() > 400LL * 1000 * 1000)
        return fail(Tx(QStringLiteral("打印图片太大，请减小打印尺寸")));
    // At 600 dpi and scale 100 this is about 236.2 pixels per cm; scale 200 halves it.
    const double pixelsPerCm = dpi / 2.54 * 100.0 / settings.Scale;
    TViewStateGuard keep(design.View);
    if (settings.Realistic) {
        TRealisticOptions realistic;
        realistic.PixelsPerCm = pixelsPerCm;
        const QImage cloth = TRealisticFabric::Render(design, realistic, size, problem);
        return cloth.isNull() ? QImage() : cloth.convertToFormat(QImage::Format_RGB32);
    }
    TRenderOptions options;
    options.RepeatOnly = true;
    options.Size = QSize(1, 1);
    const QImage repeat = design.Render(options).convertToFormat(QImage::Format_RGB32);
    if (repeat.isNull())
        return fail(Tx(QStringLiteral("组织或纱线排列为空，没有可打印的织物")));
    const QSizeF pitchCm = design.View.ThreadPitchCm(options.Side);
    const QSize threads = design.View.RepeatThreads();
    // Threads at their own drawn widths where the repeat is drawn from them; else the repeat's
    // pixels spread evenly over the threads' width in cloth.
    std::vector<int> ends = design.View.DrawnEnds();
    std::vector<int> picks = design.View.DrawnPicks();
    double pitchX = pitchCm.width() * pixelsPerCm;
    double pitchY = pitchCm.height() * pixelsPerCm;
    // Without drawn widths, each repeat pixel is taken as a one-pixel thread and the pitch is
    // scaled by threads per pixel. Eight threads drawn as 40 pixels at a 10 px pitch become 40
    // threads at 2 px each, so the repeat still spans 80 device pixels.
    if (ends.empty()) {
        ends.assign(size_t(repeat.width()), 1);
        pitchX *= double(threads.width()) / repeat.width();
    }
    if (picks.empty()) {
        picks.assign(size_t(repeat.height()), 1);
        pitchY *= double(threads.height()) / repeat.height();
    }
    const std::vector<int> columns = ThreadSampling(ends, pitchX, size.width());
    const std::vector<int> rows = ThreadSampling(picks, pitchY, size.height());
    QImage cloth(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        // Each output row copies one repeat row pixel by pixel, picking the nearest pixel with no
        // blending.
        const auto *from = reinterpret_cast<const QRgb *>(repeat.constScanLine(rows[size_t(y)]));
        auto *to = reinterpret_cast<QRgb *>(cloth.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            to[x] = from[columns[size_t(x)]];
    }
    return cloth;
}

} // namespace

QImage FabricPrintRepeat(TFabricDesign &design, const TPageSettings &settings, double dpi,
                         QString *problem)
{
    TBasicTex &tex = design.View.Tex;
    // Bad densities or scale are passed on with an empty size only so that sampledCloth reports
    // the matching reason.
    if (tex.DensityX <= 0 || tex.DensityY <= 0 || settings.Scale <= 0)
        return sampledCloth(design, settings, dpi, {}, problem);
    // The repeat's size in cloth needs its threads, which drawing counts.
    {
        // This render counts the repeat's threads. The guard restores only the picture, the
        // single-repeat flag and the weft cover, so the counts read after the scope ends stay in
        // place.
        TViewStateGuard keep(design.View);
        TRenderOptions options;
        options.RepeatOnly = true;
        options.Size = QSize(1, 1);
        if (design.Render(options).isNull()) {
            if (problem)
                *problem = Tx(QStringLiteral("组织或纱线排列为空，没有可打印的织物"));
            return {};
        }
    }
    const QSize threads = design.View.RepeatThreads();
    const QSizeF pitchCm = design.View.ThreadPitchCm(0);
    const double pixelsPerCm = dpi / 2.54 * 100.0 / settings.Scale;
    // 20 threads at 0.05 cm and 236.2 pixels per cm give 236.2, rounded to 236. The max keeps at
    // least one pixel each way.
    const QSize size(std::max(1, int(std::lround(threads.width() * pitchCm.width() * pixelsPerCm))),
                     std::max(1, int(std::lround(threads.height() * pitchCm.height() * pixelsPerCm))));
    return sampledCloth(design, settings, dpi, size, problem);
}

QImage FabricPrintPicture(TFabricDesign &design, const TPageSettings &settings, double dpi,
                          QString *problem)
{
    if (settings.Scale <= 0 || settings.Width <= 0 || settings.Height <= 0) {
        if (problem)
            *problem = Tx(QStringLiteral("打印尺寸和比例尺应大于 0"));
        return {};
    }
    // This uses the same truncating conversion as PaintFabricPage, so at equal dpi the picture
    // exactly fills the target.
    return sampledCloth(design, settings, dpi, QSize(pixels(settings.Width, dpi), pixels(settings.Height, dpi)),
                        problem);
}

void PaintFabricPage(QPainter &painter, double dpi, const QSizeF &paperMm, const TPageSettings &settings,
                     const QImage &picture)
{
    const QRectF area = PrintAreaMm(settings, paperMm);
    // The area's origin goes from mm back to cm and then to pixels. The size comes straight from
    // the settings.
    const QRect target(pixels(area.left() / 10, dpi), pixels(area.top() / 10, dpi),
                       pixels(settings.Width, dpi), pixels(settings.Height, dpi));
    painter.drawImage(target, picture);
}

void PaintCaptionAfterCloth(QPainter &painter, QPagedPaintDevice &device, double dpi, const QSizeF &paperMm,
                            const TPageSettings &settings, const TFabricCaption &caption)
{
    constexpr double margin = 15;
    const QRectF cloth = PrintAreaMm(settings, paperMm);
    // The caption starts under the cloth's left edge, kept between the 15 mm margin and the middle
    // of the paper, and runs to the right margin.
    const double left = std::clamp(cloth.left(), margin, paperMm.width() / 2);
    QRectF area(left, cloth.bottom() + 5, paperMm.width() - margin - left, 0);
    // This first call, made without a painter, is used only for the height.
    const double height = PaintFabricCaption(nullptr, dpi, area, caption);
    // A caption that would end within 10 mm of the paper's bottom goes to a new page, 15 mm from
    // its top.
    if (area.top() + height > paperMm.height() - 10) {
        device.newPage();
        area.moveTop(margin);
    }
    PaintFabricCaption(&painter, dpi, area, caption);
}

void WriteFabricPdf(TFabricDesign &design, const TPageSettings &settings, const QString &path)
{
    // The area is always checked against A4 in mm, whatever the settings hold.
    const QSizeF a4(210, 297);
    const QString refused = PrintAreaProblem(settings, a4);
    if (!refused.isEmpty())
        throw Exception(QStringLiteral("EPrintError"), refused);
    // Every thread at its place on the page's own pixels.
    constexpr int dpi = 600;
    QString problem;
    const QImage picture = FabricPrintPicture(design, settings, dpi, &problem);
    if (picture.isNull())
        throw Exception(QStringLiteral("EPrintError"), problem);
    // QSaveFile replaces the target only on commit, so a throw before commit leaves any existing
    // file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("EFileError"), Tx(QStringLiteral("无法写入文件 %1: %2")).arg(path, file.errorString()));
    {
        // This block ends the writer before commit, so the file holds the finished PDF.
        QPdfWriter writer(&file);
        writer.setResolution(dpi);
        // Zero margins put the page's pixel origin at the paper corner, which matches the
        // paper-based mm of PrintAreaMm.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setTitle(design.View.Tex.TexName);
        writer.setCreator(QStringLiteral("Qarna"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw Exception(QStringLiteral("EFileError"), Tx(QStringLiteral("无法写入文件 %1")).arg(path));
        PaintFabricPage(painter, dpi, a4, settings, picture);
        if (settings.Caption)
            PaintCaptionAfterCloth(painter, writer, dpi, a4, settings, TFabricCaption::Of(design));
        painter.end();
    }
    if (!file.commit())
        throw Exception(QStringLiteral("EFileError"), Tx(QStringLiteral("无法写入文件 %1: %2")).arg(path, file.errorString()));
}

} // namespace qarna
