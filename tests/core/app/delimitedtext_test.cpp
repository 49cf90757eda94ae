/*
 * Checks splitDelimitedText with a comma delimiter against a table of text and the items expected
 * from it.
 */
#include "core/app/delimitedtext.h"

#include <gtest/gtest.h>

using namespace qarna;

TEST(SplitDelimitedText, FollowsTheListRules)
{
    // The rules shown by the cases: commas and spaces both separate items, and spaces around items
    // are trimmed. An empty item between or after commas is kept. Double quotes group text with
    // spaces, and a doubled quote inside them gives one literal quote. A null string gives no
    // items, and '=', '*' and non-Latin text pass through untouched.
    struct Case
    {
        QString text;
        QStringList items;
    } cases[] = {
        {QStringLiteral("A=x,B,C=y"), {QStringLiteral("A=x"), QStringLiteral("B"), QStringLiteral("C=y")}},
        {QStringLiteral("a b,c"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral("  a , b "), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("a,,b"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("a,"), {QStringLiteral("a"), QString()}},
        {QStringLiteral("\"x y\",z"), {QStringLiteral("x y"), QStringLiteral("z")}},
        {QStringLiteral("\"say \"\"hi\"\"\""), {QStringLiteral("say \"hi\"")}},
        {QString(), {}},
        {QStringLiteral("标准版=0standard,超级版15*8=1maxOrder"),
         {QStringLiteral("标准版=0standard"), QStringLiteral("超级版15*8=1maxOrder")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitDelimitedText(c.text, u','), c.items) << c.text.toStdString();
}
