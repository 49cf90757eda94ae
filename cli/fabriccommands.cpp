/*
 * Provides the render, fab, sheet and print commands, which fabricCommands registers. Each handler
 * parses its options with parse and, where it can, checks them before opening the workspace. It
 * then opens the workspace through openWorkspace, loads a TFabricDesign from the library or a
 * fabric file, and writes a picture, fabric file or PDF. renderOptions, ppiOption and
 * realisticOptions throw Exception on bad values. Handlers catch std::exception, print its message
 * and return kExitFailure, while usage errors return kExitUsage. The --ppi override writes into
 * Globals and so must follow the loading of workspace settings.
 */
#include "cli/clicommand.h"

#include "core/app/app.h"
#include "core/app/exception.h"
#include "core/app/globals.h"
#include "core/fabric/fabricdesign.h"
#include "core/fabric/fabricfile.h"
#include "core/fabric/fabricprint.h"
#include "core/fabric/processsheet.h"
#include "core/fabric/realisticfabric.h"
#include "core/fabric/technic.h"
#include "core/weave/draftprint.h"
#include "core/weave/loomdraft.h"
#include "core/weave/weavedatas.h"

#include <QColor>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QSaveFile>
#include <QSqlQuery>

#include <algorithm>
#include <memory>
#include <optional>

