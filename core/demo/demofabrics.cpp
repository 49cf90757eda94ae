/*
 * Builds the sample fabrics of a new workspace and stores each in the library. demoFabrics holds
 * seven fabrics as plain data, and seedDemoFabrics turns each one into a TFabricDesign.
 * weaveFromRows makes the weave grid, and demoLibraryWeave finds or saves the library weave for
 * it. The colour orders and yarns are then filled in, seedDemoOrder stores an order row, and
 * SaveFabric stores the fabric with its sample picture.
 */
#include "core/demo/demofabrics.h"

#include "core/app/app.h"
#include "core/app/database.h"
#include "core/demo/demoweaves.h"
#include "core/fabric/fabricdesign.h"
#include "core/fabric/fabricstore.h"
#include "core/fabric/technic.h"
#include "core/weave/loomdraft.h"
#include "core/weave/weavepreview.h"

#include <QDate>
#include <QSqlQuery>

namespace qarna {

namespace {

// One demo fabric as written in the table; single-layer fabrics (layerKind 0) keep the empty face
// and back orders, while double cloths set them.
struct DemoFabric
{
    const char16_t *name;
    const char16_t *weaveCaption;
    QStringList weaveRows; // top row first, '1' where the end lies over the pick
    const char16_t *warp;
    const char16_t *weft;
    QStringList colors; // yarn colours A, B, ... as stored
    const char16_t *names;
    int densityX;
    int densityY;
    int chapter;
    int layerKind = 0;
    const char16_t *faceWarp = u"";
    const char16_t *faceWeft = u"";
    const char16_t *backWarp = u"";
    const char16_t *backWeft = u"";
};

QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// Colour as the library stores it, from red, green and blue.
QString rgb(int r, int g, int b)
{
    // Packs red into the low byte, then green, then blue: rgb(31, 45, 84) gives 31 + 45·256 +
    // 84·65536 = 5516575.
    return QString::number(r | (g << 8) | (b << 16));
}

// Rows come top first, but row r is stored at y = WeaveY - 1 - r, so the first text row becomes
// the top row of the weave. There must be at least one row, and each row must be as long as the
// first, which sets the width.
TWeaveData weaveFromRows(const QStringList &rows, const QString &caption)
{
    TWeaveData weave;
    weave.WeaveY = int(rows.size());
    weave.WeaveX = int(rows.first().size());
    weave.WeaveCaption = caption;
    weave.WeaveKind = 1;
    for (int r = 0; r < weave.WeaveY; ++r)
        for (int x = 0; x < weave.WeaveX; ++x)
            weave.SetCell(x, weave.WeaveY - 1 - r, rows[r][x] == u'1' ? 1 : 0);
    return weave;
}

// Each weave list is one repeat. The letters of the warp and weft orders name the yarns in colors,
// taken in turn.
QList<DemoFabric> demoFabrics()
{
    const QStringList plain {QStringLiteral("01"), QStringLiteral("10")};
    const QStringList twill22 {QStringLiteral("1001"), QStringLiteral("0011"),
                               QStringLiteral("0110"), QStringLiteral("1100")};
    const QStringList twill21 {QStringLiteral("100"), QStringLiteral("001"), QStringLiteral("010")};
    const QStringList oxford {QStringLiteral("0011"), QStringLiteral("1100")};
    // Double plain weave: ends and picks alternate face, back; a face end is lifted over
    // every back pick.
    const QStringList doubleCloth {QStringLiteral("1011"), QStringLiteral("0010"),
                                   QStringLiteral("1110"), QStringLiteral("1000")};
    const QString navy = rgb(31, 45, 84), white = rgb(246, 246, 242), skyBlue = rgb(150, 185, 222),
                  red = rgb(178, 34, 40), green = rgb(28, 92, 60), yellow = rgb(232, 196, 64),
                  charcoal = rgb(58, 58, 62), tan = rgb(196, 168, 120), pink = rgb(226, 150, 166);
    // The fields follow DemoFabric in order. The last two fabrics are double cloths with layer
    // kinds 1 and 2, each adding face and back orders.
    return {
        {u"SX-2101 藏青白色织格",
         u"平纹",
         plain,
         u"16A16B",
         u"16A16B",
         {navy, white},
         u"藏青,白",
         520,
         280,
         1},
        {u"SX-2102 苏格兰多色格",
         u"2/2斜纹",
         twill22,
         u"6A4B12C4B6A2D8E2D",
         u"6A4B12C4B6A2D8E2D",
         {red, navy, green, yellow, white},
         u"大红,藏青,墨绿,金黄,米白",
         470,
         420,
         1},
        {u"SX-2103 浅蓝细条衬衫",
         u"平纹",
         plain,
         u"26A2B",
         u"1A",
         {skyBlue, white},
         u"浅蓝,白",
         540,
         290,
         1},
        {u"SX-2104 牛津纺",
         u"牛津纹",
         oxford,
         u"1A",
         u"1B",
         {white, skyBlue},
         u"白,浅蓝",
         520,
         230,
         2},
        {u"SX-2105 斜纹格",
         u"2/1斜纹",
         twill21,
         u"24A6B3C6B",
         u"24A6B3C6B",
         {charcoal, tan, red},
         u"炭灰,驼色,大红",
         480,
         400,
         2},
        {u"SX-2106 双层格",
         u"双层平纹",
         doubleCloth,
         u"8(1A1C)8(1B1C)",
         u"8(1A1C)8(1B1C)",
         {navy, white, tan},
         u"藏青,白,驼色",
         600,
         560,
         2,
         1,
         u"8A8B",
         u"8A8B",
         u"1C",
         u"1C"},
        {u"SX-2107 正反面组合",
         u"双层平纹",
         doubleCloth,
         u"24(1A1C)24(1B1C)",
         u"24(1A1C)24(1B1C)",
         {green, yellow, pink},
         u"墨绿,金黄,粉红",
         600,
         560,
         2,
         2,
         u"4(6A6B)",
         u"4(6A6B)",
         u"4(6C6A)",
         u"4(6C6A)"},
    };
}

} // namespace

// The order number is padded to two digits, so number 3 gives "KH-2603". Production is always 5%
// over contract: number 1 gives 3500 and 3675.
int seedDemoOrder(TApp &app, const TBasicTex &tex, int number)
{
    TTechnicRecord order;
    order.CustomerNo = QStringLiteral("KH-26%1").arg(number, 2, 10, QChar(u'0'));
    order.Product = tex.LayerKind > 0 ? QStringLiteral("双层色织布") : QStringLiteral("色织衬衫布");
    order.TakeDensities(tex);
    order.Contract = QString::number(3000 + 500 * number);
    order.Production = QString::number(3150 + 525 * number);
    order.CreateDate = QDate::currentDate().addDays(-7 * number).toString(Qt::ISODate);
    // Shirtings of 40s cotton, the usual yarn of a yarn-dyed check.
    order.YarnCounts.fill(40);
    return order.Save(app.Connection1, 0);
}

int demoLibraryWeave(TApp &app, TWeaveDatas &weaves)
{
    QSqlQuery &query = app.Q;
    // Takes the lowest id with this caption. Fabrics that share a weave, such as the two plain
    // weaves, therefore reuse the row the first one stored.
    execBound(query, QStringLiteral("select id from Weaves where WeaveCaption = ? order by id"),
              {weaves.Weave.WeaveCaption});
    const int found = query.next() ? query.value(0).toInt() : 0;
    // Frees the query, because LoadLoomDraft runs on the same query.
    query.finish();
    if (found > 0
        && LoadLoomDraft(found, query, weaves.Weave, weaves.ChuanKou, weaves.ChuanZong,
                         weaves.WenBan))
        return found;
    // Reached when no weave has this caption or its draft fails to load. Each step reads the draft
    // data the step before it filled in.
    ShunChuan(weaves.ChuanZong);
    MakeWenban(weaves.Weave, weaves.WenBan, weaves.ChuanZong);
    MakeChuanZong(weaves.Weave, weaves.WenBan, weaves.ChuanZong);
    UniformChuanKou(QStringLiteral("2"), weaves.ChuanKou);
    // Every demo weave belongs to a library set, where the weave library shows it with its
    // preview.
    weaves.Weave.YuekuId = DemoLibrarySet(query);
    return SaveLoomDraft(query, weaves.Weave, weaves.ChuanKou, weaves.ChuanZong, weaves.WenBan,
                         true, SaveWeavePreview(app.AppPath, weaves.Weave));
}

void seedDemoFabrics(TApp &app, const std::function<void(const QString &)> &progress)
{
    int count = 0;
    // count numbers the orders from 1, so the first fabric's order is dated one week back.
    for (const DemoFabric &f : demoFabrics()) {
        if (progress)
            progress(QStringLiteral("示例布样 %1").arg(text(f.name)));
        TFabricDesign design;
        design.Weaves.Weave = weaveFromRows(f.weaveRows, text(f.weaveCaption));
        TBasicTex &tex = design.View.Tex;
        tex.TexName = text(f.name);
        tex.WeaveId = demoLibraryWeave(app, design.Weaves);
        tex.WarpOrder = text(f.warp);
        tex.WeftOrder = text(f.weft);
        // Stores the colours joined by 'p'.
        tex.YarnColors = f.colors.join(u'p');
        QStringList names = text(f.names).split(u',');
        // Pads the names with letters up to kYarnCount: three names continue with D, E and so on.
        for (int n = int(names.size()); n < kYarnCount; ++n)
            names << QString(QChar(u'A' + n));
        tex.YarnNames = names.join(u',');
        tex.DensityX = f.densityX;
        tex.DensityY = f.densityY;
        // The chapter, 1 or 2, becomes the library set as text.
        tex.LibraryId = QString::number(f.chapter);
        tex.LayerKind = f.layerKind;
        tex.FaceWarpOrder = text(f.faceWarp);
        tex.FaceWeftOrder = text(f.faceWeft);
        tex.BackWarpOrder = text(f.backWarp);
        tex.BackWeftOrder = text(f.backWeft);
        // InitParameter runs with the query set, after every tex field has been filled in.
        design.View.Query = &app.Q;
        design.View.InitParameter();
        // The order is saved after the densities are set, because TakeDensities reads them. Its id
        // goes into tex before SaveFabric stores the fabric.
        tex.TechnicId = seedDemoOrder(app, tex, ++count);
        TTexYarns yarns;
        SaveFabric(app.Connection1, tex, yarns, design.SamplePicture());
    }
}

} // namespace qarna
