/*
 * Provides the expand, compress, rle and wif commands. The first three each take one argument,
 * hand it to a TFabricCalculator and print the result on standard output. wif moves a weave draft
 * between the workspace library and a WIF file in either direction. Every wif subcommand opens the
 * library through openLibrary and reports failures through the usage and failure helpers, which
 * print a message and return the matching exit code.
 */
#include "cli/weavecommands.h"

#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/fabric/fabriccalculator.h"
#include "core/weave/loomdraft.h"
#include "core/weave/weavepreview.h"
#include "core/weave/wiffile.h"

#include <QFileInfo>

namespace qarna::cli {

namespace {

// Prints the synopsis to standard error and returns the usage exit code, so a handler can write
// "return usage(...)".
int usage(TCliContext &ctx, const QString &text)
{
    ctx.err << "用法: qarna-cli " << text << '\n';
    return kExitUsage;
}

int failure(TCliContext &ctx, const QString &message)
{
    ctx.err << "错误: " << message << '\n';
    return kExitFailure;
}

int expandCommand(TCliContext &ctx, const QStringList &args)
{
    // "--list" switches to list mode, which needs exactly two arguments. "expand --list" on its
    // own fails the size test and prints usage.
    const bool list = !args.isEmpty() && args[0] == QLatin1String("--list");
    if (args.size() != (list ? 2 : 1))
        return usage(ctx, QStringLiteral("expand EXPR | expand --list TEXT"));
    bool bracketError = false;
    // A bracket problem is reported and remembered, but expansion goes on. The expanded text is
    // still printed, and the exit code turns to failure at the end.
    const TReporter reporter = [&](const QString &message) {
        bracketError = true;
        ctx.err << message << '\n';
    };
    try {
        if (list) {
            // The list text is expanded with comma-separated items, and the result is joined with
            // commas again.
            ctx.out << ExpandList(args[1], QStringLiteral(","), reporter).join(u',') << '\n';
        } else {
            TFabricCalculator calculator;
            calculator.Reporter = reporter;
            calculator.SetExpression(args[0]);
            ctx.out << calculator.Expand() << '\n';
        }
    } catch (const Exception &e) {
        // Only Exception is caught here; other exception types leave this handler.
        return failure(ctx, e.message());
    }
    return bracketError ? kExitFailure : kExitOk;
}

int compressCommand(TCliContext &ctx, const QStringList &args)
{
    int style = 0;
    QStringList rest = args;
    // --style is recognised only as the first argument, in exactly three arguments, as in
    // "compress --style 2 LIST". In any other position it counts as an extra argument and prints
    // usage.
    if (rest.size() == 3 && rest[0] == QLatin1String("--style")) {
        bool ok = false;
        style = rest[1].toInt(&ok);
        if (!ok)
            return usage(ctx, QStringLiteral("compress [--style N] LIST"));
        rest = rest.mid(2);
    }
    if (rest.size() != 1)
        return usage(ctx, QStringLiteral("compress [--style N] LIST"));
    TFabricCalculator calculator;
    calculator.SetExpression(rest[0]);
    ctx.out << calculator.Compress(style) << '\n';
    return kExitOk;
}

int rleCommand(TCliContext &ctx, const QStringList &args)
{
    if (args.size() != 1)
        return usage(ctx, QStringLiteral("rle TEXT"));
    TFabricCalculator calculator;
    calculator.SetExpression(args[0]);
    ctx.out << calculator.RunLengthEncode() << '\n';
    return kExitOk;
}

// Opens the workspace's library for a wif command; false (with the message printed) when it
// cannot be opened.
bool openLibrary(TCliContext &ctx, TApp &app)
{
    app.LoadSettings();
    app.OpenDb();
    // A damaged library is opened read-only. That still counts as open, so the reason is shown as
    // a warning and the command goes on.
    if (!app.ReadOnlyReason.isEmpty())
        ctx.err << "警告: " << app.ReadOnlyReason << '\n';
    if (app.IsConnected())
        return true;
    // The return value of failure is dropped here; the caller maps false to the failure exit.
    failure(ctx, QStringLiteral("无法打开工作区 %1 的数据库: %2").arg(ctx.workspace, app.DbError));
    return false;
}

int wifExport(TCliContext &ctx, const QStringList &args)
{
    const QString usageText = QStringLiteral("wif export --workspace W --weave ID -o FILE");
    QString output;
    int id = 0;
    bool haveId = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // haveId follows the result of toInt, so "--weave abc" leaves it false and prints usage. A
        // later --weave replaces an earlier one.
        if (args[i] == QLatin1String("--weave") && i + 1 < args.size())
            id = args[++i].toInt(&haveId);
        else if (args[i] == QLatin1String("-o") && i + 1 < args.size())
            output = args[++i];
        else
            return usage(ctx, usageText);
    }
    if (!haveId || output.isEmpty())
        return usage(ctx, usageText);
    TApp app(ctx.workspace);
    if (!openLibrary(ctx, app))
        return kExitFailure;
    TWeaveDatas weave;
    // Fills the draft and its three companion parts in place; false means no weave has that id.
    if (!LoadLoomDraft(id, app.Q, weave.Weave, weave.ChuanKou, weave.ChuanZong, weave.WenBan))
        return failure(ctx, QStringLiteral("组织库中没有编号为 %1 的组织").arg(id));
    SaveWifFile(output, weave);
    ctx.out << "已导出组织 " << id << ": " << output << '\n';
    return kExitOk;
}

int wifImport(TCliContext &ctx, const QStringList &args)
{
    // Exactly one argument is accepted, and one starting with '-' is taken for a mistyped option
    // rather than a file name.
    if (args.size() != 1 || args[0].startsWith(u'-'))
        return usage(ctx, QStringLiteral("wif import --workspace W FILE"));
    TWeaveDatas weave;
    QStringList notes;
    // Notes from the reader are printed as warnings, and the import goes on with whatever was
    // read.
    LoadWifFile(args[0], weave, &notes);
    for (const QString &note : notes)
        ctx.err << note << '\n';
    // A blank caption takes the file name without its last suffix, so "dir/plain.twill.wif"
    // becomes "plain.twill".
    if (weave.Weave.WeaveCaption.trimmed().isEmpty())
        weave.Weave.WeaveCaption = QFileInfo(args[0]).completeBaseName();
    TApp app(ctx.workspace);
    if (!openLibrary(ctx, app))
        return kExitFailure;
    // Imported weaves join the first library set, where the weave library shows them.
    execBound(app.Q, QStringLiteral("select id from KuSet order by id limit 1"));
    // With no KuSet rows, YuekuId keeps the value read from the file.
    if (app.Q.next())
        weave.Weave.YuekuId = app.Q.value(0).toString();
    // The query is released before SaveLoomDraft reuses app.Q.
    app.Q.finish();
    // The preview picture is written first, and its path is passed into the saved draft.
    const QString picture = SaveWeavePreview(app.AppPath, weave.Weave);
    EnsureNoPicture(app.AppPath);
    const int id = SaveLoomDraft(app.Q, weave.Weave, weave.ChuanKou, weave.ChuanZong, weave.WenBan,
                                 true, picture);
    // Only the new id is printed, so a script can capture it directly.
    ctx.out << id << '\n';
    return kExitOk;
}

int wifCommand(TCliContext &ctx, const QStringList &args)
{
    try {
        if (!args.isEmpty() && args[0] == QLatin1String("export"))
            return wifExport(ctx, args.mid(1));
        if (!args.isEmpty() && args[0] == QLatin1String("import"))
            return wifImport(ctx, args.mid(1));
    } catch (const Exception &e) {
        // Exceptions from either subcommand end here as a failure exit. An unknown or missing
        // subcommand falls through to the usage text.
        return failure(ctx, e.message());
    }
    return usage(ctx,
                 QStringLiteral("wif export --workspace W --weave ID -o FILE | wif import "
                                "--workspace W FILE"));
}

} // namespace

QList<TCliCommand> weaveCommands()
{
    return {
        {QStringLiteral("expand"), QStringLiteral("expand EXPR | expand --list TEXT"),
         QStringLiteral("展开纱线排列(每根一个字母)或数字列表(逗号分隔)"), expandCommand},
        {QStringLiteral("compress"), QStringLiteral("compress [--style N] LIST"),
         QStringLiteral("把数字列表压缩成括号写法"), compressCommand},
        {QStringLiteral("rle"), QStringLiteral("rle TEXT"),
         QStringLiteral("把逐根字母写成 根数+字母 的排列"), rleCommand},
        {QStringLiteral("wif"), QStringLiteral("wif export|import ..."),
         QStringLiteral("导出组织为 WIF 文件,或导入 WIF 文件到组织库(输出新编号)"), wifCommand},
    };
}

} // namespace qarna::cli