namespace qarna::cli {

namespace {

// The workspace's settings and library, without the start-up backup of the program.
// The workspace's settings, read before any fabric view is made (views take their drawing
// settings when they are made); with openLibrary, its library too.
std::unique_ptr<TApp> openWorkspace(TCliContext &ctx, bool openLibrary = true)
{
    auto app = std::make_unique<TApp>(ctx.workspace);
    app->LoadSettings();
    if (openLibrary) {
        app->OpenDb();
        // A read-only reason only warns; the command still runs against the library as opened.
        if (!app->ReadOnlyReason.isEmpty())
            ctx.err << "警告: " << app->ReadOnlyReason << '\n';
    }
    return app;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces path only on commit, so any failure,
    // including a short write, leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("无法写入文件 %1: %2").arg(path, file.errorString()));
}

void savePicture(const QImage &picture, const QString &path)
{
    // The suffix is compared in lower case, so OUT.PNG passes. It is checked before the picture,
    // so a bad name is reported even when there is nothing to draw.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("bmp")
        && suffix != QLatin1String("jpg") && suffix != QLatin1String("jpeg"))
        throw Exception(QStringLiteral("图片格式只能是 .png、.bmp 或 .jpg: %1").arg(path));
    if (picture.isNull())
        throw Exception(QStringLiteral("没有可保存的图片(组织或纱线排列为空)"));
    if (!picture.save(path))
        throw Exception(QStringLiteral("无法保存图片 %1").arg(path));
}

// The screen resolution the command asks for, which overrides the workspace's settings.
std::optional<QPoint> ppiOption(const QCommandLineParser &p)
{
    if (!p.isSet(QStringLiteral("ppi")))
        return std::nullopt;
    // For "96,96" this gives (96,96). "96" gives one part and "96,5" is below the minimum of 10,
    // so both throw. value() returns an empty string for a missing part, which makes toInt fail
    // instead of reading past the list.
    const QStringList ppi = p.value(QStringLiteral("ppi")).split(u',');
    bool okX = false, okY = false;
    const int x = ppi.value(0).toInt(&okX), y = ppi.value(1).toInt(&okY);
    if (ppi.size() != 2 || !okX || !okY || x < 10 || y < 10 || x > 2000 || y > 2000)
        throw Exception(QStringLiteral("--ppi 应为 X,Y,例如 96,96"));
    return QPoint(x, y);
}

TRenderOptions renderOptions(const QCommandLineParser &p)
{
    TRenderOptions o;
    const QString side = p.value(QStringLiteral("side"));
    // Only back changes Side; face keeps the TRenderOptions default, and any other word throws.
    if (side == QLatin1String("back"))
        o.Side = 1;
    else if (side != QLatin1String("face"))
        throw Exception(QStringLiteral("--side 只能是 face 或 back"));
    o.SingleRepeat = p.isSet(QStringLiteral("single-repeat"));
    o.TrueSize = p.isSet(QStringLiteral("true-size"));
    o.RepeatOnly = p.isSet(QStringLiteral("repeat-only"));
    // The default "1024x768" splits into two parts. A value such as "1024" or "1024X768" leaves
    // okW false and is refused, as is any side outside 1 to 20000.
    const QStringList size = p.value(QStringLiteral("size")).split(u'x');
    bool okW = false, okH = false;
    if (size.size() == 2)
        o.Size = QSize(size[0].toInt(&okW), size[1].toInt(&okH));
    if (!okW || !okH || o.Size.width() < 1 || o.Size.height() < 1 || o.Size.width() > 20000
        || o.Size.height() > 20000)
        throw Exception(QStringLiteral("--size 应为 宽x高,例如 1024x768"));
    if (p.isSet(QStringLiteral("weft-cover"))) {
        bool ok = false;
        const int cover = p.value(QStringLiteral("weft-cover")).toInt(&ok);
        if (!ok || cover < 0 || cover > 100)
            throw Exception(QStringLiteral("--weft-cover 应为 0 到 100"));
        o.WeftCover = cover;
    }
    // The parsed value is dropped here. applyPpiOption reads it again once the workspace settings
    // are loaded, so the command's resolution wins over them.
    ppiOption(p); // refused here, before anything is read
    return o;
}

// The realistic picture's options from the command line; the yarn counts come from the fabric.
TRealisticOptions realisticOptions(const QCommandLineParser &p, int side)
{
    TRealisticOptions o;
    o.Side = side;
    bool ok = false;
    const double zoom = p.value(QStringLiteral("zoom")).toDouble(&ok);
    if (!ok || zoom < 0.05 || zoom > 50)
        throw Exception(QStringLiteral("--zoom 应为 0.05 到 50 之间的数"));
    // Zoom 1 gives 120 pixels per centimetre and 0.5 gives 60; the accepted range of 0.05 to 50
    // spans 6 to 6000.
    o.PixelsPerCm = 120 * zoom;
    if (p.isSet(QStringLiteral("background"))) {
        const QString text = p.value(QStringLiteral("background"));
        // The six hex digits are prefixed with # for QColor. The length test also refuses shorter
        // forms that QColor would accept, such as three digits.
        const QColor colour(QLatin1Char('#') + text);
        if (text.size() != 6 || !colour.isValid())
            throw Exception(QStringLiteral("--background 应为 RRGGBB 六位十六进制颜色,例如 F6F4EE"));
        o.Background = colour.rgb();
    }
    if (p.isSet(QStringLiteral("twist"))) {
        for (const QString &item : p.value(QStringLiteral("twist")).split(u',', Qt::SkipEmptyParts)) {
            // Each item is trimmed and upper-cased, so " b=z" becomes "B=Z" and sets Twist[1] to
            // 'Z'. The letter must fall within the first kYarnCount letters. Empty items are
            // skipped, and a later item for the same yarn overwrites an earlier one.
            const QString t = item.trimmed().toUpper();
            if (t.size() != 3 || t[1] != u'=' || t[0] < u'A' || t[0].unicode() >= u'A' + kYarnCount
                || (t[2] != u'S' && t[2] != u'Z'))
                throw Exception(QStringLiteral("--twist 应为 纱线=捻向 的列表,例如 A=S,B=Z: %1").arg(item));
            o.Twist[size_t(t[0].unicode() - u'A')] = char(t[2].unicode());
        }
    }
    if (p.isSet(QStringLiteral("tex"))) {
        const QString text = p.value(QStringLiteral("tex"));
        bool ok = false;
        // A single number above 0 and below 10000 fills every yarn. Anything else is read as a
        // list, so "20000" falls through and fails there as an item without '='.
        const double all = text.toDouble(&ok);
        if (ok && all > 0 && all < 10000) {
            o.YarnTex.fill(all);
        } else {
            for (const QString &item : text.split(u',', Qt::SkipEmptyParts)) {
                const QStringList parts = item.trimmed().toUpper().split(u'=');
                const double tex = parts.value(1).toDouble(&ok);
                if (parts.size() != 2 || parts[0].size() != 1 || parts[0][0] < u'A'
                    || parts[0][0].unicode() >= u'A' + kYarnCount || !ok || tex <= 0 || tex >= 10000)
                    throw Exception(QStringLiteral("--tex 应为一个数或 纱线=特克斯 的列表,例如 A=14.8,B=20: %1").arg(item));
                // Only the yarns named are set: "A=14.8,B=20" sets indexes 0 and 1 and leaves the
                // others untouched.
                o.YarnTex[size_t(parts[0][0].unicode() - u'A')] = tex;
            }
        }
    }
    return o;
}

QImage realisticPicture(TFabricDesign &design, const TRealisticOptions &options, const TRenderOptions &render,
                        TApp *app)
{
    TRealisticOptions o = options;
    // A positive count for any yarn, as --tex always sets, skips the lookup. The technic record is
    // read only when the app is connected and the design names a technic id above 0.
    const bool given = std::any_of(o.YarnTex.begin(), o.YarnTex.end(), [](double t) { return t > 0; });
    if (!given && app && app->IsConnected() && design.View.Tex.TechnicId > 0) {
        TTechnicRecord order;
        // If the record cannot be loaded, the counts stay as they were and rendering goes on.
        if (order.Load(app->Q, design.View.Tex.TechnicId))
            TakeYarnCounts(o, order);
    }
    QString problem;
    // RepeatOnly draws a single tile and ignores render.Size; otherwise the picture has the
    // requested size. Both report why they failed through problem.
    const QImage picture = render.RepeatOnly ? TRealisticFabric::RenderTile(design, o, &problem)
                                             : TRealisticFabric::Render(design, o, render.Size, &problem);
    if (picture.isNull())
        throw Exception(problem);
    return picture;
}

// Settings first, then the command's options over them.
void applyPpiOption(const QCommandLineParser &p)
{
    // Writing into Globals changes the resolution for every later drawing in this process.
    // renderCommand calls this after openWorkspace, so the loaded settings cannot overwrite it.
    if (const std::optional<QPoint> ppi = ppiOption(p)) {
        Globals().PixelsPerInchX = ppi->x();
        Globals().PixelsPerInchY = ppi->y();
    }
}

void addRenderOptions(QCommandLineParser &p)
{
    // Options with a fourth value (side, size and zoom) have defaults, so value() returns those
    // even when the option is unset. Entries without a value name are flags read with isSet. Which
    // of --fabric, --file or --all applies is checked in renderCommand.
    p.addOptions({{QStringLiteral("fabric"), QStringLiteral("布样编号"), QStringLiteral("ID")},
                  {QStringLiteral("file"), QStringLiteral("布样文件"), QStringLiteral("F.fab")},
                  {QStringLiteral("all"), QStringLiteral("全部布样")},
                  {QStringLiteral("out-dir"), QStringLiteral("输出文件夹"), QStringLiteral("D")},
                  {QStringLiteral("side"), QStringLiteral("face|back"), QStringLiteral("SIDE"),
                   QStringLiteral("face")},
                  {QStringLiteral("single-repeat"), QStringLiteral("单循环")},
                  {QStringLiteral("true-size"), QStringLiteral("1:1效果")},
                  {QStringLiteral("ppi"), QStringLiteral("屏幕每英寸像素"), QStringLiteral("X,Y")},
                  {QStringLiteral("size"), QStringLiteral("图片大小"), QStringLiteral("WxH"),
                   QStringLiteral("1024x768")},
                  {QStringLiteral("weft-cover"), QStringLiteral("纬纱显色度"), QStringLiteral("N")},
                  {QStringLiteral("repeat-only"), QStringLiteral("只输出一个循环")},
                  {QStringLiteral("realistic"), QStringLiteral("真实感效果")},
                  {QStringLiteral("zoom"), QStringLiteral("真实感效果的放大倍数 (1 为每厘米 120 像素)"),
                   QStringLiteral("Z"), QStringLiteral("1")},
                  {QStringLiteral("background"), QStringLiteral("真实感效果的底色"), QStringLiteral("RRGGBB")},
                  {QStringLiteral("twist"), QStringLiteral("纱线捻向, 例如 A=S,B=Z (默认 Z)"),
                   QStringLiteral("LIST")},
                  {QStringLiteral("tex"), QStringLiteral("纱线线密度 (特克斯), 例如 14.8 或 A=14.8,B=20 (默认取布样的纱支)"),
                   QStringLiteral("LIST")},
                  {QStringLiteral("o"), QStringLiteral("输出文件"), QStringLiteral("OUT")}});
}

bool parse(QCommandLineParser &p, const QString &command, const QStringList &args, TCliContext &ctx)
{
    // The command name fills the program-name slot that QCommandLineParser skips.
    if (!p.parse(QStringList{command} + args)) {
        ctx.err << "错误: " << p.errorText() << '\n';
        return false;
    }
    // Only render refuses positionals here; fab and print read their verb from them, and sheet
    // checks them itself.
    if (!p.positionalArguments().isEmpty() && command == QLatin1String("render")) {
        ctx.err << "错误: 多余的参数 " << p.positionalArguments().join(u' ') << '\n';
        return false;
    }
    return true;
}

// A file name from a fabric name: characters that cannot stand in file names are replaced, and
// a long name is cut (at a whole character) so that "<id>_<name>.png" stays well within the
// 255 bytes a file name may have.
QString safeFileName(const QString &name)
{
    constexpr qsizetype kMaxNameBytes = 200;
    QString result = name;
    for (QChar &c : result)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<'
            || c == u'>' || c == u'|' || c.category() == QChar::Other_Control)
            c = u'_';
    result = result.trimmed();
    qsizetype bytes = 0;
    qsizetype end = 0;
    // Counts UTF-8 bytes one character at a time, taking a surrogate pair as one step so a pair is
    // never split. A CJK character costs 3 bytes, so 66 of them (198 bytes) fit and a 67th would
    // pass 200.
    while (end < result.size()) {
        const qsizetype step = result[end].isHighSurrogate() && end + 1 < result.size() ? 2 : 1;
        const qsizetype size = result.mid(end, step).toUtf8().size();
        if (bytes + size > kMaxNameBytes)
            break;
        bytes += size;
        end += step;
    }
    result.truncate(end);
    // A name that is empty or all blanks after trimming becomes "fabric"; the id prefix keeps
    // files apart when names repeat.
    return result.isEmpty() ? QStringLiteral("fabric") : result;
}

