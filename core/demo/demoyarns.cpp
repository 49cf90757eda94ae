/*
 * Builds four fancy yarns: a two-ply marl, a three-ply shaded yarn, a slub and a space-dyed yarn.
 * Each is synthesized from a palette and a ply or section layout and saved to the library. Two
 * plain-weave fabrics are then stored whose letters B and C refer to the saved yarn ids. Any
 * failed synthesis or save throws Exception, which ends the seeding at that yarn or fabric.
 */
#include "core/demo/demoyarns.h"

#include "core/app/app.h"
#include "core/app/colorref.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/demo/demofabrics.h"
#include "core/fabric/fabricdesign.h"
#include "core/fabric/fabricstore.h"
#include "core/weave/loomdraft.h"
#include "core/yarn/yarneffects.h"
#include "core/yarn/yarnimage.h"
#include "core/yarn/yarnposobj.h"
#include "core/yarn/yarnsynthesis.h"

#include <QSqlQuery>

namespace qarna {

namespace {

int rgb(int r, int g, int b)
{
    // Packs red into the low byte and blue into the high one: rgb(1, 2, 3) is 0x030201. This is
    // the value stored in palettes and passed to colorFromRef.
    return r | (g << 8) | (b << 16);
}

struct DemoPly
{
    int x;
    int y;
    int diameter;
    int colorIndex;
};

// Loads colors as palette entries 0 upward. It then places each ply in a cross-section of body
// width, with the ply's diameter, palette index and colour, and synthesizes the yarn with the
// given twist direction, twist amount and shading.
TYarnImage synthesized(int upRow, int body, int downRow, const QList<int> &colors,
                       const QList<DemoPly> &plies, bool sTwist, int twist, bool shading)
{
    TYarnImage yarn;
    yarn.SetRows(upRow, body, downRow);
    for (int k = 0; k < colors.size(); ++k)
        yarn.Palette.set(k, colors[k]);
    TYarnPosObj section;
    section.SetYarnWidth(body);
    for (const DemoPly &p : plies) {
        section.SetPlyDiameter(p.diameter);
        section.CurColorIndex = p.colorIndex;
        // colors.value yields 0 for an index past the end of the list, rather than failing.
        section.CurColor = colorFromRef(quint32(colors.value(p.colorIndex)));
        section.AddPly({p.x, p.y});
    }
    TSynthesisOptions options;
    options.STwist = sTwist;
    options.Twist = twist;
    options.BodyWidth = body;
    options.DownRow = downRow;
    options.Shading = shading;
    options.ShadeStep = 40;
    if (!SynthesizeYarn(yarn.Data, yarn.Palette, section, options))
        throw Exception(QStringLiteral("EYarnError"), QStringLiteral("示例纱线合成失败"));
    return yarn;
}

int saveDemoYarn(TApp &app, TYarnImage &yarn, const QString &name)
{
    QString why;
    const int id = yarn.SaveYarn(app.Q, name, true, [&why](const QString &m) { why = m; });
    // An id of zero or less counts as a failure and is reported with the yarn name and the
    // callback's message.
    if (id <= 0)
        throw Exception(QStringLiteral("EYarnError"),
                        QStringLiteral("保存示例纱线出错: %1 %2").arg(name, why));
    return id;
}

// A plain-weave fabric whose letters B and C are the given fancy yarns.
void saveFancyFabric(TApp &app, const QString &name, const QString &order, const QStringList &colors,
                     const QString &names, const QString &widths, int fancyB, int fancyC,
                     int orderNumber)
{
    TFabricDesign design;
    TWeaveData &weave = design.Weaves.Weave;
    // A 2 x 2 plain weave: the warp is up at (0, 0) and (1, 1) and down elsewhere.
    weave.WeaveX = 2;
    weave.WeaveY = 2;
    weave.WeaveCaption = QStringLiteral("平纹");
    weave.WeaveKind = 1;
    weave.SetCell(0, 0, 1);
    weave.SetCell(1, 1, 1);
    TBasicTex &tex = design.View.Tex;
    tex.TexName = name;
    tex.WeaveId = demoLibraryWeave(app, design.Weaves);
    tex.WarpOrder = order;
    tex.WeftOrder = order;
    // Colours are joined with 'p', the same separator the widths string uses.
    tex.YarnColors = colors.join(u'p');
    tex.YarnNames = names;
    tex.YarnWidths = widths;
    tex.DensityX = 320;
    tex.DensityY = 300;
    tex.LibraryId = QStringLiteral("2");
    // The view gets the query before InitParameter and LoadYarns run.
    design.View.Query = &app.Q;
    design.View.InitParameter();
    TTexYarns fancy;
    // Slot 1 is letter B and slot 2 is letter C. Both the view and SaveFabric get the same slots.
    fancy.SetYarn(1, fancyB);
    fancy.SetYarn(2, fancyC);
    design.View.TexYarns = fancy;
    design.View.LoadYarns(app.Q);
    // The order is seeded from the filled tex, and its id is stored before the fabric and its
    // sample picture are saved.
    tex.TechnicId = seedDemoOrder(app, tex, orderNumber);
    SaveFabric(app.Connection1, tex, fancy, design.SamplePicture());
}

} // namespace

TYarnImage DemoSlubYarn()
{
    // A fine ecru yarn with long oatmeal slubs at irregular spacing, as a linen-look slub yarn.
    TYarnImage yarn;
    // Nine body rows, with no rows above or below.
    yarn.SetRows(0, 9, 0);
    yarn.Palette.set(0, rgb(70, 62, 56));
    yarn.Palette.set(1, rgb(236, 226, 204));
    yarn.Palette.set(2, rgb(214, 196, 160));
    TSlubOptions o;
    o.BodyWidth = 9;
    o.YarnWidth = 3;
    o.ColorIndex = 1;
    o.SlubColorIndex = 2;
    // Slubs are 28 long and spaced 36 to 90 apart. The Seed is a constant, so every call passes
    // the same options.
    o.SlubLength = 28;
    o.SpacingMin = 36;
    o.SpacingMax = 90;
    o.Seed = 2109;
    if (SynthesizeSlub(yarn.Data, o).empty())
        throw Exception(QStringLiteral("EYarnError"), QStringLiteral("示例竹节纱合成失败"));
    return yarn;
}

TYarnImage DemoSpaceDyedYarn()
{
    // Teal, saffron and plum sections with short ivory breaks, repeated along the yarn.
    TYarnImage yarn;
    yarn.SetRows(0, 5, 0);
    yarn.Palette.set(0, rgb(40, 40, 40));
    yarn.Palette.set(1, rgb(30, 128, 128));
    yarn.Palette.set(2, rgb(240, 236, 222));
    yarn.Palette.set(3, rgb(232, 170, 40));
    yarn.Palette.set(4, rgb(120, 50, 100));
    // Palette 0 is a dark entry and 1 to 4 are the dyed colours. The section string names palette
    // indexes with lengths: teal 48, ivory 8, saffron 32, ivory 8, plum 40, ivory 8, which is 144
    // per repeat.
    if (!SynthesizeSpaceDyed(yarn.Data, 0, 5, ParseDyeSections(DemoSpaceDyeSections()),
                             yarn.ColourCount()))
        throw Exception(QStringLiteral("EYarnError"), QStringLiteral("示例段染纱合成失败"));
    return yarn;
}

QString DemoSpaceDyeSections()
{
    return QStringLiteral("1:48,2:8,3:32,2:8,4:40,2:8");
}

TYarnImage DemoMarlYarn()
{
    // Navy and ivory plies on opposite sides of the axis, so each shows on its own half turn.
    return synthesized(0, 6, 0, {rgb(92, 96, 110), rgb(31, 45, 84), rgb(240, 234, 218)},
                       {{12, 24, 3, 1}, {36, 24, 3, 2}}, true, 400, false);
}

TYarnImage DemoShadedYarn()
{
    // Three thick plies 120 degrees apart, each shaded darker towards its edges.
    return synthesized(1, 9, 1,
                       {rgb(70, 40, 36), rgb(200, 64, 56), rgb(232, 190, 72), rgb(52, 150, 146)},
                       {{52, 36, 5, 1}, {28, 50, 5, 2}, {28, 22, 5, 3}}, false, 300, true);
}

void seedDemoYarns(TApp &app, const std::function<void(const QString &)> &progress)
{
    struct Named
    {
        QString name;
        TYarnImage yarn;
    };
    Named yarns[] = {{QStringLiteral("双股S捻混色纱"), DemoMarlYarn()},
                     {QStringLiteral("三股阴影花式纱"), DemoShadedYarn()},
                     {QStringLiteral("竹节纱"), DemoSlubYarn()},
                     {QStringLiteral("段染纱"), DemoSpaceDyedYarn()}};
    // ids follow the order of yarns (marl, shaded, slub, space-dyed), and the fabrics below take
    // them by index.
    int ids[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        if (progress)
            progress(QStringLiteral("示例纱线 %1").arg(yarns[i].name));
        ids[i] = saveDemoYarn(app, yarns[i].yarn, yarns[i].name);
    }

    if (progress)
        progress(QStringLiteral("示例布样 SX-2108 花式纱格子"));
    // A navy ground with stripes of the marl (B) and the shaded yarn (C) between ivory ends.
    saveFancyFabric(app, QStringLiteral("SX-2108 花式纱格子"),
                    QStringLiteral("24A2D6B2D24A2D4C2D"),
                    {QString::number(rgb(31, 45, 84)), QString::number(rgb(92, 96, 110)),
                     QString::number(rgb(200, 64, 56)), QString::number(rgb(240, 234, 218))},
                    QStringLiteral("藏青,混色纱,阴影花式纱,米白,E,F,G,H,I,J,K,L,M,N,O"),
                    QStringLiteral("4p6p11p4p4p4p4p4p4p4p4p4p4p4p4"), ids[0], ids[1], 8);
    if (progress)
        progress(QStringLiteral("示例布样 SX-2109 竹节段染格"));
    // A charcoal ground crossed by bands of the slub yarn (B) and the space-dyed yarn (C).
    saveFancyFabric(app, QStringLiteral("SX-2109 竹节段染格"),
                    QStringLiteral("20A10B4D20A8C4D"),
                    {QString::number(rgb(58, 60, 66)), QString::number(rgb(236, 226, 204)),
                     QString::number(rgb(30, 128, 128)), QString::number(rgb(240, 234, 218))},
                    QStringLiteral("炭灰,竹节纱,段染纱,米白,E,F,G,H,I,J,K,L,M,N,O"),
                    QStringLiteral("4p9p5p4p4p4p4p4p4p4p4p4p4p4p4"), ids[2], ids[3], 9);
}

} // namespace qarna
