#include "core/fabric/fabriccalculator.h"
#include "core/fabric/yarnordertable.h"
#include "support/testlibrary.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

using namespace qarna;
using namespace qarna::test;

namespace {

QString evaluatorExpand(const QString &expression)
{
    TFabricCalculator calculator;
    calculator.ShowErrors = false;
    calculator.SetExpression(expression);
    return calculator.Expand();
}

using Row = TYarnOrderRow;

} // namespace

namespace qarna {
void PrintTo(const TYarnOrderRow &row, std::ostream *os)
{
    *os << "{kind " << row.RowKind << ", count " << row.Count << ", yarn " << row.Yarn << ", end "
        << row.End << "}";
}
} // namespace qarna

// Each text opens as rows and is written back compact, with exactly the threads it had.
TEST(YarnOrderTable, ParseAndWriteBack)
{
    struct Case
    {
        const char16_t *text;
        QList<Row> rows;
        const char16_t *written;
    };
    const QList<Case> cases {
        {u"10A5B2(1C1D)",
         {Row::yarnRow(10, 0), Row::yarnRow(5, 1), Row::repeatRow(2, 4), Row::yarnRow(1, 2),
          Row::yarnRow(1, 3)},
         u"10A5B2(1C1D)"},
        {u"10a, 5b", {Row::yarnRow(10, 0), Row::yarnRow(5, 1)}, u"10A5B"},
        {u"8(1A1C)8(1B1C)",
         {Row::repeatRow(8, 2), Row::yarnRow(1, 0), Row::yarnRow(1, 2), Row::repeatRow(8, 5),
          Row::yarnRow(1, 1), Row::yarnRow(1, 2)},
         u"8(1A1C)8(1B1C)"},
        {u"2(1A2(1B))3C",
         {Row::repeatRow(2, 3), Row::yarnRow(1, 0), Row::repeatRow(2, 3), Row::yarnRow(1, 1),
          Row::yarnRow(3, 2)},
         u"2(1A2B)3C"},
        // Counts of nothing and letters without a count are dropped, as the evaluator drops them.
        {u"A5B", {Row::yarnRow(5, 1)}, u"5B"},
        {u"10A5", {Row::yarnRow(10, 0)}, u"10A"},
        {u"2A3A1(1B)0C", {Row::yarnRow(2, 0), Row::yarnRow(3, 0), Row::repeatRow(1, 3),
                           Row::yarnRow(1, 1), Row::yarnRow(0, 2)},
         u"5A1B"},
        {u"3(2A)", {Row::repeatRow(3, 1), Row::yarnRow(2, 0)}, u"6A"},
        {u"", {}, u""},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        TYarnOrderTable table;
        QString reason;
        EXPECT_TRUE(table.Parse(text, &reason)) << text.toStdString() << reason.toStdString();
        EXPECT_EQ(table.Rows, c.rows) << text.toStdString();
        EXPECT_EQ(table.Expression(), QString::fromUtf16(c.written)) << text.toStdString();
        EXPECT_EQ(evaluatorExpand(table.Expression()), evaluatorExpand(text)) << text.toStdString();
        EXPECT_EQ(table.Expand(), evaluatorExpand(text)) << text.toStdString();
    }
}

// What rows cannot reproduce stays one raw text row with the reason; its text is kept as it is.
TEST(YarnOrderTable, UnreadableTextsStayRawText)
{
    struct Case
    {
        const char16_t *text;
        const char16_t *reason;
    };
    const QList<Case> cases {
        {u"2(1A", u"排列顺序有错请检查！"},
        {u"(1A)2B", u"括号前缺少次数"}, // the evaluator refuses a group at the very start
        {u"-3A2B", u"超出范围"},
        // The evaluator repeats the group resolved before an empty pair of brackets.
        {u"2()2(1B)", u"排列顺序有错请检查！"},
        {u"2000(1000A)", u"超过 1000000"},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        TYarnOrderTable table;
        QString reason;
        EXPECT_FALSE(table.Parse(text, &reason)) << text.toStdString();
        ASSERT_TRUE(table.IsRaw()) << text.toStdString();
        EXPECT_EQ(table.Rows.first().Text, text);
        EXPECT_EQ(table.Expression(), text);
        EXPECT_TRUE(reason.contains(QString::fromUtf16(c.reason))) << reason.toStdString();
    }
}

