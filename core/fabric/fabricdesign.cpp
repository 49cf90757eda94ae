#include "core/fabric/fabricdesign.h"

#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/globals.h"
#include "core/app/interfacetexts.h"
#include "core/app/reporter.h"
#include "core/fabric/fabricstore.h"
#include "core/weave/loomdraft.h"
#include "core/weave/weavepreview.h"

#include <QBuffer>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace qarna {

TFabricDesign::TFabricDesign()
{
    View.Weave = &Weaves.Weave;
    View.Reed = &Weaves.ChuanKou;
}

bool TFabricDesign::LoadFromLibrary(QSqlQuery &query, int texId)
{
    // The weave is looked for first: a fabric whose weave is gone is refused before anything
    // of the design changes.
    TBasicTex record;
    if (!record.LoadFromDb(texId, query))
        return false;
    const int weaveId = record.WeaveIdEx >= 1 ? record.WeaveIdEx : record.WeaveId;
    TWeaveData probe;
    if (!LoadZuzhiFromDb(weaveId, query, probe))
        throw Exception(QStringLiteral("EFabricError"),
                        Tx(QStringLiteral("布样 %1 的组织 %2 不在组织库中，无法打开。"))
                            .arg(record.TexName)
                            .arg(weaveId));
    View.Query = &query;
    if (!View.LoadFromDb(texId, query))
        return false;
    View.WeftCover = View.Tex.WeftCover >= 0 ? View.Tex.WeftCover : Globals().DefaultWSXSD;
    // A fabric with its own weave matrix (WeaveIdEx) takes only that matrix; the drafting,
    // lifting plan and reed plan stay as they are.
    if (View.Tex.WeaveIdEx < 1)
        LoadLoomDraft(View.Tex.WeaveId, query, Weaves.Weave, Weaves.ChuanKou, Weaves.ChuanZong,
                      Weaves.WenBan);
    else
        LoadZuzhiFromDb(View.Tex.WeaveIdEx, query, Weaves.Weave);
    m_documentYarns.clear();
    return true;
}

void TFabricDesign::LoadDocument(const TFabricDocument &document)
{
    View.Tex = document.Record;
    View.Tex.WeftCover = document.WeftCover;
    View.WeftCover = document.WeftCover;
    Weaves.Weave = document.Weave.Weave;
    Weaves.WenBan = document.Weave.WenBan;
    Weaves.ChuanZong = document.Weave.ChuanZong;
    Weaves.ChuanKou = document.Weave.ChuanKou;
    View.TexYarns = TTexYarns();
    View.ClearFancyYarns();
    m_documentYarns = document.Yarns;
    View.InitParameter();
    if (m_documentYarns.empty())
        return;
    for (const TFabricFileYarn &yarn : m_documentYarns) {
        const std::optional<TFancyYarnImages> images = View.YarnImages
            ? View.YarnImages->MakeYarnImages(yarn.Yarn, yarn.Image)
            : std::nullopt;
        if (images)
            View.SetFancyYarn(yarn.Position, *images);
        else
            report(View.Reporter,
                   Tx(QStringLiteral("纱线 %1 的纱线图无法显示，按纱线颜色模拟。"))
                       .arg(yarn.Yarn.YarnName));
    }
    // The record takes the fancy yarns' thickness as their widths, as a library fabric does.
    View.Show2BasicTex();
    View.InitParameter();
}

namespace {

// Stores each fancy yarn with its picture as new library rows.
TTexYarns storeYarnsAsNew(QSqlQuery &query, std::vector<TFabricFileYarn> yarns)
{
    TTexYarns stored;
    for (TFabricFileYarn &y : yarns) {
        y.Image.WeaveCaption = QStringLiteral("纱线图");
        y.Image.WeaveKind = 0;
        const int imageId = y.Image.SaveAsNew(query);
        if (imageId <= 0)
            throw Exception(QStringLiteral("EDatabaseError"),
                            Tx(QStringLiteral("保存纱线图出错: %1")).arg(y.Yarn.YarnName));
        y.Yarn.WeaveId = imageId;
        const int yarnId = y.Yarn.SaveAsNew(query);
        if (yarnId <= 0)
            throw Exception(QStringLiteral("EDatabaseError"),
                            Tx(QStringLiteral("保存纱线出错: %1")).arg(y.Yarn.YarnName));
        stored.SetYarn(y.Position, yarnId);
    }
    return stored;
}

// The four texts and counts a Weaves row is written with; two loom drafts that give the same
// row are the same.
QStringList rowTexts(TWeaveData weave, const TWeaveData &reed, const TWeaveData &drafting,
                     const TWeaveData &lifting)
{
    return {QString::number(weave.WeaveX),
            QString::number(weave.WeaveY),
            QString::number(drafting.WeaveY),
            QString::number(lifting.WeaveX),
            weave.ToText(),
            drafting.TextOf(weave.WeaveX, drafting.WeaveY),
            lifting.TextOf(lifting.WeaveX, weave.WeaveY),
            reed.TextOf(weave.WeaveX, 2)};
}

} // namespace

TTexYarns TFabricDesign::StoreDocumentYarns(QSqlQuery &query) const
{
    TTexYarns yarns = storeYarnsAsNew(query, m_documentYarns);
    // Library yarns the design already had keep their places.
    for (int position = 0; position < kYarnCount; ++position)
        if (!yarns.HasPosition(position) && View.TexYarns.HasPosition(position))
            yarns.SetYarn(position, View.TexYarns.YarnAt(position));
    return yarns;
}

