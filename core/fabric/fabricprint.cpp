#include "core/fabric/fabricprint.h"

#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/fabricdesign.h"
#include "core/fabric/realisticfabric.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>

namespace qarna {

namespace {

int pixels(double cm, double dpi)
{
    return int(cm * dpi / 2.54); // truncated, as printing has always converted
}

} // namespace

QRectF PrintAreaMm(const TPageSettings &s, const QSizeF &paperMm)
{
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

QImage FabricPrintRepeat(TFabricDesign &design, const TPageSettings &settings, double dpi,
                         QString *problem)
{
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
    TViewStateGuard keep(design.View);
    if (settings.Realistic) {
        // Threads at their real pitch at the print's resolution, already at the print's scale.
        TRealisticOptions realistic;
        realistic.PixelsPerCm = dpi / 2.54 * 100.0 / settings.Scale;
        const QImage tile = TRealisticFabric::RenderTile(design, realistic, problem);
        return tile.isNull() ? QImage() : tile.convertToFormat(QImage::Format_RGB32);
    }
    TRenderOptions options;
    options.RepeatOnly = true;
    options.Size = QSize(1, 1);
    const QImage repeat = design.Render(options);
    if (repeat.isNull())
        return fail(Tx(QStringLiteral("组织或纱线排列为空，没有可打印的织物")));
    // The repeat's threads over the densities give its size in cloth; the scale shrinks it.
    const QSize threads = design.View.RepeatThreads();
    const double factor = 100.0 / settings.Scale;
    const double widthCm = threads.width() * 10.0 / tex.DensityX * factor;
    const double heightCm = threads.height() * 10.0 / tex.DensityY * factor;
    const int repeatW = std::max(1, int(std::lround(widthCm * dpi / 2.54)));
    const int repeatH = std::max(1, int(std::lround(heightCm * dpi / 2.54)));
    if (qint64(repeatW) * repeatH > 400LL * 1000 * 1000)
        return fail(Tx(QStringLiteral("打印图片太大，请减小打印尺寸")));
    return repeat.scaled(repeatW, repeatH, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

QImage FabricPrintPicture(TFabricDesign &design, const TPageSettings &settings, double dpi,
                          QString *problem)
{
    if (settings.Scale <= 0 || settings.Width <= 0 || settings.Height <= 0) {
        if (problem)
            *problem = Tx(QStringLiteral("打印尺寸和比例尺应大于 0"));
        return {};
    }
    const int areaW = pixels(settings.Width, dpi);
    const int areaH = pixels(settings.Height, dpi);
    if (qint64(areaW) * areaH > 400LL * 1000 * 1000) {
        if (problem)
            *problem = Tx(QStringLiteral("打印图片太大，请减小打印尺寸"));
        return {};
    }
    const QImage scaled = FabricPrintRepeat(design, settings, dpi, problem);
    if (scaled.isNull())
        return {};
    QImage picture(areaW, areaH, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.drawTiledPixmap(picture.rect(), QPixmap::fromImage(scaled));
    painter.end();
    return picture;
}

void PaintFabricPage(QPainter &painter, double dpi, const QSizeF &paperMm, const TPageSettings &settings,
                     const QImage &picture)
{
    const QRectF area = PrintAreaMm(settings, paperMm);
    const QRect target(pixels(area.left() / 10, dpi), pixels(area.top() / 10, dpi),
                       pixels(settings.Width, dpi), pixels(settings.Height, dpi));
    painter.drawImage(target, picture);
}

void WriteFabricPdf(TFabricDesign &design, const TPageSettings &settings, const QString &path)
{
    const QSizeF a4(210, 297);
    const QString refused = PrintAreaProblem(settings, a4);
    if (!refused.isEmpty())
        throw Exception(QStringLiteral("EPrintError"), refused);
    constexpr int dpi = 600;
    // The cloth at half the page's resolution is still finer than any thread, and a quarter of
    // the file.
    QString problem;
    const QImage picture = FabricPrintPicture(design, settings, dpi / 2, &problem);
    if (picture.isNull())
        throw Exception(QStringLiteral("EPrintError"), problem);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("EFileError"), Tx(QStringLiteral("无法写入文件 %1: %2")).arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(dpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setTitle(design.View.Tex.TexName);
        writer.setCreator(QStringLiteral("Qarna"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw Exception(QStringLiteral("EFileError"), Tx(QStringLiteral("无法写入文件 %1")).arg(path));
        PaintFabricPage(painter, dpi, a4, settings, picture);
        painter.end();
    }
    if (!file.commit())
        throw Exception(QStringLiteral("EFileError"), Tx(QStringLiteral("无法写入文件 %1: %2")).arg(path, file.errorString()));
}

} // namespace qarna
