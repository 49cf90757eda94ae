/*
 * Runs the yarn command and its list, render, export and import subcommands over the workspace
 * yarn library. QCommandLineParser handles the options, and the positional words choose the
 * subcommand. The helpers report bad input or a library that cannot be opened by throwing
 * Exception. yarnCommand catches every std::exception and turns it into a printed error with the
 * failure exit, so the subcommands do not check return codes along the way. Arguments are always
 * checked before the library is opened.
 */
#include "cli/clicommand.h"

#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/yarn/yarnfile.h"
#include "core/yarn/yarnimage.h"
#include "core/yarn/yarnshow.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QPainter>
#include <QSqlQuery>

#include <memory>

namespace qarna::cli {

namespace {

// Unlike the weave commands, this helper throws when the library cannot be opened. The TApp is
// returned on the heap, so it is never moved after construction.
std::unique_ptr<TApp> openLibrary(TCliContext &ctx)
{
    auto app = std::make_unique<TApp>(ctx.workspace);
    app->LoadSettings();
    app->OpenDb();
    if (!app->IsConnected())
        throw Exception(QStringLiteral("无法打开纱线库: %1").arg(app->DbError));
    if (!app->ReadOnlyReason.isEmpty())
        ctx.err << "警告: " << app->ReadOnlyReason << '\n';
    return app;
}

// Accepts 1 to max inclusive. With max 16, "0", "17" and "x" all throw, naming the option.
int positiveInt(const QString &text, const QString &option, int max)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 1 || value > max)
        throw Exception(QStringLiteral("%1 应为 1 到 %2 的整数").arg(option).arg(max));
    return value;
}

// The pick's picture on top and the end's picture beside it, as the fabric view uses them.
QImage stripsPicture(const TYarnImage &yarn)
{
    const QImage weft = TYarnShow::Horizontal(yarn);
    const QImage warp = TYarnShow::Vertical(yarn);
    const int gap = 8;
    QImage picture(weft.width() + gap + warp.width(), std::max(weft.height(), warp.height()),
                   QImage::Format_RGB888);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, weft);
    painter.drawImage(weft.width() + gap, 0, warp);
    return picture;
}

int yarnList(TCliContext &ctx)
{
    auto app = openLibrary(ctx);
    // All rows are collected before any yarn is loaded, because LoadYarn reuses app->Q and would
    // otherwise end the listing query.
    execBound(app->Q,
              QStringLiteral("select YarnId, YarnName, UPRow, DownRow, WeaveId from YarnData "
                             "where state = 1 order by YarnId"),
              {});
    QList<QStringList> rows;
    while (app->Q.next())
        rows << QStringList {app->Q.value(0).toString(), terminalText(app->Q.value(1).toString()),
                             app->Q.value(2).toString(), app->Q.value(3).toString()};
    app->Q.finish();
    // Five columns are printed: four from the query, plus the row count of the loaded yarn
    // picture.
    ctx.out << "编号\t名称\t上绒毛\t下绒毛\t行数\n";
    for (const QStringList &row : rows) {
        TYarnImage yarn;
        // A yarn that cannot be loaded still gets a line, with "?" as its row count.
        const QString lines = yarn.LoadYarn(app->Q, row[0].toInt()) ? QString::number(yarn.Rows())
                                                                    : QStringLiteral("?");
        ctx.out << row.join(u'\t') << '\t' << lines << '\n';
    }
    return kExitOk;
}

int yarnRender(TCliContext &ctx, const QCommandLineParser &p)
{
    const QString out = p.value(QStringLiteral("o"));
    if (!p.isSet(QStringLiteral("yarn")) || out.isEmpty()) {
        ctx.err << "用法: qarna-cli yarn render --workspace W --yarn ID [--fabric-strips] "
                   "[--scale N] -o OUT.png\n";
        return kExitUsage;
    }
    bool ok = false;
    const int id = p.value(QStringLiteral("yarn")).toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("--yarn 应为纱线编号"));
    // The scale option defaults to "1", so omitting --scale passes this check.
    const int scale = positiveInt(p.value(QStringLiteral("scale")), QStringLiteral("--scale"), 16);
    // The suffix is checked before the library is opened, so a wrong file name costs no database
    // work.
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("bmp"))
        throw Exception(QStringLiteral("图片格式只能是 .png 或 .bmp: %1").arg(out));

    auto app = openLibrary(ctx);
    TYarnImage yarn;
    if (!yarn.LoadYarn(app->Q, id))
        throw Exception(QStringLiteral("纱线 %1 不存在或无法读取").arg(id));
    if (yarn.Rows() <= 0)
        throw Exception(QStringLiteral("纱线 %1 没有纱线图(行数为 0)").arg(id));
    QImage picture = p.isSet(QStringLiteral("fabric-strips")) ? stripsPicture(yarn)
                                                              : TYarnShow::Horizontal(yarn);
    // Fast transformation keeps each yarn cell a solid block. With a scale of 4, a 100x20 picture
    // becomes 400x80.
    if (scale > 1)
        picture
            = picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!picture.save(out))
        throw Exception(QStringLiteral("无法保存图片 %1").arg(out));
    ctx.out << "纱线 " << id << " " << terminalText(yarn.YarnRecord.YarnName) << ": " << yarn.Rows()
            << " 行 (上绒毛 " << yarn.UpRow << ", 下绒毛 " << yarn.DownRow << ") -> " << out
            << '\n';
    return kExitOk;
}