int renderAll(TCliContext &ctx, const QCommandLineParser &p, const TRenderOptions &options,
              TApp &app)
{
    const QString outDir = p.value(QStringLiteral("out-dir"));
    // mkpath also succeeds when the folder already exists.
    if (outDir.isEmpty() || !QDir().mkpath(outDir)) {
        ctx.err << "错误: --all 需要可写的 --out-dir 文件夹\n";
        return kExitUsage;
    }
    QList<QPair<int, QString>> fabrics;
    QSqlQuery list(app.Connection1);
    // The whole list is read in id order before rendering starts. Connection1 is used for the list
    // and Q for loading each design.
    list.exec(QStringLiteral("select texid, texname from textitle order by texid"));
    while (list.next())
        fabrics.append({list.value(0).toInt(), list.value(1).toString()});
    int done = 0;
    int failed = 0;
    for (qsizetype i = 0; i < fabrics.size(); ++i) {
        const auto &[id, name] = fabrics[i];
        const QString file = QDir(outDir).filePath(
            QStringLiteral("%1_%2.png").arg(id).arg(safeFileName(name)));
        ctx.out << QStringLiteral("[%1/%2] %3 %4 ... ")
                       .arg(i + 1)
                       .arg(fabrics.size())
                       .arg(id)
                       .arg(terminalText(name));
        // Each fabric has its own try, so one failure is counted and printed and the loop goes on;
        // the flush after each keeps progress visible.
        try {
            TFabricDesign design;
            if (!design.LoadFromLibrary(app.Q, id))
                throw Exception(QStringLiteral("无法读取布样"));
            savePicture(design.Render(options), file);
            ctx.out << "完成\n";
            ++done;
        } catch (const std::exception &e) {
            ctx.out << "失败: " << exceptionMessage(e) << '\n';
            ++failed;
        }
        ctx.out.flush();
    }
    ctx.out << QStringLiteral("共 %1 个布样: %2 个完成, %3 个失败\n").arg(fabrics.size()).arg(done).arg(failed);
    // Any single failure fails the whole run; an empty library prints a total of 0 and succeeds.
    return failed == 0 ? kExitOk : kExitFailure;
}

