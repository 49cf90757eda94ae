/*
 * Defines the demo library's basic weaves as warp-up predicates with a drafting order and dent
 * size. Each is expanded into a weave grid with drafting, lifting plan and reed plan, and then
 * stored. SeedDemoWeaves saves each weave twice inside one transaction: first a copy as a
 * WeaveKind 1 basic weave, then the loom draft. The loom draft carries the first library set's id
 * from DemoLibrarySet and a preview picture written beforehand.
 */
#include "core/demo/demoweaves.h"

#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/weave/loomdraft.h"
#include "core/weave/weavepreview.h"

namespace qarna {

namespace {

int mod(int a, int n)
{
    // Non-negative remainder: mod(-1, 4) is 3, whereas -1 % 4 is -1. The twill and herringbone
    // predicates need this because y - x and y - point[x] go negative.
    return ((a % n) + n) % n;
}

// Twill of `up` warp points in a repeat of n, rising to the right (Z twill).
std::function<bool(int, int)> twill(int up, int n)
{
    // Example: twill(2, 4) at end 1, pick 2 gives mod(1, 4) = 1 < 2, so the warp is up. The band
    // of raised ends moves over by one end each pick.
    return [up, n](int x, int y) { return mod(y - x, n) < up; };
}

} // namespace

QList<TDemoWeave> DemoWeaves()
{
    // The shaft of each end of the herringbone: a pointed draft over four shafts.
    static const int point[] = {0, 1, 2, 3, 2, 1};
    return {
        {QStringLiteral("平纹"), 2, 2, [](int x, int y) { return (x + y) % 2 == 0; },
         QStringLiteral("1,2"), 2},
        {QStringLiteral("2/1斜纹"), 3, 3, twill(2, 3), QStringLiteral("1,2,3"), 3},
        {QStringLiteral("1/2斜纹"), 3, 3, twill(1, 3), QStringLiteral("1,2,3"), 3},
        {QStringLiteral("2/2斜纹"), 4, 4, twill(2, 4), QStringLiteral("1,2,3,4"), 2},
        {QStringLiteral("3/1斜纹"), 4, 4, twill(3, 4), QStringLiteral("1,2,3,4"), 4},
        {QStringLiteral("2/2方平"), 4, 4, [](int x, int y) { return (x / 2 + y / 2) % 2 == 0; },
         QStringLiteral("1,1,2,2"), 2},
        {QStringLiteral("3/3方平(板司呢)"), 6, 6,
         [](int x, int y) { return (x / 3 + y / 3) % 2 == 0; }, QStringLiteral("1,1,1,2,2,2"), 3},
        {QStringLiteral("5枚3飞经面缎纹"), 5, 5, [](int x, int y) { return y != (3 * x) % 5; },
         QStringLiteral("1,2,3,4,5"), 5},
        {QStringLiteral("8枚3飞纬面缎纹"), 8, 8, [](int x, int y) { return y == (3 * x) % 8; },
         QStringLiteral("1,2,3,4,5,6,7,8"), 4},
        {QStringLiteral("牛津纹"), 4, 2, [](int x, int y) { return (x / 2 + y) % 2 == 0; },
         QStringLiteral("1,1,2,2"), 2},
        {QStringLiteral("2/2经重平"), 2, 4, [](int x, int y) { return (x + y / 2) % 2 == 0; },
         QStringLiteral("1,2"), 2},
        {QStringLiteral("3/3纬重平"), 6, 2, [](int x, int y) { return (x / 3 + y) % 2 == 0; },
         QStringLiteral("1,1,1,2,2,2"), 3},
        {QStringLiteral("人字斜纹"), 6, 4, [](int x, int y) { return mod(y - point[x], 4) < 2; },
         QStringLiteral("1,2,3,4,3,2"), 2},
    };
}

TWeaveDatas BuildDemoWeave(const TDemoWeave &demo)
{
    // The grid is filled cell by cell over Ends x Picks, with 1 where Up says the warp is raised.
    TWeaveDatas d;
    TWeaveData &w = d.Weave;
    w.WeaveX = demo.Ends;
    w.WeaveY = demo.Picks;
    w.WeaveCaption = demo.Caption;
    for (int x = 0; x < demo.Ends; ++x)
        for (int y = 0; y < demo.Picks; ++y)
            w.SetCell(x, y, demo.Up(x, y) ? 1 : 0);
    d.ChuanZong.WeaveX = demo.Ends;
    // MakeWenban reads the weave grid and the drafting numbered here, so numbering must come
    // before the lifting plan is built.
    NumChuanZong(demo.DraftOrder, d.ChuanZong, d.WenBan);
    d.WenBan.WeaveY = demo.Picks;
    MakeWenban(w, d.WenBan, d.ChuanZong);
    d.ChuanKou.WeaveX = demo.Ends;
    d.ChuanKou.WeaveY = 2;
    // Every dent gets DentSize ends. The same text is also stored in NoKou, next to the drafting
    // in NoZong.
    const QString dent = QString::number(demo.DentSize);
    UniformChuanKou(dent, d.ChuanKou);
    w.NoZong = demo.DraftOrder;
    w.NoKou = dent;
    return d;
}

void SeedDemoWeaves(TApp &app, const std::function<void(const QString &)> &progress)
{
    if (progress)
        progress(QStringLiteral("写入基础组织 %1 个").arg(DemoWeaves().size()));
    EnsureNoPicture(app.AppPath);
    const QString librarySet = DemoLibrarySet(app.Q);
    inTransaction(app.Connection1, [&] {
        bool first = true;
        for (const TDemoWeave &demo : DemoWeaves()) {
            TWeaveDatas d = BuildDemoWeave(demo);
            // The basic weave is saved from a copy, so the id and flags SaveAsNew works with stay
            // apart from d.Weave. That copy goes on to become the loom draft.
            TWeaveData basic = d.Weave;
            basic.WeaveKind = 1;
            QString failure;
            // A negative id means no number was assigned. The error carries the callback's
            // message, or a fallback text when none was sent.
            if (basic.SaveAsNew(app.Q, [&failure](const QString &m) { failure = m; }) < 0)
                throw Exception(QStringLiteral("EDemoWeaveError"),
                                failure.isEmpty() ? QStringLiteral("无法分配组织编号") : failure);
            d.Weave.YuekuId = librarySet;
            // The plain weave goes first, under the id every new fabric window starts with.
            d.Weave.Id = first ? kDemoBaseWeaveId : 0;
            const QString picture = SaveWeavePreview(app.AppPath, d.Weave);
            SaveLoomDraft(app.Q, d.Weave, d.ChuanKou, d.ChuanZong, d.WenBan, !first, picture);
            first = false;
        }
    });
}

QString DemoLibrarySet(QSqlQuery &query)
{
    QString librarySet;
    // Takes the lowest KuSet id. finish() then releases the result set, so the caller can reuse
    // the shared query.
    execBound(query, QStringLiteral("select id from KuSet order by id limit 1"));
    if (query.next())
        librarySet = query.value(0).toString();
    query.finish();
    return librarySet;
}

} // namespace qarna
