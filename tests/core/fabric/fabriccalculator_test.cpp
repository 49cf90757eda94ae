#include "core/app/exception.h"
#include "core/fabric/fabriccalculator.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace qarna;

namespace {

// What an expansion gave: the letters, the messages shown, and whether it threw.
struct Expansion
{
    QString letters;
    QStringList messages;
    bool threw = false;
};

Expansion expand(const QString &expression)
{
    Expansion result;
    TFabricCalculator calc;
    calc.Reporter = [&result](const QString &m) { result.messages.append(m); };
    calc.SetExpression(expression);
    try {
        result.letters = calc.Expand();
    } catch (const Exception &) {
        result.threw = true;
    }
    return result;
}

} // namespace

TEST(FabricCalculator, ExpandCases)
{
    struct Case
    {
        const char16_t *expression;
        const char16_t *letters;
        bool error; // "排列顺序有错请检查！" shown
        bool throws; // the error reaches the caller instead
    };
    const Case cases[] = {
        {u"10A5B", u"AAAAAAAAAABBBBB", false, false},
        {u"10a,5b", u"AAAAAAAAAABBBBB", false, false},
        {u"A5B", u"BBBBB", false, false},
        {u"5", u"", false, false},
        {u"10A5", u"AAAAAAAAAA", false, false},
        {u"3(2A1B)", u"AABAABAAB", false, false},
        {u"2(1A2(1B))3C", u"ABBABBCCC", false, false},
        // A group without count inside a counted group: resolved by the outer count.
        {u"2(1A(1B))3C", u"ABABCCC", false, false},
        {u"2(1A", u"A", true, false},
        {u"10P5B", u"", false, false},
        {u"1#0A", u"AAAAAAAAAA", false, false},
        {u" 2 ( 1A , 1B ) ", u"ABAB", false, false},
        {u"1A)2B", u"ABB", false, false}, // a ")" without "(" is ignored
        {u"(1A)", u"", false, true}, // a group opening the text
        {u"1A(1B)", u"AB", true, false}, // group without count: an arrangement error
        {u"2()1(1A)", u"AAA", false, false}, // empty brackets repeat the group resolved before
        {u"-3A2B", u"BB", false, false},
        {u"", u"", false, false},
        // O is the last yarn letter: a delimiter and a letter wherever A is, in either case.
        {u"2O1n1o", u"OONO", false, false},
        {u"2(1O)1A", u"OOA", false, false},
        {u"3o(", u"OOO", true, false},
    };
    for (const Case &c : cases) {
        const QString expression = QString::fromUtf16(c.expression);
        const Expansion e = expand(expression);
        EXPECT_EQ(e.letters, QString::fromUtf16(c.letters)) << expression.toStdString();
        EXPECT_EQ(e.threw, c.throws) << expression.toStdString();
        EXPECT_EQ(e.messages,
                  c.error ? QStringList {QStringLiteral("排列顺序有错请检查！")} : QStringList())
            << expression.toStdString();
    }
}

TEST(FabricCalculator, ErrorsAreSilentWhenShowErrorsIsOff)
{
    TFabricCalculator calc;
    int shown = 0;
    calc.Reporter = [&](const QString &) { ++shown; };
    calc.ShowErrors = false;
    calc.SetExpression(QStringLiteral("2(1A"));
    EXPECT_EQ(calc.Expand(), QStringLiteral("A"));
    EXPECT_TRUE(calc.HadError);
    EXPECT_EQ(shown, 0);
}

TEST(FabricCalculator, NumberListsKeepTheSeparatorBetweenRepeats)
{
    TFabricCalculator calc;
    calc.Separator = QStringLiteral(",");
    calc.SetExpression(QStringLiteral("2(1,2,),5,"));
    EXPECT_EQ(calc.Normalize(), QStringLiteral("1,2,,1,2,,5,"));
    calc.SetExpression(QStringLiteral("3(1,2),5,"));
    EXPECT_EQ(calc.Normalize(), QStringLiteral("1,2,1,2,1,2,5,"));
}

TEST(FabricCalculator, ExpansionBeyondTheLimitFailsInsteadOfGrowing)
{
    const QString huge[] = {QStringLiteral("2000000A"), QStringLiteral("1000(1000(1000A))"),
                            QStringLiteral("2147483647(2147483647(1A))"),
                            QStringLiteral("999999(999999(999999(1A1B)))")};
    for (const QString &e : huge)
        EXPECT_TRUE(expand(e).threw) << e.toStdString();
    EXPECT_EQ(expand(QStringLiteral("1000(1000A)")).letters.size(), 1000000);
}

TEST(FabricCalculator, HostileExpressionsAreCheapOrRefused)
{
    // The evaluator itself, so that a refusal's own message can be read.
    const auto expandRaw = [](const QString &expression) {
        TFabricCalculator calc;
        calc.SetExpression(expression);
        return calc.Expand();
    };
    // Repeating an empty group costs nothing however large the count.
    EXPECT_EQ(expandRaw(QStringLiteral("2147483647()2147483647()2147483647()1A")),
              QStringLiteral("A"));

    // Nesting up to the bound resolves; one level more is refused as a bracket error.
    const qsizetype bound = TFabricCalculator::kMaxNesting;
    const auto nested = [](qsizetype depth) {
        return QStringLiteral("1(").repeated(depth) + QStringLiteral("2A")
            + QStringLiteral(")").repeated(depth);
    };
    EXPECT_EQ(expandRaw(nested(bound)), QStringLiteral("AA"));
    for (const QString &deep : {nested(bound + 1), QStringLiteral("(").repeated(60000)}) {
        try {
            expandRaw(deep);
            ADD_FAILURE() << "nesting of " << deep.size() << " characters was not refused";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("排列顺序有错请检查！")));
        }
    }

    // The whole resolved text is bounded, not each group: empty brackets repeating a long
    // group (of threads that count 0, resolved before them as it stands right of them) would
    // otherwise grow without end.
    const QString longGroup = QStringLiteral("1()").repeated(20) + QStringLiteral("1(")
        + QStringLiteral("0A").repeated(300000) + QStringLiteral(")");
    EXPECT_THROW(expandRaw(longGroup), Exception);
}