int renderCommand(TCliContext &ctx, const QStringList &args)
{
    QCommandLineParser p;
    addRenderOptions(p);
    if (!parse(p, QStringLiteral("render"), args, ctx))
        return kExitUsage;
    try {
        const TRenderOptions options = renderOptions(p);
        const QString out = p.value(QStringLiteral("o"));
        const bool all = p.isSet(QStringLiteral("all"));
        // Without --all, -o is required and so is exactly one of --fabric and --file, since equal
        // isSet results mean both or neither. With --all, none of these is checked.
        if (!all
            && (out.isEmpty()
                || p.isSet(QStringLiteral("fabric")) == p.isSet(QStringLiteral("file")))) {
            ctx.err << "用法: qarna-cli render (--workspace DIR --fabric ID | --file F.fab) [选项] -o OUT\n";
            return kExitUsage;
        }
        // A fabric file needs no library, but is drawn with the workspace's settings too.
        std::unique_ptr<TApp> app = openWorkspace(ctx, !p.isSet(QStringLiteral("file")));
        applyPpiOption(p);
        if (all)
            return renderAll(ctx, p, options, *app);
        TFabricDesign design;
        if (p.isSet(QStringLiteral("fabric"))) {
            bool ok = false;
            const int id = p.value(QStringLiteral("fabric")).toInt(&ok);
            // A non-numeric id and an id not in the library give the same message.
            if (!ok || !design.LoadFromLibrary(app->Q, id))
                throw Exception(QStringLiteral("库中没有布样 %1").arg(p.value(QStringLiteral("fabric"))));
        } else {
            // Messages from reading the file go to stderr; the lambda captures ctx by reference,
            // and design does not outlive this call.
            design.View.Reporter = [&](const QString &m) { ctx.err << m << '\n'; };
            design.LoadDocument(LoadFabricDocument(p.value(QStringLiteral("file"))));
        }
        // The realistic picture reuses the chosen side. realisticPicture looks up yarn counts only
        // when app reports a connection, which a --file render did not ask to open.
        const QImage picture = p.isSet(QStringLiteral("realistic"))
            ? realisticPicture(design, realisticOptions(p, options.Side), options, app.get())
            : design.Render(options);
        savePicture(picture, out);
        // Reports the output path with the picture's width and height.
        ctx.out << QStringLiteral("%1 (%2×%3)\n").arg(out).arg(picture.width()).arg(picture.height());
        return kExitOk;
    } catch (const std::exception &e) {
        ctx.err << "错误: " << exceptionMessage(e) << '\n';
        return kExitFailure;
    }
}

