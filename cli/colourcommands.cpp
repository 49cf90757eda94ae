/*
 * Provides the colorcard and colours subcommands. Each one builds its own QCommandLineParser,
 * prints usage and returns the usage code on bad syntax, and turns any exception thrown while
 * working into an error line and the failure code. colorcard draws one card page to an image file
 * or writes pages to a PDF. colours lists, imports or exports the colour library through a TApp
 * opened on the workspace. intOption reports a bad number by throwing, and the command's catch
 * prints it.
 */
#include "cli/clicommand.h"

#include "core/app/app.h"
#include "core/app/exception.h"
#include "core/colour/colorcard.h"
#include "core/colour/colourlibrary.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <memory>

namespace qarna::cli {

namespace {

// Throws when the value is missing, is not an integer, or lies outside min to max inclusive. An
// unset option reads as an empty string, and that fails toInt.
int intOption(const QCommandLineParser &p, const QString &name, int min, int max)
{
    bool ok = false;
    const int value = p.value(name).toInt(&ok);
    if (!ok || value < min || value > max)
        throw Exception(QStringLiteral("--%1 应为 %2 到 %3 的整数").arg(name).arg(min).arg(max));
    return value;
}

// A page of the card as a picture: the screen layout on the window's 1040 x 660 image (scaled
// from its 96 dpi to the given resolution), or the print layout on a landscape A4 sheet.
QImage cardPicture(int page, bool print, int dpi)
{
    QImage picture;
    std::unique_ptr<TColorCard> card;
    if (print) {
        // A4 landscape is 29.7 by 21.0 cm, converted at 2.54 cm an inch. For example, 150 dpi
        // gives 1753 by 1240 pixels.
        picture = QImage(int(29.7 / 2.54 * dpi), int(21.0 / 2.54 * dpi), QImage::Format_RGB888);
        card = std::make_unique<TPrintColorCard>();
    } else {
        // The screen layout scales with the resolution, and so does its picture.
        picture = QImage(TColorCard::ScreenImageSize() * (dpi / 96.0), QImage::Format_RGB888);
        card = std::make_unique<TColorCard>();
    }
    // A null image means the picture could not be allocated at this size.
    if (picture.isNull())
        throw Exception(QStringLiteral("图片太大"));
    // Fonts are sized in points against the picture's own resolution.
    picture.setDotsPerMeterX(qRound(dpi / 0.0254));
    picture.setDotsPerMeterY(qRound(dpi / 0.0254));
    picture.fill(Qt::white);
    QPainter painter(&picture);
    card->Canvas = &painter;
    card->DpiX = dpi;
    card->DpiY = dpi;
    // SetPage is called last, after the painter and both resolutions are in place.
    card->SetPage(page);
    return picture;
}

int colorCardCommand(TCliContext &ctx, const QStringList &args)
{
    QCommandLineParser p;
    p.addOptions({{QStringLiteral("page"), QStringLiteral("页码 1-20"), QStringLiteral("N")},
                  {QStringLiteral("print"), QStringLiteral("打印版式(带页眉)")},
                  {QStringLiteral("dpi"), QStringLiteral("分辨率"), QStringLiteral("D")},
                  {QStringLiteral("pdf"), QStringLiteral("输出 PDF"), QStringLiteral("OUT.pdf")},
                  {QStringLiteral("o"), QStringLiteral("输出图片"), QStringLiteral("OUT.png")}});
    // The command name goes first because parse takes the first entry as the program name. Exactly
    // one of --pdf and -o must be given. Giving both, or neither, is refused, and so is any
    // positional argument.
    if (!p.parse(QStringList {QStringLiteral("colorcard")} + args)
        || !p.positionalArguments().isEmpty()
        || p.isSet(QStringLiteral("pdf")) == p.isSet(QStringLiteral("o"))) {
        if (!p.errorText().isEmpty())
            ctx.err << "错误: " << p.errorText() << '\n';
        ctx.err << "用法: qarna-cli colorcard [--page N] [--print] [--dpi D] -o OUT.png\n"
                   "      qarna-cli colorcard --pdf OUT.pdf [--page N] [--dpi D]\n";
        return kExitUsage;
    }
    try {
        const bool pdf = p.isSet(QStringLiteral("pdf"));
        const bool print = pdf || p.isSet(QStringLiteral("print"));
        // The default is 600 dpi for PDF, 150 for the print layout and 96 for the screen layout.
        // --dpi overrides it within 72 to 1200.
        const int dpi = p.isSet(QStringLiteral("dpi"))
            ? intOption(p, QStringLiteral("dpi"), 72, 1200)
            : (pdf         ? 600
                   : print ? 150
                           : 96);
        const bool onePage = p.isSet(QStringLiteral("page"));
        // --page counts from 1 to 20 and becomes a 0-based index. Without it, the image shows the
        // first page and the PDF spans pages 0 to 19.
        const int page = onePage ? intOption(p, QStringLiteral("page"), 1, 20) - 1 : 0;
        if (pdf) {
            const QString out = p.value(QStringLiteral("pdf"));
            QString error;
            if (!WriteColorCardPdf(out, onePage ? page : 0, onePage ? page : 19, dpi, &error))
                throw Exception(error);
            ctx.out << "色卡 " << (onePage ? 1 : 20) << " 页 -> " << out << '\n';
            return kExitOk;
        }
        const QString out = p.value(QStringLiteral("o"));
        const QString suffix = QFileInfo(out).suffix().toLower();
        // The suffix is checked first, since QImage::save picks its format from the suffix when
        // none is given.
        if (suffix != QLatin1String("png") && suffix != QLatin1String("bmp")
            && suffix != QLatin1String("jpg"))
            throw Exception(QStringLiteral("图片格式只能是 .png、.bmp 或 .jpg: %1").arg(out));
        if (!cardPicture(page, print, dpi).save(out))
            throw Exception(QStringLiteral("无法保存图片 %1").arg(out));
        ctx.out << ColorCardCaption(page) << " -> " << out << '\n';
        return kExitOk;
    } catch (const std::exception &e) {
        ctx.err << "错误: " << exceptionMessage(e) << '\n';
        return kExitFailure;
    }
}

int coloursCommand(TCliContext &ctx, const QStringList &args)
{
    QCommandLineParser p;
    p.addOptions({{QStringLiteral("o"), QStringLiteral("输出文件"), QStringLiteral("F.csv")},
                  {QStringLiteral("source"), QStringLiteral("来源"), QStringLiteral("TEXT")}});
    if (!p.parse(QStringList {QStringLiteral("colours")} + args)) {
        ctx.err << p.errorText() << '\n';
        return kExitUsage;
    }
    const QStringList rest = p.positionalArguments();
    const QString verb = rest.value(0);
    // list takes an optional search text. import needs exactly one file. export takes no
    // positional argument but needs -o.
    const bool list = verb == QLatin1String("list") && rest.size() <= 2;
    const bool import = verb == QLatin1String("import") && rest.size() == 2;
    const bool exportCsv = verb == QLatin1String("export") && rest.size() == 1 && p.isSet(QStringLiteral("o"));
    if (!list && !import && !exportCsv) {
        ctx.err << "用法: qarna-cli colours list [搜索] | import F.csv [--source 来源] | export -o F.csv\n";
        return kExitUsage;
    }
    try {
        TApp app(ctx.workspace);
        app.LoadSettings();
        app.OpenDb();
        if (list) {
            for (const TLibraryColour &c : ListColours(app.Q, rest.value(1)))
                ctx.out << terminalText(c.Code) << '\t' << terminalText(c.Name) << '\t'
                        << c.Color.name(QColor::HexRgb) << '\n';
            return kExitOk;
        }
        if (import) {
            const QByteArray csv = ReadColoursCsvFile(rest[1]);
            // Without --source, the colours are tagged with the file's name, without its folder.
            const QString source = p.isSet(QStringLiteral("source")) ? p.value(QStringLiteral("source"))
                                                                      : QFileInfo(rest[1]).fileName();
            const TColourImport done = ImportColoursCsv(app.Connection1, csv, source);
            // The total printed is Added plus Updated, so 3 added and 2 updated prints 5.
            ctx.out << QStringLiteral("导入 %1 种颜色：新增 %2 种，更新 %3 种\n")
                           .arg(done.Added + done.Updated)
                           .arg(done.Added)
                           .arg(done.Updated);
            return kExitOk;
        }
        const QString out = p.value(QStringLiteral("o"));
        // QSaveFile writes to a temporary file and replaces the output only on commit, so a failed
        // write leaves any earlier file as it was.
        QSaveFile file(out);
        const QByteArray csv = ExportColoursCsv(app.Q);
        if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit())
            throw Exception(QStringLiteral("无法写入文件 %1: %2").arg(out, file.errorString()));
        ctx.out << out << '\n';
        return kExitOk;
    } catch (const std::exception &e) {
        ctx.err << "错误: " << exceptionMessage(e) << '\n';
        return kExitFailure;
    }
}

} // namespace

QList<TCliCommand> colourCommands()
{
    // Each entry gives the command's name, its usage line, its summary and the function that runs
    // it.
    return {{QStringLiteral("colorcard"),
             QStringLiteral("colorcard ([--page N] [--print] -o OUT.png | --pdf OUT.pdf)"),
             QStringLiteral("色卡:一页图片(屏幕版式 96dpi,--print 打印版式)或 PDF(默认全部 20 页)"),
             colorCardCommand},
            {QStringLiteral("colours"),
             QStringLiteral("colours (list [搜索] | import F.csv [--source 来源] | export -o F.csv)"),
             QStringLiteral("颜色库:列出、从 CSV 导入(编号,名称,R,G,B 或 #RRGGBB)、导出"), coloursCommand}};
}

} // namespace qarna::cli
