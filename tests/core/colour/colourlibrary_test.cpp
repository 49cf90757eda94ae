#include "core/app/exception.h"
#include "core/colour/colourlibrary.h"
#include "support/testlibrary.h"

#include <gtest/gtest.h>

using namespace qarna;
using namespace qarna::test;

namespace {

class ColourLibrary : public EngineLibraryTest
{
};

} // namespace

TEST_P(ColourLibrary, DemoSetSearchAndNearest)
{
    const QList<TLibraryColour> all = ListColours(app->Q);
    ASSERT_GE(all.size(), 20);
    const QList<TLibraryColour> blues = ListColours(app->Q, QStringLiteral("蓝"));
    ASSERT_FALSE(blues.isEmpty());
    for (const TLibraryColour &c : blues)
        EXPECT_TRUE(c.Name.contains(QStringLiteral("蓝")));
    EXPECT_EQ(ListColours(app->Q, QStringLiteral("QN-2001")).value(0).Name, QStringLiteral("大红"));

    // A red close to 大红: that one first, five in all, nearest first.
    const QList<TNearColour> near = NearestColours(app->Q, QColor(180, 36, 42));
    ASSERT_EQ(near.size(), 5);
    EXPECT_EQ(near.first().Colour.Code, QStringLiteral("QN-2001"));
    EXPECT_LT(near.first().DeltaE, 1.0);
    for (int i = 1; i < near.size(); ++i)
        EXPECT_LE(near[i - 1].DeltaE, near[i].DeltaE);
}

// A mill's own standards in and out, and a bad file that adds nothing.
TEST_P(ColourLibrary, CsvRoundTripAndRefusedRows)
{
    const int before = ListColours(app->Q).size();
    const QByteArray csv = QStringLiteral(
        "编号,名称,R,G,B\n"
        "M-01,\"深蓝, 丝光\",10,20,30\n"
        "M-02,砖红,#B04030\n"
        "\n"
        "M-03 TCX,\"引号\"\"名\",255,255,0\n").toUtf8();
    EXPECT_EQ(ImportColoursCsv(app->Connection1, csv, QStringLiteral("测试")), 3);
    const TLibraryColour first = ListColours(app->Q, QStringLiteral("M-01")).value(0);
    EXPECT_EQ(first.Name, QStringLiteral("深蓝, 丝光"));
    EXPECT_EQ(first.Color, QColor(10, 20, 30));
    EXPECT_EQ(first.Source, QStringLiteral("测试"));
    EXPECT_EQ(ListColours(app->Q, QStringLiteral("M-02")).value(0).Color, QColor(0xB0, 0x40, 0x30));

    // Exported and imported into the same library again: every colour comes back once more.
    const QByteArray exported = ExportColoursCsv(app->Q);
    EXPECT_TRUE(exported.startsWith("code,name,R,G,B\n"));
    EXPECT_TRUE(QString::fromUtf8(exported).contains(QStringLiteral("M-01,\"深蓝, 丝光\",10,20,30")));
    EXPECT_TRUE(QString::fromUtf8(exported).contains(QStringLiteral("M-03 TCX,\"引号\"\"名\",255,255,0")));
    EXPECT_EQ(ImportColoursCsv(app->Connection1, exported, QStringLiteral("再导入")), before + 3);
    EXPECT_EQ(ListColours(app->Q).size(), 2 * (before + 3));

    struct Bad
    {
        const char16_t *csv;
        const char16_t *message;
    };
    const Bad bad[] = {
        {u"code,name,R,G,B\nA,x,1,2,3\nB,y,1,2,300\n", u"第 3 行"},
        {u"A,x,1,2\n", u"第 1 行"},
        {u"A,x,#12345\n", u"第 1 行"},
        {u"A,x,1,2,3\n,y,1,2,3\n", u"第 2 行"},
    };
    const int now = ListColours(app->Q).size();
    for (const Bad &b : bad) {
        try {
            ImportColoursCsv(app->Connection1, QString::fromUtf16(b.csv).toUtf8(), QString());
            ADD_FAILURE() << "accepted: " << QString::fromUtf16(b.csv).toStdString();
        } catch (const Exception &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf16(b.message))) << e.message().toStdString();
        }
        EXPECT_EQ(ListColours(app->Q).size(), now);
    }
}

TEST(ColourCodes, TextileSuffixesAreHandedShort)
{
    EXPECT_EQ(HandedColourCode(QStringLiteral("19-4052 TCX")), QStringLiteral("19-4052 CX"));
    EXPECT_EQ(HandedColourCode(QStringLiteral("19-4052 TPX")), QStringLiteral("19-4052 X"));
    EXPECT_EQ(HandedColourCode(QStringLiteral("QN-1001")), QStringLiteral("QN-1001"));
    EXPECT_EQ(HandedColourCode(QStringLiteral("TCX-12")), QStringLiteral("TCX-12"));
}

QARNA_ON_BOTH_ENGINES(ColourLibrary);
