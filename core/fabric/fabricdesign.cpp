#include "core/fabric/fabricdesign.h"

#include "core/app/exception.h"
#include "core/fabric/fabricstore.h"
#include "core/weave/loomdraft.h"

#include <QBuffer>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace qarna {

TFabricDesign::TFabricDesign()
{
    View.Weave = &Weaves.Weave;
}

bool TFabricDesign::LoadFromLibrary(QSqlQuery &query, int texId)
{
    View.Query = &query;
    if (!View.LoadFromDb(texId, query))
        return false;
    LoadLoomDraft(View.Tex.WeaveId, query, Weaves.Weave, Weaves.ChuanKou, Weaves.ChuanZong,
                  Weaves.WenBan);
    m_documentYarns.clear();
    return true;
}

void TFabricDesign::LoadDocument(const TFabricDocument &document)
{
    View.Tex = document.Record;
    View.WeftCover = document.WeftCover;
    Weaves.Weave = document.Weave.Weave;
    Weaves.WenBan = document.Weave.WenBan;
    Weaves.ChuanZong = document.Weave.ChuanZong;
    Weaves.ChuanKou = document.Weave.ChuanKou;
    View.TexYarns = TTexYarns();
    m_documentYarns = document.Yarns;
    View.InitParameter();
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
    d.Record.WeaveId = SaveLoomDraft(query, weave, d.Weave.ChuanKou, d.Weave.ChuanZong,
                                     d.Weave.WenBan, true);

    TTexYarns yarns;
    for (TFabricFileYarn &y : d.Yarns) {
        y.Image.WeaveCaption = QStringLiteral("纱线图");
        y.Image.WeaveKind = 0;
        const int imageId = y.Image.SaveAsNew(query);
        if (imageId <= 0)
            throw Exception(QStringLiteral("EDatabaseError"),
                            QStringLiteral("保存纱线图出错: %1").arg(y.Yarn.YarnName));
        y.Yarn.WeaveId = imageId;
        const int yarnId = y.Yarn.SaveAsNew(query);
        if (yarnId <= 0)
            throw Exception(QStringLiteral("EDatabaseError"),
                            QStringLiteral("保存纱线出错: %1").arg(y.Yarn.YarnName));
        yarns.SetYarn(y.Position, yarnId);
    }

    TFabricDesign design;
    design.LoadDocument(d);
    design.View.Query = &query;
    design.View.TexYarns = yarns;
    design.View.LoadYarns(query);
    d.Record.TexId = -1;
    d.Record.YarnWidths = design.View.Tex.YarnWidths;
    return SaveFabric(db, d.Record, yarns, design.SamplePicture());
}

} // namespace qarna