// A "×3" row over two rows repeats them; inserting below it or removing rows keeps the groups
// around the rows they held.
TEST(YarnOrderTable, RepeatGroupsFollowEdits)
{
    TYarnOrderTable table;
    ASSERT_TRUE(table.Parse(QStringLiteral("4A2B1C")));
    ASSERT_TRUE(table.GroupRows(0, 1, 3));
    EXPECT_EQ(table.Expression(), QStringLiteral("3(4A2B)1C"));
    EXPECT_EQ(table.Expand(), QStringLiteral("AAAABBAAAABBAAAABBC"));
    EXPECT_EQ(table.ThreadCount(), 19);
    EXPECT_EQ(table.Depth(1), 1);
    EXPECT_EQ(table.Depth(3), 0);

    table.InsertRow(1, Row::yarnRow(1, 3)); // right under the repeat row: joins the group
    EXPECT_EQ(table.Expression(), QStringLiteral("3(1D4A2B)1C"));
    table.InsertRow(4, Row::yarnRow(2, 4)); // right after the group's last row: stays outside
    EXPECT_EQ(table.Expression(), QStringLiteral("3(1D4A2B)2E1C"));

    // A nested group, then removing the outer repeat row keeps its rows.
    ASSERT_TRUE(table.GroupRows(2, 3, 2));
    EXPECT_EQ(table.Expression(), QStringLiteral("3(1D2(4A2B))2E1C"));
    EXPECT_TRUE(table.Validate().isEmpty());
    table.RemoveRow(0);
    EXPECT_EQ(table.Expression(), QStringLiteral("1D2(4A2B)2E1C"));
    // Removing every row of a group removes the group.
    table.RemoveRow(2);
    table.RemoveRow(2);
    EXPECT_EQ(table.Expression(), QStringLiteral("1D2E1C"));
    EXPECT_EQ(table.Rows.size(), 3);

    // Inserted just above a group's last row: inside, the last row stays inside too.
    ASSERT_TRUE(table.Parse(QStringLiteral("2(1A1B)1C")));
    table.InsertRow(2, Row::yarnRow(3, 5));
    EXPECT_EQ(table.Expression(), QStringLiteral("2(1A3F1B)1C"));

    // A new group may not cross one that ends among its rows.
    ASSERT_TRUE(table.Parse(QStringLiteral("2(1A1B)1C")));
    EXPECT_FALSE(table.GroupRows(2, 3, 2));
    EXPECT_EQ(table.Expression(), QStringLiteral("2(1A1B)1C"));
}

TEST(YarnOrderTable, ValidateNamesTheRow)
{
    struct Case
    {
        QList<Row> rows;
        const char16_t *message; // empty when valid
    };
    const QList<Case> cases {
        {{Row::yarnRow(2, 0)}, u""},
        {{Row::repeatRow(2, 0), Row::yarnRow(1, 0)}, u"第 1 行的重复组没有包含任何行"},
        {{Row::repeatRow(2, 3), Row::yarnRow(1, 0)}, u"第 1 行的重复组结束行 4 超出表格（共 2 行）"},
        {{Row::repeatRow(2, 2), Row::yarnRow(1, 0), Row::repeatRow(2, 3), Row::yarnRow(1, 1)},
         u"第 1 行与第 3 行的重复组交叉，内层组应在外层组之内结束"},
        {{Row::yarnRow(0, 0)}, u"排列中没有任何纱线，请至少输入一行纱线"},
        {{}, u"排列中没有任何纱线，请至少输入一行纱线"},
        {{Row::repeatRow(2000, 1), Row::yarnRow(1000, 0)}, u"排列展开后超过 1000000 根,请检查排列中的数字"},
    };
    for (const Case &c : cases) {
        TYarnOrderTable table;
        table.Rows = c.rows;
        EXPECT_EQ(table.Validate(), QString::fromUtf16(c.message));
        if (!c.message[0])
            continue;
        EXPECT_TRUE(table.Expand().isEmpty());
    }
}

TEST(YarnOrderTable, ThreadsPerYarnCountRepeats)
{
    TYarnOrderTable table;
    ASSERT_TRUE(table.Parse(QStringLiteral("6A4B12C4B6A2D8E2D")));
    EXPECT_EQ(table.ThreadCount(), 44);
    const auto counts = table.ThreadsPerYarn();
    EXPECT_EQ(counts[0], 12);
    EXPECT_EQ(counts[1], 8);
    EXPECT_EQ(counts[2], 12);
    EXPECT_EQ(counts[3], 4);
    EXPECT_EQ(counts[4], 8);
    ASSERT_TRUE(table.Parse(QStringLiteral("2(3A2(1B1C))")));
    const auto nested = table.ThreadsPerYarn();
    EXPECT_EQ(nested[0], 6);
    EXPECT_EQ(nested[1], 4);
    EXPECT_EQ(nested[2], 4);
}

// Every arrangement of the demo library, the layer texts included, opens as rows and writes back
// to the same threads.
class YarnOrderTableLibrary : public EngineLibraryTest
{
};

TEST_P(YarnOrderTableLibrary, DemoArrangementsRoundTrip)
{
    QSqlQuery &query = app->Q;
    ASSERT_TRUE(query.exec(QStringLiteral(
        "select jingsha, weisha, bcjs, lcjs, bcws, lcws "
        "from textitle")));
    int texts = 0;
    while (query.next()) {
        for (int column = 0; column < 6; ++column) {
            const QString text = query.value(column).toString();
            if (text.trimmed().isEmpty())
                continue;
            TYarnOrderTable table;
            ASSERT_TRUE(table.Parse(text)) << text.toStdString();
            EXPECT_FALSE(table.Rows.isEmpty());
            EXPECT_TRUE(table.Validate().isEmpty()) << text.toStdString();
            EXPECT_EQ(evaluatorExpand(table.Expression()), evaluatorExpand(text)) << text.toStdString();
            ++texts;
        }
    }
    EXPECT_GE(texts, 14);
}

QARNA_ON_BOTH_ENGINES(YarnOrderTableLibrary);
