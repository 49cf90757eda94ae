#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/fabric/fabriclibrary.h"
#include "support/testlibrary.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <algorithm>

using namespace qarna;
using namespace qarna::test;

namespace {

class FabricFinders : public EngineLibraryTest
{
protected:
    QStringList names(const QList<TChapterFabric> &fabrics)
    {
        QStringList list;
        // Keeps only the first seven characters, enough to hold the SX-21xx numbers the chapter
        // cases compare.
        for (const TChapterFabric &f : fabrics)
            list << f.TexName.left(7);
        return list;
    }
    QList<int> ids(const QList<TTechnicRow> &rows)
    {
        QList<int> list;
        for (const TTechnicRow &r : rows)
            list << r.TexId;
        return list;
    }
    TTechnicFilter lastNinetyDays()
    {
        TTechnicFilter filter;
        // Covers today and the ninety days before it; later cases rely on the end day being
        // included.
        filter.Begin = QDate::currentDate().addDays(-90);
        filter.End = QDate::currentDate();
        return filter;
    }
};

} // namespace

TEST_P(FabricFinders, ChapterOrders)
{
    // Names against ids: the number orders follow the names, the others the ids.
    ASSERT_TRUE(app->Q.exec(QStringLiteral("update textitle set texname = 'SX-2100' where texid = 7")));
    struct Case
    {
        int order;
        const char16_t *expected;
    };
    // Orders 0 and 7 keep SX-2100 at fabric 7's id position and order 1 reverses that. Orders 2
    // and 3 sort by name upward and downward, moving SX-2100 first or last.
    const QList<Case> cases {
        {0, u"SX-2104 SX-2105 SX-2106 SX-2100 SX-2108 SX-2109"},
        {1, u"SX-2109 SX-2108 SX-2100 SX-2106 SX-2105 SX-2104"},
        {2, u"SX-2100 SX-2104 SX-2105 SX-2106 SX-2108 SX-2109"},
        {3, u"SX-2109 SX-2108 SX-2106 SX-2105 SX-2104 SX-2100"},
        {7, u"SX-2104 SX-2105 SX-2106 SX-2100 SX-2108 SX-2109"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(names(ListChapterFabrics(app->Q, QStringLiteral(" 2 "), c.order)).join(u' '),
                  QString::fromUtf16(c.expected))
            << c.order;
    EXPECT_FALSE(LoadSamplePicture(app->Q, 7).isEmpty());
    EXPECT_TRUE(LoadSamplePicture(app->Q, 999).isEmpty());
}

TEST_P(FabricFinders, DeleteTakesTheYarnsAndProcessDataAlongButNotTheWeave)
{
    // Adds a texYarns row for fabric 3, so the delete has one to remove.
    ASSERT_TRUE(app->Q.exec(QStringLiteral("insert into texYarns (texId, YarnNo, YarnId) values (3, '0', 1)")));
    const int technic = countOf(QStringLiteral("select TechnicId from textitle where texid = 3"));
    const int weave = countOf(QStringLiteral("select WeaveId from textitle where texid = 3"));
    // Fabric 3 must have process data, or the technic check below would prove nothing.
    ASSERT_GT(technic, 0);
    DeleteFabric(app->Connection1, 3);
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from textitle where texid = 3")), 0);
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from texYarns where texId = 3")), 0);
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from technic where id = %1").arg(technic)), 0);
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from Weaves where id = %1").arg(weave)), 1);
    // One of the nine fabrics is gone, and no others.
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from textitle")), 8);
}

TEST_P(FabricFinders, RenameRefusesAnEmptyNumber)
{
    // The apostrophe checks that the name is stored and found without breaking SQL quoting.
    RenameFabric(app->Q, 2, QStringLiteral("新编号 O'Neil"));
    EXPECT_EQ(FindFabrics(app->Q, QStringLiteral("O'Neil")).value(0).TexId, 2);
    EXPECT_THROW(RenameFabric(app->Q, 2, QStringLiteral("  ")), Exception);
    // The same on both engines: a NUL (which PostgreSQL cannot store), a terminal escape, a
    // name of more than 200 characters.
    for (const QString &bad : {QStringLiteral("SX%1-1").arg(QChar(0)), QStringLiteral("SX\x1b[2J"),
                               QString(201, u'名')})
        EXPECT_THROW(RenameFabric(app->Q, 2, bad), Exception);
    // After the refused renames, the earlier name is still the only match.
    EXPECT_EQ(FindFabrics(app->Q, QStringLiteral("O'Neil")).size(), 1);
}

TEST_P(FabricFinders, FindByPartOfTheNumber)
{
    const QList<TFoundFabric> all = FindFabrics(app->Q, QString());
    // An empty search returns all nine fabrics, in ascending TexId order.
    ASSERT_EQ(all.size(), 9);
    for (int i = 1; i < all.size(); ++i)
        EXPECT_LT(all[i - 1].TexId, all[i].TexId);
    EXPECT_EQ(FindFabrics(app->Q, QStringLiteral("格")).size(), 6);
    // Injection text is matched as literal text and finds nothing.
    EXPECT_TRUE(FindFabrics(app->Q, QStringLiteral("' or 1=1 --")).isEmpty());
}

// %, _ and \ typed into a search match themselves, on both engines alike: "_" finds the numbers
// that hold an underscore, not every number.
TEST_P(FabricFinders, WildcardsInASearchMatchThemselves)
{
    // Four names that differ only in the character after GX, so each wildcard character has one
    // literal match.
    RenameFabric(app->Q, 2, QStringLiteral("GX_100"));
    RenameFabric(app->Q, 3, QStringLiteral("GX%100"));
    RenameFabric(app->Q, 4, QStringLiteral("GX\\100"));
    RenameFabric(app->Q, 5, QStringLiteral("GXA100"));
    struct Case
    {
        QString search;
        QList<int> expected;
    };
    // "gxa" finding GXA100 shows matching ignores case. "\\%" finds nothing because no name holds
    // a backslash followed by a percent sign.
    const Case cases[] = {
        {QStringLiteral("_"), {2}},
        {QStringLiteral("%"), {3}},
        {QStringLiteral("\\"), {4}},
        {QStringLiteral("x_1"), {2}},
        {QStringLiteral("GX%1"), {3}},
        {QStringLiteral("\\1"), {4}},
        {QStringLiteral("\\%"), {}},
        {QStringLiteral("gxa"), {5}},
    };
    for (const Case &c : cases) {
        QList<int> found;
        for (const TFoundFabric &f : FindFabrics(app->Q, c.search))
            found << f.TexId;
        EXPECT_EQ(found, c.expected) << c.search.toStdString();
        TTechnicFilter filter = lastNinetyDays();
        filter.TexName = c.search;
        QList<int> queried = ids(QueryTechnic(app->Q, filter));
        // Sorted because QueryTechnic returns the newest fabric first, while FindFabrics returns
        // ascending ids.
        std::sort(queried.begin(), queried.end());
        EXPECT_EQ(queried, c.expected) << c.search.toStdString();
    }
}

TEST_P(FabricFinders, TechnicQueryFiltersAndDateRange)
{
    // Every demo fabric has process data of the last weeks, newest fabric first.
    EXPECT_EQ(ids(QueryTechnic(app->Q, lastNinetyDays())), (QList<int> {9, 8, 7, 6, 5, 4, 3, 2, 1}));
    TTechnicFilter limited = lastNinetyDays();
    limited.Limit = 3;
    EXPECT_EQ(ids(QueryTechnic(app->Q, limited)), (QList<int> {9, 8, 7}));

    // The end day is included, the day after it is not; a fabric without process data never.
    const QString end = QDate::currentDate().toString(Qt::ISODate);
    const QString after = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    // A time late on the end day still counts. Fabric 2's date of tomorrow falls outside the
    // range, and fabric 3 loses its process data by getting TechnicId 0.
    ASSERT_TRUE(app->Q.exec(QStringLiteral("update technic set createdate = '%1 18:30:00' where id = "
                                           "(select TechnicId from textitle where texid = 1)").arg(end)));
    ASSERT_TRUE(app->Q.exec(QStringLiteral("update technic set createdate = '%1' where id = "
                                           "(select TechnicId from textitle where texid = 2)").arg(after)));
    ASSERT_TRUE(app->Q.exec(QStringLiteral("update textitle set TechnicId = 0 where texid = 3")));
    EXPECT_EQ(ids(QueryTechnic(app->Q, lastNinetyDays())), (QList<int> {9, 8, 7, 6, 5, 4, 1}));

    struct Case
    {
        TTechnicFilter filter;
        QList<int> expected;
    };
    TTechnicFilter chapter = lastNinetyDays();
    chapter.ChapterId = QStringLiteral("1");
    TTechnicFilter customer = lastNinetyDays();
    customer.CustomerNo = QStringLiteral("KH-2605");
    TTechnicFilter product = lastNinetyDays();
    product.Product = QStringLiteral("双层");
    TTechnicFilter density = lastNinetyDays();
    density.WarpDensity = QStringLiteral("152"); // 600 per 10 cm
    TTechnicFilter name = lastNinetyDays();
    name.TexName = QStringLiteral("牛津");
    TTechnicFilter hostile = lastNinetyDays();
    hostile.TexName = QStringLiteral("%' or '1'='1");
    const QList<Case> cases {
        {chapter, {1}},
        {customer, {5}},
        {product, {7, 6}},
        {density, {7, 6}},
        {name, {4}},
        {hostile, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(QueryTechnic(app->Q, c.filter)), c.expected);
    // The single row for the customer filter also carries the finished densities and the product
    // text.
    const TTechnicRow row = QueryTechnic(app->Q, customer).value(0);
    EXPECT_EQ(row.FinishedDensities, QStringLiteral("122*102"));
    EXPECT_EQ(row.Product, QStringLiteral("色织衬衫布"));
}

// What a delete must not take away is named by the fabrics that use it.
TEST_P(FabricFinders, FabricsUsingARowAreNamed)
{
    // Runs a query and returns the first column of the first row, or an invalid QVariant when
    // there is none. It then finishes the query, so app->Q can be reused.
    const auto one = [this](const QString &sql) {
        execBound(app->Q, sql);
        const QVariant value = app->Q.next() ? app->Q.value(0) : QVariant();
        app->Q.finish();
        return value;
    };
    const int weave = one(QStringLiteral("select WeaveId from textitle where texid = 2")).toInt();
    const QString name2 = one(QStringLiteral("select texname from textitle where texid = 2")).toString();
    EXPECT_TRUE(FabricsUsingWeave(app->Q, weave).contains(name2));
    EXPECT_TRUE(FabricsUsingWeave(app->Q, 999999).isEmpty());

    // The first texYarns row by texId gives both a yarn and the fabric that uses it.
    const int yarn = one(QStringLiteral("select YarnId from texYarns order by texId")).toInt();
    const int user = one(QStringLiteral("select texId from texYarns order by texId")).toInt();
    const QString userName
        = one(QStringLiteral("select texname from textitle where texid = %1").arg(user)).toString();
    EXPECT_TRUE(FabricsUsingYarn(app->Q, yarn).contains(userName));

    const QString chapter = one(QStringLiteral("select yuekuID from textitle where texid = 2")).toString();
    EXPECT_TRUE(FabricsInChapter(app->Q, chapter).contains(name2));
    EXPECT_TRUE(FabricsInChapter(app->Q, QStringLiteral("999")).isEmpty());

    // （不分库）: saved without a set, or in a set no longer there.
    execBound(app->Q, QStringLiteral("update textitle set yuekuID = '' where texid = 3"));
    // Fabric 3 gets an empty chapter and fabric 5 one that matches no chapter; listing with an
    // empty chapter id must return exactly these two.
    execBound(app->Q, QStringLiteral("update textitle set yuekuID = '999' where texid = 5"));
    QList<int> ids;
    for (const TChapterFabric &f : ListChapterFabrics(app->Q, QString(), 0))
        ids.append(f.TexId);
    EXPECT_EQ(ids, QList<int>({3, 5}));

    EXPECT_EQ(NamesText({QStringLiteral("A"), QStringLiteral("B")}), QStringLiteral("A, B"));
    // Beyond five names, only the first five are joined, followed by the total count.
    EXPECT_EQ(NamesText({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                         QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")}),
              QStringLiteral("1, 2, 3, 4, 5 等 6 个"));
}

QARNA_ON_BOTH_ENGINES(FabricFinders);
