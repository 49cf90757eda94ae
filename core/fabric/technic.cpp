/*
 * Holds a fabric's order and loom data and works out the loom setup from it. TTechnicRecord maps
 * to the technic table. Load falls back to the record's defaults for null loom columns. Save
 * updates or inserts the row, then links the fabric to it, all in one transaction. CalculateLoom
 * expands the warp and weft arrangements into one letter per thread. From these, the densities and
 * the order data, it derives ends, reed, warp length, wheel teeth and the yarn mass per 100 m.
 */
#include "core/fabric/technic.h"

#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/basictex.h"
#include "core/fabric/fabriccalculator.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>

namespace qarna {

namespace {

// Errors are silenced, so a bad arrangement gives whatever Expand returns, and each letter of the
// result is one thread.
QString expanded(const QString &order)
{
    TFabricCalculator calculator;
    calculator.ShowErrors = false;
    calculator.SetExpression(order);
    return calculator.Expand();
}

// Letters from 'A' onward count against their yarn; any other character is ignored. For example,
// "AABZ" with enough yarns gives A 2, B 1, Z 1.
std::array<int, kYarnCount> countLetters(QStringView letters)
{
    std::array<int, kYarnCount> counts {};
    for (QChar c : letters) {
        const int yarn = c.unicode() - u'A';
        if (yarn >= 0 && yarn < kYarnCount)
            ++counts[size_t(yarn)];
    }
    return counts;
}

double number(const QVariant &value, double fallback)
{
    // Only a null column takes the fallback; non-numeric text converts to 0.
    return value.isNull() ? fallback : value.toDouble();
}

} // namespace

void TTechnicRecord::TakeDensities(const TBasicTex &tex)
{
    // Per 10 cm to per inch is × 2.54 / 10: 400 ends per 10 cm gives 101.6, stored as "102".
    WarpDensityInch = QString::number(qRound(tex.DensityX * 0.254));
    WeftDensityInch = QString::number(qRound(tex.DensityY * 0.254));
}

QString TTechnicRecord::YarnCountsText() const
{
    QStringList items;
    for (double count : YarnCounts)
        items << QString::number(count, 'g', 6);
    // Counts 32 and 40 followed by zeros become "32p40p0p…", with one item per yarn, each to 6
    // significant digits.
    return items.join(u'p');
}

void TTechnicRecord::SetYarnCountsText(const QString &text)
{
    YarnCounts.fill(0);
    const QStringList items = text.split(u'p');
    // Missing items stay 0, negative or unparsable items become 0, and items past kYarnCount are
    // ignored.
    for (int i = 0; i < kYarnCount && i < items.size(); ++i)
        YarnCounts[size_t(i)] = std::max(0.0, items[i].trimmed().toDouble());
}

bool TTechnicRecord::Load(QSqlQuery &query, int id)
{
    execBound(query, QStringLiteral("select * from technic where id = ?"), {id});
    if (!query.next()) {
        query.finish();
        // When no row is found, the record's fields are left as they were.
        return false;
    }
    const auto text = [&](const char *field) { return query.value(QLatin1String(field)).toString(); };
    const auto value = [&](const char *field) { return query.value(QLatin1String(field)); };
    const TTechnicRecord defaults;
    Id = id;
    CustomerNo = text("kehuhao");
    Product = text("pinzhong");
    WarpDensityInch = text("cpjm_inch");
    WeftDensityInch = text("cpwm_inch");
    Contract = text("hts");
    Production = text("tcs");
    CreateDate = text("createdate");
    // Rows written before the loom data existed keep the usual values.
    FinishedWidthCm = number(value("fukuan"), defaults.FinishedWidthCm);
    WarpShrinkage = number(value("jingsuo"), defaults.WarpShrinkage);
    WeftShrinkage = number(value("weisuo"), defaults.WeftShrinkage);
    SelvedgeEnds = int(number(value("bianzhu"), defaults.SelvedgeEnds));
    EndsPerDent = int(number(value("meikou"), defaults.EndsPerDent));
    SetYarnCountsText(text("shazhi"));
    CountUnit = int(number(value("shazhidw"), defaults.CountUnit));
    Crimp = number(value("quqv"), defaults.Crimp);
    WheelConstant = number(value("wmycs"), defaults.WheelConstant);
    query.finish();
    return true;
}

int TTechnicRecord::Save(QSqlDatabase &db, int texId)
{
    // The value list, the field list and the 16 placeholders must stay in the same order and
    // count.
    inTransaction(db, [&] {
        QSqlQuery query(db);
        const QList<QVariant> values {CustomerNo, Product, WarpDensityInch, WeftDensityInch,
                                      Contract, Production, CreateDate, FinishedWidthCm,
                                      WarpShrinkage, WeftShrinkage, SelvedgeEnds, EndsPerDent,
                                      YarnCountsText(), CountUnit, Crimp, WheelConstant};
        const QString fields = QStringLiteral(
            "kehuhao, pinzhong, cpjm_inch, cpwm_inch, hts, tcs, createdate, fukuan, jingsuo, "
            "weisuo, bianzhu, meikou, shazhi, shazhidw, quqv, wmycs");
        bool exists = false;
        if (Id > 0) {
            execBound(query, QStringLiteral("select count(*) from technic where id = ?"), {Id});
            exists = query.next() && query.value(0).toInt() > 0;
            query.finish();
        }
        // Order data another fabric links to is that fabric's as well: the fabric saved here
        // gets a row of its own instead of changing the other's figures.
        if (exists && texId > 0) {
            execBound(query,
                      QStringLiteral("select count(*) from textitle where TechnicId = ? and texid <> ?"),
                      {Id, texId});
            exists = !(query.next() && query.value(0).toInt() > 0);
            query.finish();
        }
        if (exists) {
            QStringList sets;
            for (const QString &field : fields.split(QStringLiteral(", ")))
                sets << field + QStringLiteral(" = ?");
            // This builds "kehuhao = ?,pinzhong = ?,…" and appends Id for the where clause.
            execBound(query, QStringLiteral("update technic set %1 where id = ?").arg(sets.join(u',')),
                      QList<QVariant>(values) << Id);
        } else {
            // Setting Id here means the link below and the return value use the new row.
            Id = insertReturningId(
                query,
                QStringLiteral("insert into technic (%1) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                    .arg(fields),
                values, QStringLiteral("id"));
        }
        query.finish();
        if (texId > 0)
            execBound(query, QStringLiteral("update textitle set TechnicId = ? where texid = ?"),
                      {Id, texId});
    });
    return Id;
}

// A count of 40 Ne gives 590.5 / 40 ≈ 14.76 tex. Unit 1 is taken as tex unchanged.
double CountInTex(double count, int unit)
{
    if (count <= 0)
        return 0;
    // English cotton count: the number of 840-yard hanks in a pound.
    return unit == 1 ? count : 590.5 / count;
}

TLoomCalculation CalculateLoom(const TBasicTex &tex, const TTechnicRecord &order)
{
    TLoomCalculation c;
    const QString warp = expanded(tex.WarpOrder);
    const QString weft = expanded(tex.WeftOrder);
    c.RepeatEnds = int(warp.size());
    c.RepeatPicks = int(weft.size());
    // These repeat sizes and pick counts are filled in even when a Problem return follows.
    c.PicksPerYarn = countLetters(weft);
    if (tex.DensityX <= 0 || tex.DensityY <= 0) {
        c.Problem = Tx(QStringLiteral("经纬密度不能为 0"));
        return c;
    }
    if (c.RepeatEnds == 0 || c.RepeatPicks == 0) {
        c.Problem = Tx(QStringLiteral("纱线排列是空的"));
        return c;
    }
    if (order.WarpShrinkage >= 100 || order.WeftShrinkage >= 100 || order.WarpShrinkage < 0
        || order.WeftShrinkage < 0) {
        c.Problem = Tx(QStringLiteral("缩率应在 0 到 100% 之间"));
        return c;
    }
    // For example, 150 cm at 400 ends per 10 cm is 6000 ends. With a 64-end repeat that is 93 full
    // repeats and 48 remainder ends.
    c.GroundEnds = int(std::lround(order.FinishedWidthCm * tex.DensityX / 10.0));
    c.FullRepeats = c.GroundEnds / c.RepeatEnds;
    c.RemainderEnds = c.GroundEnds % c.RepeatEnds;
    const int selvedge = std::max(0, order.SelvedgeEnds);
    c.TotalEnds = c.GroundEnds + 2 * selvedge;
    // With 4% weft shrinkage, 150 / 0.96 = 156.25 cm. For the ends above at 2 per dent, the reed
    // number is 6000 / 2 / 156.25 × 10 = 384. It stays 0 when EndsPerDent is not positive.
    c.ReedWidthCm = order.FinishedWidthCm / (1 - order.WeftShrinkage / 100);
    if (order.EndsPerDent > 0 && c.ReedWidthCm > 0)
        c.ReedNumber = c.GroundEnds / double(order.EndsPerDent) / c.ReedWidthCm * 10;
    // With 5% warp shrinkage, 1 / 0.95 ≈ 1.053 m of warp is needed per metre of cloth.
    c.WarpPerMetre = 1 / (1 - order.WarpShrinkage / 100);
    if (order.WheelConstant > 0)
        c.WheelTeeth = int(std::lround(order.WheelConstant / (tex.DensityY / 10.0)));

    const std::array<int, kYarnCount> perRepeat = countLetters(warp);
    // The partial repeat uses the first RemainderEnds letters of the warp arrangement.
    const std::array<int, kYarnCount> remainder = countLetters(QStringView(warp).left(c.RemainderEnds));
    for (int y = 0; y < kYarnCount; ++y)
        c.EndsPerYarn[size_t(y)] = c.FullRepeats * perRepeat[size_t(y)] + remainder[size_t(y)];
    // The warp is known to be non-empty here, because an empty arrangement returned earlier.
    c.EndsPerYarn[size_t(warp.at(0).unicode() - u'A')] += 2 * selvedge;

    // Per 100 m of cloth: warp ends run the loom length; each pick runs the reed width and its
    // crimp. Metres times tex (grams per kilometre) over a million give kilograms.
    const double clothMetres = 100;
    const double picksPerMetre = tex.DensityY * 10.0;
    const double pickLength = c.ReedWidthCm / 100 * (1 + order.Crimp / 100);
    for (int y = 0; y < kYarnCount; ++y) {
        const double yarnTex = CountInTex(order.YarnCounts[size_t(y)], order.CountUnit);
        const double warpMetres = c.EndsPerYarn[size_t(y)] * clothMetres * c.WarpPerMetre;
        // Picks of a yarn are its share of the repeat's picks. A yarn with no count has 0 tex, so
        // its mass is 0.
        const double picks = clothMetres * picksPerMetre * c.PicksPerYarn[size_t(y)] / c.RepeatPicks;
        // For example, 6000 ends × 100 m × 1.053 ≈ 631,600 m; at 14.76 tex this gives about 9.32
        // kg.
        c.WarpMassKg[size_t(y)] = warpMetres * yarnTex / 1e6;
        c.WeftMassKg[size_t(y)] = picks * pickLength * yarnTex / 1e6;
    }
    return c;
}

} // namespace qarna
