#include "core/demo/demoyarns.h"

#include "core/app/app.h"
#include "core/app/colorref.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/demo/demofabrics.h"
#include "core/fabric/fabricdesign.h"
#include "core/fabric/fabricstore.h"
#include "core/weave/loomdraft.h"
#include "core/yarn/yarnimage.h"
#include "core/yarn/yarnposobj.h"
#include "core/yarn/yarnsynthesis.h"

#include <QSqlQuery>

namespace qarna {

namespace {

int rgb(int r, int g, int b)
{
    return r | (g << 8) | (b << 16);
}

struct DemoPly
{
    int x;
    int y;
    int diameter;
    int colorIndex;
};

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

} // namespace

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
                     {QStringLiteral("三股阴影花式纱"), DemoShadedYarn()}};
    int ids[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        if (progress)
            progress(QStringLiteral("示例纱线 %1").arg(yarns[i].name));
        QString why;
        ids[i] = yarns[i].yarn.SaveYarn(app.Q, yarns[i].name, true,
                                        [&why](const QString &m) { why = m; });
        if (ids[i] <= 0)
            throw Exception(QStringLiteral("EYarnError"),
                            QStringLiteral("保存示例纱线出错: %1 %2").arg(yarns[i].name, why));
    }

    if (progress)
        progress(QStringLiteral("示例布样 SX-2108 花式纱格子"));
    TFabricDesign design;
    TWeaveData &weave = design.Weaves.Weave;
    weave.WeaveX = 2;
    weave.WeaveY = 2;
    weave.WeaveCaption = QStringLiteral("平纹");
    weave.WeaveKind = 1;
    weave.SetCell(0, 0, 1);
    weave.SetCell(1, 1, 1);
    TBasicTex &tex = design.View.Tex;
    tex.TexName = QStringLiteral("SX-2108 花式纱格子");
    tex.WeaveId = demoLibraryWeave(app, design.Weaves);
    // A navy ground with stripes of the marl (B) and the shaded yarn (C) between ivory ends.
    tex.WarpOrder = QStringLiteral("24A2D6B2D24A2D4C2D");
    tex.WeftOrder = QStringLiteral("24A2D6B2D24A2D4C2D");
    tex.YarnColors
        = QStringList {QString::number(rgb(31, 45, 84)), QString::number(rgb(92, 96, 110)),
                       QString::number(rgb(200, 64, 56)), QString::number(rgb(240, 234, 218))}
              .join(u'p');
    tex.YarnNames = QStringLiteral("藏青,混色纱,阴影花式纱,米白,E,F,G,H,I,J,K,L,M,N,O");
    tex.YarnWidths = QStringLiteral("4p6p11p4p4p4p4p4p4p4p4p4p4p4p4");
    tex.DensityX = 320;
    tex.DensityY = 300;
    tex.LibraryId = QStringLiteral("2");
    design.View.Query = &app.Q;
    design.View.InitParameter();
    TTexYarns fancy;
    fancy.SetYarn(1, ids[0]);
    fancy.SetYarn(2, ids[1]);
    design.View.TexYarns = fancy;
    design.View.LoadYarns(app.Q);
    tex.TechnicId = seedDemoOrder(app, tex, 8);
    SaveFabric(app.Connection1, tex, fancy, design.SamplePicture());
}

} // namespace qarna