int fabCommand(TCliContext &ctx, const QStringList &args)
{
    QCommandLineParser p;
    p.addOptions({{QStringLiteral("fabric"), QStringLiteral("布样编号"), QStringLiteral("ID")},
                  {QStringLiteral("o"), QStringLiteral("输出文件"), QStringLiteral("F.fab")}});
    if (!parse(p, QStringLiteral("fab"), args, ctx))
        return kExitUsage;
    const QStringList rest = p.positionalArguments();
    const QString verb = rest.value(0);
    try {
        // Export needs export as the only positional plus both --fabric and -o; any other shape
        // falls through to the usage text after the try.
        if (verb == QLatin1String("export") && rest.size() == 1 && p.isSet(QStringLiteral("fabric"))
            && p.isSet(QStringLiteral("o"))) {
            auto app = openWorkspace(ctx);
            bool ok = false;
            const int id = p.value(QStringLiteral("fabric")).toInt(&ok);
            TFabricDesign design;
            if (!ok || !design.LoadFromLibrary(app->Q, id))
                throw Exception(QStringLiteral("库中没有布样 %1").arg(p.value(QStringLiteral("fabric"))));
            writeFile(p.value(QStringLiteral("o")), WriteFabricDocument(design.ToDocument(app->Q)));
            ctx.out << p.value(QStringLiteral("o")) << '\n';
            return kExitOk;
        }
        if (verb == QLatin1String("import") && rest.size() >= 2) {
            // Every file is read before anything is stored; each is then stored in a
            // transaction of its own, its new id printed as soon as it is in the library.
            QList<TFabricDocument> documents;
            // Files come after the verb, and one that cannot be read throws before the workspace
            // is opened.
            for (const QString &file : rest.mid(1))
                documents << LoadFabricDocument(file);
            auto app = openWorkspace(ctx);
            for (const TFabricDocument &document : documents) {
                // Each new id is flushed at once, so ids stored before a later failure are already
                // printed.
                ctx.out << ImportFabricDocument(app->Connection1, app->Q, document) << '\n';
                ctx.out.flush();
            }
            return kExitOk;
        }
    } catch (const std::exception &e) {
        ctx.err << "错误: " << exceptionMessage(e) << '\n';
        return kExitFailure;
    }
    ctx.err << "用法: qarna-cli fab export --workspace W --fabric ID -o F.fab\n"
               "      qarna-cli fab import --workspace W F.fab [F2.fab ...]\n";
    return kExitUsage;
}

