/*
 * Runs the tryon command, which dresses a garment model in a fabric picture and saves the result
 * as an image. parseOptions turns the arguments into a TTryOnOptions and returns an error text
 * instead of throwing. tryOnCommand then checks the scale, finds the fabric file (a path, or a
 * swatch number looked up in the workspace library) and loads the garment model. It applies the
 * offsets file, the rotations and the optional check matching to the model, then hands everything
 * to a TMakeModule that renders into its Output picture. The model and the engine point at each
 * other, and both live on tryOnCommand's stack, so those pointers are valid only during that call.
 */
#include "cli/clicommand.h"

#include "core/app/app.h"
#include "core/app/exception.h"
#include "core/fabric/imagelab.h"
#include "core/tryon/garmentmodels.h"
#include "core/tryon/makemodule.h"
#include "core/tryon/patternmatch.h"
#include "core/tryon/showdesign.h"
#include "core/tryon/tryonlibrary.h"

#include <QDir>
#include <QImageReader>

namespace qarna::cli {

namespace {

// Printed after every parse error, below the message that names the problem.
const char *const kUsage
    = "用法: qarna-cli tryon (--fabric-image IMG | --swatch ID) [--model ID] [--scale 3.5] [--brightness 100]\n"
      "       [--quick] [--no-clearly] [--region N] [--offsets FILE] [--rotate REGION=DEG ...] [--match]\n"
      "       -o OUT.png\n";

// Defaults stand for options that were not given. A swatch of 0 means no --swatch. The scale stays
// text so that tryOnCommand can report a bad number with its own message. Rotations keep
// command-line order.
struct TTryOnOptions
{
    QString fabricImage;
    int swatch = 0;
    int model = 1;
    QString scaleText = QStringLiteral("3.5");
    int brightness = 100;
    bool quick = false;
    bool clearly = true;
    bool match = false;
    int region = 0;
    QString offsets;
    QList<QPair<int, int>> rotations;
    QString output;
};

// Parses the arguments; an empty text means success, else it says what is wrong.
QString parseOptions(const QStringList &args, TTryOnOptions &o)
{
    // QString::toInt yields 0 on failure, so value is overwritten even when false is returned.
    // Callers must reject the option on false rather than keep the old value.
    const auto intValue = [](const QString &text, int &value) {
        bool ok = false;
        value = text.toInt(&ok);
        return ok;
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // The next argument is read ahead for every option. The three flag options below ignore it
        // and do not consume it.
        const bool hasValue = i + 1 < args.size();
        const QString value = hasValue ? args[i + 1] : QString();
        if (arg == QLatin1String("--quick")) {
            o.quick = true;
            continue;
        }
        if (arg == QLatin1String("--no-clearly")) {
            o.clearly = false;
            continue;
        }
        if (arg == QLatin1String("--match")) {
            o.match = true;
            continue;
        }
        // Every remaining option needs a value. An unknown option given last on the line is
        // reported here, with the message that covers both cases.
        if (!hasValue)
            return QStringLiteral("未知参数或缺少取值: %1").arg(arg);
        // The value is consumed before the option is known. An unknown option followed by
        // something is therefore reported by the final else, and its value is skipped.
        ++i;
        if (arg == QLatin1String("--fabric-image")) {
            o.fabricImage = value;
        } else if (arg == QLatin1String("--swatch")) {
            if (!intValue(value, o.swatch) || o.swatch < 1)
                return QStringLiteral("面料编号必须是正整数: %1").arg(value);
        } else if (arg == QLatin1String("--model")) {
            if (!intValue(value, o.model) || o.model < 1)
                return QStringLiteral("模特编号必须是正整数: %1").arg(value);
        } else if (arg == QLatin1String("--scale")) {
            o.scaleText = value;
        } else if (arg == QLatin1String("--brightness")) {
            if (!intValue(value, o.brightness) || o.brightness < 20 || o.brightness > 100)
                return QStringLiteral("亮度必须是 20 到 100 的整数: %1").arg(value);
        } else if (arg == QLatin1String("--region")) {
            if (!intValue(value, o.region) || o.region < 1)
                return QStringLiteral("部位编号必须是正整数: %1").arg(value);
        } else if (arg == QLatin1String("--offsets")) {
            o.offsets = value;
        } else if (arg == QLatin1String("--rotate")) {
            // "--rotate 3=-45" gives region 3 and -45 degrees. "3=90=1" splits into three parts,
            // and "=90" fails toInt, so both are rejected.
            const QStringList parts = value.split(QLatin1Char('='));
            int region = 0;
            int degrees = 0;
            if (parts.size() != 2 || !intValue(parts[0], region) || region < 1
                || !intValue(parts[1], degrees))
                return QStringLiteral("旋转参数应为 部位=角度: %1").arg(value);
            o.rotations.append({region, degrees});
        } else if (arg == QLatin1String("-o") || arg == QLatin1String("--output")) {
            o.output = value;
        } else {
            return QStringLiteral("未知参数: %1").arg(arg);
        }
    }
    // Exactly one fabric source is required. With neither, both sides are true; with both, both
    // are false; either way the equality holds and an error is returned. A swatch below 1 was
    // already rejected, so 0 reliably means absent.
    if (o.fabricImage.isEmpty() == (o.swatch == 0))
        return QStringLiteral("请给出 --fabric-image 或 --swatch 其中之一");
    if (o.output.isEmpty())
        return QStringLiteral("请用 -o 给出输出图片");
    return {};
}

QImage loadPicture(const QString &path, const QString &what)
{
    return TImageLab::ReadPicture(path, what);
}

int tryOnCommand(TCliContext &ctx, const QStringList &args)
{
    TTryOnOptions o;
    if (const QString problem = parseOptions(args, o); !problem.isEmpty()) {
        ctx.err << "错误: " << problem << '\n' << kUsage;
        return kExitUsage;
    }
    // QString::toFloat reads the C locale only, so "3.5" parses while "3,5" fails here.
    bool scaleOk = false;
    const float scale = o.scaleText.toFloat(&scaleOk);
    if (!scaleOk) {
        ctx.err << "放缩倍数输入有误！\n";
        return kExitUsage;
    }
    try {
        TApp app(ctx.workspace);
        app.LoadSettings();
        QString fabricFile = o.fabricImage;
        // For a swatch, the library is open only for this lookup and is closed again before any
        // rendering starts.
        if (o.swatch > 0) {
            app.OpenDb();
            fabricFile = fabricPictureFile(app.Connection1, app.AppPath, o.swatch);
            app.CloseDb();
            if (fabricFile.isEmpty()) {
                ctx.err << "错误: 面料库中没有编号为 " << o.swatch << " 的面料\n";
                return kExitFailure;
            }
        }

        TShowDesign model;
        const TGarmentModel garment = LoadGarmentModel(app.AppPath, o.model, model);
        if (!o.offsets.isEmpty())
            model.LoadRegionOffsets(o.offsets);
        for (const auto &[region, degrees] : o.rotations) {
            // Only the upper bound is checked here; parseOptions already required region >= 1.
            // Rotations apply in order, so a region given twice keeps its last value.
            if (region > model.RegionCount) {
                ctx.err << "错误: 没有第 " << region << " 个部位 (共 " << model.RegionCount
                        << " 个)\n";
                return kExitUsage;
            }
            model.Region(region).LayerColors = degrees;
        }
        // A region of 0, the default when --region is absent, passes this check.
        if (o.region > model.RegionCount) {
            ctx.err << "错误: 没有第 " << o.region << " 个部位 (共 " << model.RegionCount
                    << " 个)\n";
            return kExitUsage;
        }
        model.QuickMode = o.quick;
        model.ClearlyMode = o.clearly;
        const QImage fabric = loadPicture(fabricFile, QStringLiteral("面料图片"));
        // 对格 after the offsets file and the rotations, as the workbench matches what it shows.
        if (o.match) {
            // The texture repeat comes from the fabric picture's pixel size and the scale, so a
            // different --scale matches the checks at different seams.
            const auto seams = MatchChecks(model, garment.Mask, TextureRepeat(fabric.size(), scale));
            ctx.out << "已对格: " << seams.size() << " 条接缝\n";
        }

        TMakeModule engine;
        engine.Scale = scale;
        engine.Brightness = o.brightness;
        engine.OnlyRegion = o.region;
        engine.AppPath = app.AppPath;
        engine.Photo = garment.Photo;
        engine.Mask = garment.Mask;
        // The render starts from the model photo, so regions that are not dressed keep the photo's
        // pixels.
        engine.Output = engine.Photo;
        engine.Fabric = fabric;
        engine.Model = &model;
        // Back pointer from the model to the engine. Both are locals, so it must not outlive this
        // call.
        model.Engine = &engine;
        int done = 0;
        // Steps accumulate and are capped at 100. Steps of 40, 40 and 40 print 40%, 80% and then
        // 100%, not 120%. Flushing lets a caller watching the stream see each line at once.
        engine.OnProgress = [&](int step) {
            done = std::min(100, done + step);
            ctx.out << "着装进度: " << done << "%\n";
            ctx.out.flush();
        };
        engine.OnRegionRefused = [&](const QString &why) { ctx.err << "未着装: " << why << '\n'; };
        engine.Render();
        // If the engine's steps add up to less than 100, the closing 100% line is still printed,
        // so output always ends at 100%.
        if (done < 100)
            ctx.out << "着装进度: 100%\n";
        // QImage::save picks the format from the file suffix. An unknown suffix or an unwritable
        // path fails here.
        if (!engine.Output.save(o.output)) {
            ctx.err << "错误: 无法保存图片 " << QDir::toNativeSeparators(o.output) << '\n';
            return kExitFailure;
        }
        ctx.out << "着装图片已保存: " << o.output << '\n';
        return kExitOk;
    } catch (const std::exception &e) {
        ctx.err << "错误: " << exceptionMessage(e) << '\n';
        return kExitFailure;
    }
}

} // namespace

// Each entry is the command name, its synopsis, its description and its handler.
QList<TCliCommand> tryonCommands()
{
    return {{QStringLiteral("tryon"),
             QStringLiteral("tryon (--fabric-image IMG | --swatch ID) [--model ID] ... -o OUT.png"),
             QStringLiteral("把面料穿到模特上 (默认模特 1), 保存着装图片"), tryOnCommand}};
}

} // namespace qarna::cli