void TFabricDesign::AdoptLibraryYarns(const TTexYarns &yarns)
{
    View.TexYarns = yarns;
    m_documentYarns.clear();
}

bool StoreShownWeave(QSqlQuery &query, TWeaveDatas &weaves, TBasicTex &record)
{
    TWeaveData &weave = weaves.Weave;
    if (record.WeaveIdEx >= 1) {
        // Only the weave matrix of that row is shown; an unchanged one keeps the record as it is.
        TWeaveData stored;
        if (LoadZuzhiFromDb(record.WeaveIdEx, query, stored) && stored.WeaveX == weave.WeaveX
            && stored.WeaveY == weave.WeaveY
            && stored.TextOf(stored.WeaveX, stored.WeaveY)
                == weave.TextOf(weave.WeaveX, weave.WeaveY))
            return false;
    } else {
        // The rows the design came from: the weave's own, else the record's (a new design is
        // made from the basic weave without being that row).
        for (const int origin : {weave.Id, record.WeaveId}) {
            TWeaveDatas stored;
            if (origin > 0
                && LoadLoomDraft(origin, query, stored.Weave, stored.ChuanKou, stored.ChuanZong,
                                 stored.WenBan)
                && rowTexts(stored.Weave, stored.ChuanKou, stored.ChuanZong, stored.WenBan)
                    == rowTexts(weave, weaves.ChuanKou, weaves.ChuanZong, weaves.WenBan)) {
                record.WeaveId = origin;
                return false;
            }
        }
    }
    // A weave row of the library always has its preview picture.
    const QString preview = App ? SaveWeavePreview(App->AppPath, weave) : QString();
    record.WeaveId = SaveLoomDraft(query, weave, weaves.ChuanKou, weaves.ChuanZong, weaves.WenBan,
                                   true, preview);
    record.WeaveIdEx = -1;
    return true;
}

TFabricDocument TFabricDesign::ToDocument(QSqlQuery &query)
{
    TFabricDocument document;
    document.Record = View.Tex;
    document.Weave.Weave = Weaves.Weave;
    document.Weave.WenBan = Weaves.WenBan;
    document.Weave.ChuanZong = Weaves.ChuanZong;
    document.Weave.ChuanKou = Weaves.ChuanKou;
    document.WeftCover = View.WeftCover;
    document.Yarns = m_documentYarns;
    for (int position = 0; position < kYarnCount; ++position) {
        const int yarnId = View.TexYarns.YarnAt(position);
        TFabricFileYarn yarn;
        if (yarnId < 0 || !yarn.Yarn.Load(query, yarnId))
            continue;
        yarn.Position = position;
        yarn.Image.LoadFromWeaveData(query, yarn.Yarn.WeaveId);
        document.Yarns.push_back(std::move(yarn));
    }
    return document;
}

QImage TFabricDesign::Render(const TRenderOptions &options)
{
    if (options.WeftCover)
        View.WeftCover = *options.WeftCover;
    View.SingleRepeat = options.SingleRepeat;
    QImage picture;
    if (options.TrueSize)
        View.GetTrueSizeFabricImg(picture, options.Size, options.Side);
    else if (!View.GetFabricImg(picture, options.Size, options.Side))
        return {};
    return options.RepeatOnly ? View.RepeatImage : picture;
}

QByteArray TFabricDesign::SamplePicture()
{
    const bool single = View.SingleRepeat;
    View.SingleRepeat = false;
    QImage picture;
    const bool drawn = View.GetFabricImg(picture, {100, 100}, 0);
    View.SingleRepeat = single;
    if (!drawn || picture.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.copy(0, 0, 100, 100).save(&buffer, "JPG", 90);
    return bytes;
}

int ImportFabricDocument(QSqlDatabase &db, QSqlQuery &query, const TFabricDocument &document)
{
    TFabricDocument d = document;
    TWeaveData &weave = d.Weave.Weave;
    weave.Id = 0;
    d.Record.TexId = -1;
    // The file's order data belongs to the library it came from.
    d.Record.TechnicId = 0;

    // The whole document is checked before anything is written: it must draw. The fancy yarns
    // are drawn from the file's pictures, as they will be from their library rows.
    TFabricDesign design;
    // Why it cannot be drawn (an arrangement too long, a bracket not closed) is said to the
    // reporter; the refusal names it.
    QStringList said;
    design.View.Reporter = [&said](const QString &message) { said << message; };
    design.LoadDocument(d);
    const QByteArray sample = design.SamplePicture();
    if (sample.isEmpty())
        throw Exception(QStringLiteral("EFabricError"),
                        said.isEmpty() ? Tx(QStringLiteral("布样无法模拟(组织或纱线排列为空),未导入"))
                                       : Tx(QStringLiteral("布样无法模拟: %1 未导入")).arg(said.last()));
    d.Record.YarnWidths = design.View.Tex.YarnWidths;
    d.Record.WeftCover = d.WeftCover;

    // Every row of the import in one transaction: a refusal leaves the library as it was.
    int texId = -1;
    inTransaction(db, [&] {
        const QString preview = App ? SaveWeavePreview(App->AppPath, weave) : QString();
        d.Record.WeaveId = SaveLoomDraft(query, weave, d.Weave.ChuanKou, d.Weave.ChuanZong,
                                         d.Weave.WenBan, true, preview);
        if (d.Record.WeaveId <= 0)
            throw Exception(QStringLiteral("EDatabaseError"), Tx(QStringLiteral("保存组织出错")));
        TTexYarns yarns = storeYarnsAsNew(query, d.Yarns);
        texId = SaveFabric(db, d.Record, yarns, sample);
    });
    return texId;
}

} // namespace qarna