TEST(FabricCalculator, RunLengthEncode)
{
    const std::pair<const char16_t *, const char16_t *> cases[]
        = {{u"AAABCC", u"3A1B2C"}, {u"", u""}, {u"A", u"1A"}, {u"ABA", u"1A1B1A"}};
    for (const auto &[in, out] : cases) {
        TFabricCalculator calc;
        calc.SetExpression(QString::fromUtf16(in));
        EXPECT_EQ(calc.RunLengthEncode(), QString::fromUtf16(out));
    }
}

TEST(FabricCalculator, CompressCases)
{
    struct Case
    {
        const char16_t *list;
        int style;
        const char16_t *compressed;
    };
    const Case cases[] = {
        {u"1,1,1,1,", 0, u"2(1,1),"},
        {u"1,2,1,2,1,2,5,", 0, u"3(1,2),5,"},
        {u"1,2,1,2,1,2,5,", 1, u"(1,2),*3,5,"},
        {u"1,2,3,4,5,6,7,8", 0, u"1,2,3,4,5,6,7,8"},
        {u"1,2,3,4,1,2,3,4,1,2,3,4", 0, u"2(1,2,3,4),1,2,3,4"},
        {u"", 0, u""},
        // 1,2,3,9 holds a run and an item outside it, so the group test refuses it.
        {u"1,2,3,9,1,2,3,9,", 0, u"1,2,3,9,1,2,3,9,"},
        // Before the list counts as 0, so the first 1 lies inside the run 0,1,2 and 5 outside.
        {u"1,2,5,1,2,5,", 0, u"1,2,5,1,2,5,"},
    };
    for (const Case &c : cases) {
        TFabricCalculator calc;
        calc.SetExpression(QString::fromUtf16(c.list));
        EXPECT_EQ(calc.Compress(c.style), QString::fromUtf16(c.compressed))
            << QString::fromUtf16(c.list).toStdString();
    }

    // Twenty items is the longest group looked for.
    for (int length : {20, 21}) {
        QString group;
        for (int i = 1; i <= length; ++i)
            group += QString::number(10 * i) + u',';
        TFabricCalculator calc;
        calc.SetExpression(group + group);
        EXPECT_EQ(calc.Compress(0),
                  length == 20 ? QStringLiteral("2(") + group.chopped(1) + QStringLiteral("),")
                               : group + group)
            << length;
    }
}

TEST(FabricCalculator, CompressedListsExpandBackToTheList)
{
    QRandomGenerator random(7);
    for (int round = 0; round < 200; ++round) {
        QString list;
        const int length = 1 + random.bounded(40);
        const int period = 1 + random.bounded(6);
        QList<int> unit;
        for (int i = 0; i < period; ++i)
            unit.append(1 + random.bounded(8));
        for (int i = 0; i < length; ++i)
            list += QString::number(unit[i % period]) + u',';
        TFabricCalculator calc;
        calc.SetExpression(list);
        const QString compressed = calc.Compress(0);
        TFabricCalculator back;
        back.Separator = QStringLiteral(",");
        back.SetExpression(compressed);
        QStringList items = SplitText(back.Normalize(), QStringLiteral(","));
        items.removeAll(QString());
        QStringList expected = SplitText(list, QStringLiteral(","));
        expected.removeAll(QString());
        EXPECT_EQ(items, expected) << list.toStdString() << " -> " << compressed.toStdString();
    }
}

TEST(FabricCalculator, IsRepeatGroupKeepsRunsWhole)
{
    const QStringList items = QStringLiteral("5,1,2,3,9,4,4").split(u',');
    EXPECT_FALSE(TFabricCalculator::IsRepeatGroup(items, 2, 3)); // starts inside 1,2,3
    EXPECT_FALSE(TFabricCalculator::IsRepeatGroup(items, 1, 2)); // ends inside 1,2,3
    EXPECT_TRUE(TFabricCalculator::IsRepeatGroup(items, 1, 3)); // the whole run
    EXPECT_TRUE(TFabricCalculator::IsRepeatGroup(items, 5, 6)); // no run at all
}

TEST(FabricCalculator, SplitTextKeepsEmptyPieces)
{
    EXPECT_EQ(SplitText(QStringLiteral("a,,b,"), QStringLiteral(",")),
              QStringList({QStringLiteral("a"), QString(), QStringLiteral("b"), QString()}));
    EXPECT_EQ(SplitText(QString(), QStringLiteral(",")), QStringList({QString()}));
}

TEST(FabricCalculator, RandomInputNeverCrashesOrHangs)
{
    const QString alphabet = QStringLiteral("0123456789((()))),,ABCOPZ#- ");
    QRandomGenerator random(12345);
    for (int round = 0; round < 3000; ++round) {
        QString e;
        const int length = random.bounded(24);
        for (int i = 0; i < length; ++i)
            e += alphabet[random.bounded(int(alphabet.size()))];
        for (const QString &separator : {QString(), QStringLiteral(",")}) {
            TFabricCalculator calc;
            calc.Separator = separator;
            calc.SetExpression(e);
            try {
                const QString letters = calc.Expand();
                EXPECT_LE(letters.size(), TFabricCalculator::kMaxThreads);
            } catch (const Exception &) {
            }
            calc.Compress(round % 2);
            calc.RunLengthEncode();
        }
    }
}