int sheetCommand(TCliContext &ctx, const QStringList &args)
{
    QCommandLineParser p;
    p.addOptions({{QStringLiteral("fabric"), QStringLiteral("布样编号"), QStringLiteral("ID")},
                  {QStringLiteral("o"), QStringLiteral("输出文件"), QStringLiteral("OUT.pdf")}});
    if (!parse(p, QStringLiteral("sheet"), args, ctx))
        return kExitUsage;
    if (!p.isSet(QStringLiteral("fabric")) || !p.isSet(QStringLiteral("o"))
        || !p.positionalArguments().isEmpty()) {
        ctx.err << "用法: qarna-cli sheet --workspace W --fabric ID -o OUT.pdf\n";
        return kExitUsage;
    }
    try {
        bool ok = false;
        // The id is parsed before the workspace is opened, so a non-numeric id fails without
        // touching the workspace.
        const int id = p.value(QStringLiteral("fabric")).toInt(&ok);
        if (!ok)
            throw Exception(QStringLiteral("库中没有布样 %1").arg(p.value(QStringLiteral("fabric"))));
        auto app = openWorkspace(ctx);
        const TProcessSheet sheet = LoadProcessSheet(app->Q, id);
        const QString out = p.value(QStringLiteral("o"));
        // The sheet's lines are echoed only after the PDF call, each passed through terminalText.
        WriteProcessSheetPdf(sheet, out);
        ctx.out << out << '\n';
        for (const QString &line : sheet.Lines())
            ctx.out << terminalText(line) << '\n';
        return kExitOk;
    } catch (const std::exception &e) {
        ctx.err << "错误: " << exceptionMessage(e) << '\n';
        return kExitFailure;
    }
}