int yarnExport(TCliContext &ctx, const QCommandLineParser &p)
{
    const QString out = p.value(QStringLiteral("o"));
    if (!p.isSet(QStringLiteral("yarn")) || out.isEmpty()) {
        ctx.err << "用法: qarna-cli yarn export --workspace W --yarn ID -o OUT.yarn\n";
        return kExitUsage;
    }
    bool ok = false;
    const int id = p.value(QStringLiteral("yarn")).toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("--yarn 应为纱线编号"));
    auto app = openLibrary(ctx);
    TYarnImage yarn;
    if (!yarn.LoadYarn(app->Q, id))
        throw Exception(QStringLiteral("纱线 %1 不存在或无法读取").arg(id));
    SaveYarnFile(out, yarn, yarn.YarnRecord.YarnName);
    ctx.out << "纱线 " << id << " " << terminalText(yarn.YarnRecord.YarnName) << ": "
            << yarn.Rows() << " 行 -> " << out << '\n';
    return kExitOk;
}

int yarnImport(TCliContext &ctx, const QCommandLineParser &p, const QString &path)
{
    // The file is read whole and checked before the library is touched.
    TYarnImage yarn = LoadYarnFile(path);
    const QString name = p.isSet(QStringLiteral("name")) ? p.value(QStringLiteral("name"))
                                                         : yarn.YarnRecord.YarnName;
    auto app = openLibrary(ctx);
    QString why;
    // The callback keeps only the last message, which is shown if the save returns an id of 0 or
    // less.
    const int id = yarn.SaveYarn(app->Q, name, true, [&why](const QString &m) { why = m; });
    if (id <= 0)
        throw Exception(QStringLiteral("无法保存纱线 %1: %2").arg(name, why));
    ctx.out << "纱线 " << id << " " << terminalText(name) << ": " << yarn.Rows() << " 行 <- "
            << path << '\n';
    return kExitOk;
}

int yarnCommand(TCliContext &ctx, const QStringList &args)
{
    QCommandLineParser p;
    p.addOptions({{QStringLiteral("yarn"), QStringLiteral("纱线编号"), QStringLiteral("ID")},
                  {QStringLiteral("fabric-strips"), QStringLiteral("输出布面使用的经纬纱条")},
                  {QStringLiteral("scale"), QStringLiteral("放大倍数"), QStringLiteral("N"),
                   QStringLiteral("1")},
                  {QStringLiteral("o"), QStringLiteral("输出文件"), QStringLiteral("OUT")},
                  {QStringLiteral("name"), QStringLiteral("导入后的纱线名称"), QStringLiteral("NAME")}});
    // QCommandLineParser treats the first element as the program name, so "yarn" is put in front
    // of the arguments.
    if (!p.parse(QStringList {QStringLiteral("yarn")} + args)) {
        ctx.err << "错误: " << p.errorText() << '\n';
        return kExitUsage;
    }
    const QStringList positional = p.positionalArguments();
    try {
        // The positional words must match exactly. "list extra", or "import" without a file, falls
        // through to the usage text.
        if (positional == QStringList {QStringLiteral("list")})
            return yarnList(ctx);
        if (positional == QStringList {QStringLiteral("render")})
            return yarnRender(ctx, p);
        if (positional == QStringList {QStringLiteral("export")})
            return yarnExport(ctx, p);
        if (positional.size() == 2 && positional[0] == QLatin1String("import"))
            return yarnImport(ctx, p, positional[1]);
    } catch (const std::exception &e) {
        ctx.err << "错误: " << exceptionMessage(e) << '\n';
        return kExitFailure;
    }
    ctx.err << "用法: qarna-cli yarn list --workspace W\n"
               "      qarna-cli yarn render --workspace W --yarn ID [--fabric-strips] [--scale N] "
               "-o OUT.png\n"
               "      qarna-cli yarn export --workspace W --yarn ID -o OUT.yarn\n"
               "      qarna-cli yarn import --workspace W FILE.yarn [--name NAME]\n";
    return kExitUsage;
}

} // namespace

QList<TCliCommand> yarnCommands()
{
    return {{QStringLiteral("yarn"),
             QStringLiteral("yarn (list | render --yarn ID [--fabric-strips] -o OUT.png | export "
                            "--yarn ID -o OUT.yarn | import FILE.yarn [--name NAME])"),
             QStringLiteral("列出花式纱线;输出纱线图(每格一像素,--scale N 放大)或布面用的经纬纱条;"
                            "纱线导出为 .yarn 文件或从 .yarn 文件导入纱线库"),
             yarnCommand}};
}

} // namespace qarna::cli