int printCommand(TCliContext &ctx, const QStringList &args)
{
    QCommandLineParser p;
    p.addOptions({{QStringLiteral("fabric"), QStringLiteral("布样编号"), QStringLiteral("ID")},
                  {QStringLiteral("o"), QStringLiteral("输出文件"), QStringLiteral("F.pdf")},
                  {QStringLiteral("scale"), QStringLiteral("比例尺 100:n"), QStringLiteral("N")},
                  {QStringLiteral("left"), QStringLiteral("左边距 cm"), QStringLiteral("CM")},
                  {QStringLiteral("top"), QStringLiteral("上边距 cm"), QStringLiteral("CM")},
                  {QStringLiteral("width"), QStringLiteral("打印宽度 cm"), QStringLiteral("CM")},
                  {QStringLiteral("height"), QStringLiteral("打印高度 cm"), QStringLiteral("CM")},
                  {QStringLiteral("centred"), QStringLiteral("居中")},
                  {QStringLiteral("caption"), QStringLiteral("织物下面打印布样说明（名称、密度、组织、排列、颜色）")},
                  {QStringLiteral("weave"), QStringLiteral("组织编号"), QStringLiteral("ID")}});
    if (!parse(p, QStringLiteral("print"), args, ctx))
        return kExitUsage;
    const QStringList what = p.positionalArguments();
    // The positional names the kind of print and must be paired with its id option: "print fabric"
    // needs --fabric and "print weave" needs --weave.
    const bool fabric = what == QStringList {QStringLiteral("fabric")} && p.isSet(QStringLiteral("fabric"));
    const bool weave = what == QStringList {QStringLiteral("weave")} && p.isSet(QStringLiteral("weave"));
    if ((!fabric && !weave) || !p.isSet(QStringLiteral("o"))) {
        ctx.err << "用法: qarna-cli print fabric --workspace W --fabric ID [--scale N] [--left CM --top CM] "
                   "[--width CM --height CM] [--centred] [--caption] -o F.pdf\n"
                   "      qarna-cli print weave --workspace W --weave ID -o F.pdf\n";
        return kExitUsage;
    }
    if (weave) {
        try {
            auto app = openWorkspace(ctx);
            bool ok = false;
            const int id = p.value(QStringLiteral("weave")).toInt(&ok);
            TWeaveDatas weaves;
            // LoadLoomDraft fills the Weave, ChuanKou, ChuanZong and WenBan parts of weaves; the
            // PDF caption comes from the loaded weave.
            if (!ok || !LoadLoomDraft(id, app->Q, weaves.Weave, weaves.ChuanKou, weaves.ChuanZong, weaves.WenBan))
                throw Exception(QStringLiteral("库中没有组织 %1").arg(p.value(QStringLiteral("weave"))));
            WriteDraftPdf(weaves, weaves.Weave.WeaveCaption, p.value(QStringLiteral("o")));
            ctx.out << p.value(QStringLiteral("o")) << '\n';
            return kExitOk;
        } catch (const std::exception &e) {
            ctx.err << "错误: " << exceptionMessage(e) << '\n';
            return kExitFailure;
        }
    }
    try {
        auto app = openWorkspace(ctx);
        TPageSettings settings;
        // Margins and size start from the workspace's print settings. Scale has no workspace value
        // here and keeps its TPageSettings default unless --scale is given.
        settings.Left = float(app->PrintLeft);
        settings.Top = float(app->PrintTop);
        settings.Width = float(app->PrintWidth);
        settings.Height = float(app->PrintHeight);
        // An unset option leaves the value as it is; a given one must parse as a number, with no
        // range check here.
        const auto number = [&](const char *name, float &value) {
            if (!p.isSet(QLatin1String(name)))
                return;
            bool ok = false;
            value = p.value(QLatin1String(name)).toFloat(&ok);
            if (!ok)
                throw Exception(QStringLiteral("--%1 应为数字").arg(QLatin1String(name)));
        };
        number("left", settings.Left);
        number("top", settings.Top);
        number("width", settings.Width);
        number("height", settings.Height);
        number("scale", settings.Scale);
        settings.Centred = p.isSet(QStringLiteral("centred"));
        settings.Caption = p.isSet(QStringLiteral("caption"));
        bool ok = false;
        const int id = p.value(QStringLiteral("fabric")).toInt(&ok);
        TFabricDesign design;
        if (!ok || !design.LoadFromLibrary(app->Q, id))
            throw Exception(QStringLiteral("库中没有布样 %1").arg(p.value(QStringLiteral("fabric"))));
        WriteFabricPdf(design, settings, p.value(QStringLiteral("o")));
        ctx.out << p.value(QStringLiteral("o")) << '\n';
        return kExitOk;
    } catch (const std::exception &e) {
        ctx.err << "错误: " << exceptionMessage(e) << '\n';
        return kExitFailure;
    }
}

} // namespace

QList<TCliCommand> fabricCommands()
{
    // Each entry gives the command name that main matches against the first argument, then the
    // usage line, the summary and the handler.
    return {{QStringLiteral("render"),
             QStringLiteral("render (--fabric ID | --file F.fab | --all --out-dir D) [选项] -o OUT"),
             QStringLiteral("渲染织物模拟图 (--side face|back --single-repeat --true-size --ppi X,Y "
                            "--size WxH --weft-cover N --repeat-only; --realistic --zoom Z "
                            "--background RRGGBB --twist A=S,... --tex A=14.8,...)"),
             renderCommand},
            {QStringLiteral("fab"), QStringLiteral("fab (export --fabric ID -o F.fab | import F.fab...)"),
             QStringLiteral("布样文件导出、导入"), fabCommand},
            {QStringLiteral("sheet"), QStringLiteral("sheet --fabric ID -o OUT.pdf"),
             QStringLiteral("上机工艺单(PDF)"), sheetCommand},
            {QStringLiteral("print"),
             QStringLiteral("print (fabric --fabric ID [--scale N --left CM --top CM --width CM --height CM --centred] | weave --weave ID) -o F.pdf"),
             QStringLiteral("打印成 PDF(A4,600dpi):布样按真实尺寸,组织为上机图"), printCommand}};
}

} // namespace qarna::cli
