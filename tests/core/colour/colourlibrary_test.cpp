/*
 * Tests the colour library held in the ColorLib table, on both database engines. It covers listing
 * and searching colours, the five nearest colours by DeltaE, CSV import and export, editing and
 * deleting entries, and shortening textile code suffixes. Import matches rows by code: a known
 * code updates its entry and counts under Updated, while a new code counts under Added. A refused
 * file throws an Exception that names the row, and it leaves the table as it was.
 */
#include "core/app/exception.h"
#include "core/colour/colourlibrary.h"
#include "support/testlibrary.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QRandomGenerator>
#include <QStringEncoder>

using namespace qarna;
using namespace qarna::test;

namespace {

// The EngineLibraryTest base supplies app, with its Q and Connection1. QARNA_ON_BOTH_ENGINES at
// the end runs every ColourLibrary test on both engines.
class ColourLibrary : public EngineLibraryTest
{
};

} // namespace

TEST_P(ColourLibrary, DemoSetSearchAndNearest)
{
    // The demo set holds at least 20 colours. Later counts are taken relative to the current size,
    // because rows added earlier are kept.
    const QList<TLibraryColour> all = ListColours(app->Q);
    ASSERT_GE(all.size(), 20);
    const QList<TLibraryColour> blues = ListColours(app->Q, QStringLiteral("蓝"));
    ASSERT_FALSE(blues.isEmpty());
    for (const TLibraryColour &c : blues)
        EXPECT_TRUE(c.Name.contains(QStringLiteral("蓝")));
    // Searching by code works as well as by name: the code QN-2001 finds the demo colour checked
    // here.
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
    // The size before import is kept so that re-importing the export can be shown to update every
    // row and add none.
    const int before = ListColours(app->Q).size();
    // The rows test a quoted field holding a comma, a hex colour in place of three channels, a
    // blank line that is skipped, a doubled quote inside quotes, and a code with a space. The
    // first line is skipped as a header because its colour columns hold no numbers.
    const QByteArray csv = QStringLiteral(
        "编号,名称,R,G,B\n"
        "M-01,\"深蓝, 丝光\",10,20,30\n"
        "M-02,砖红,#B04030\n"
        "\n"
        "M-03 TCX,\"引号\"\"名\",255,255,0\n").toUtf8();
    EXPECT_EQ(ImportColoursCsv(app->Connection1, csv, QStringLiteral("测试")).Added, 3);
    const TLibraryColour first = ListColours(app->Q, QStringLiteral("M-01")).value(0);
    EXPECT_EQ(first.Name, QStringLiteral("深蓝, 丝光"));
    EXPECT_EQ(first.Color, QColor(10, 20, 30));
    EXPECT_EQ(first.Source, QStringLiteral("测试"));
    EXPECT_EQ(ListColours(app->Q, QStringLiteral("M-02")).value(0).Color, QColor(0xB0, 0x40, 0x30));

    // Exported and imported into the same library again: every code is known, so every colour is
    // updated and none is listed twice.
    const QByteArray exported = ExportColoursCsv(app->Q);
    EXPECT_TRUE(exported.startsWith("code,name,R,G,B\n"));
    EXPECT_TRUE(QString::fromUtf8(exported).contains(QStringLiteral("M-01,\"深蓝, 丝光\",10,20,30")));
    EXPECT_TRUE(QString::fromUtf8(exported).contains(QStringLiteral("M-03 TCX,\"引号\"\"名\",255,255,0")));
    const TColourImport again
        = ImportColoursCsv(app->Connection1, exported, QStringLiteral("再导入"));
    EXPECT_EQ(again.Added, 0);
    // Every existing row, the demo colours plus the three new ones, is matched by code and
    // updated, and the Source of each is replaced.
    EXPECT_EQ(again.Updated, before + 3);
    EXPECT_EQ(ListColours(app->Q).size(), before + 3);
    EXPECT_EQ(ListColours(app->Q, QStringLiteral("M-01")).value(0).Source,
              QStringLiteral("再导入"));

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
        // A first line with numbers in its colour columns is data, not a header to skip.
        {u"F-1,first,255,0,abc\nF-2,second,1,2,3\n", u"第 1 行：“abc”不是 0 到 255 的整数"},
        {u"\nF-1,first,#FF00GG\n", u"第 2 行"},
        {u"A,x,1,2,3\nB,y,1,2,3\nA,z,4,5,6\n", u"第 3 行：编号“A”与第 1 行重复"},
        // Bounded codes and names without control characters, as every list and message shows them.
        {u"A,x,1,2,3\nB,\u001b[2J,1,2,3\n", u"第 2 行：编号或名称中有控制字符"},
        {u"A\u0007,x,1,2,3\n", u"第 1 行：编号或名称中有控制字符"},
    };
    // The length limits are tested before the bad files. A name exactly at the limit is accepted
    // and adds one row, which is why the count below is now + 1.
    const int now = ListColours(app->Q).size();
    const QString longName = QStringLiteral("L,%1,1,2,3\n").arg(QString(kMaxColourNameLength + 1, u'名'));
    const QString longCode = QStringLiteral("%1,x,1,2,3\n").arg(QString(kMaxColourCodeLength + 1, u'C'));
    for (const QString &csv : {longName, longCode}) {
        // A code or a name one character over its limit is refused, and the table keeps its size.
        EXPECT_THROW(ImportColoursCsv(app->Connection1, csv.toUtf8(), QString()), Exception);
        EXPECT_EQ(ListColours(app->Q).size(), now);
    }
    EXPECT_EQ(ImportColoursCsv(app->Connection1,
                               QStringLiteral("L,%1,1,2,3\n").arg(QString(kMaxColourNameLength, u'名')).toUtf8(),
                               QString()).Added, 1);
    for (const Bad &b : bad) {
        try {
            // Every bad file must throw; one that imports without error is reported as accepted.
            // The count stays at now + 1, so a refused file keeps none of its good rows either.
            ImportColoursCsv(app->Connection1, QString::fromUtf16(b.csv).toUtf8(), QString());
            ADD_FAILURE() << "accepted: " << QString::fromUtf16(b.csv).toStdString();
        } catch (const Exception &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf16(b.message))) << e.message().toStdString();
        }
        EXPECT_EQ(ListColours(app->Q).size(), now + 1);
    }
}

// Files as mills keep them: UTF-8 with or without a byte-order mark, or GBK as Excel writes it
// on a Chinese system; a header is told from data by its colour columns.
TEST_P(ColourLibrary, CsvImportReadsUtf8AndGbkAndTellsHeadersFromData)
{
    QStringEncoder gbk("GBK");
    ASSERT_TRUE(gbk.isValid());
    // The four cases are: UTF-8 with a byte-order mark; plain UTF-8 with a hex colour; GBK with
    // CRLF line ends and a header whose colour columns are words; and a hex value made only of
    // letters, which must still be read as a colour, not as a header.
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QString code;
        QString name;
        QColor color;
    } cases[] = {
        {"utf-8 with mark",
         "\xEF\xBB\xBF" + QStringLiteral("编号,名称,R,G,B\nU-1,藏青,31,45,84\n").toUtf8(),
         QStringLiteral("U-1"), QStringLiteral("藏青"), QColor(31, 45, 84)},
        {"utf-8", QStringLiteral("U-2,砖红,#B04030\n").toUtf8(), QStringLiteral("U-2"),
         QStringLiteral("砖红"), QColor(0xB0, 0x40, 0x30)},
        {"gbk", gbk.encode(QStringLiteral("编号,名称,红,绿,蓝\r\nG-1,酒红,118,28,44\r\n")),
         QStringLiteral("G-1"), QStringLiteral("酒红"), QColor(118, 28, 44)},
        {"hex colour of letters only", QByteArray("H-1,pale,#ABCDEF\n"), QStringLiteral("H-1"),
         QStringLiteral("pale"), QColor(0xAB, 0xCD, 0xEF)},
    };
    for (const Case &c : cases) {
        const TColourImport done = ImportColoursCsv(app->Connection1, c.bytes, QStringLiteral("f"));
        EXPECT_EQ(done.Added, 1) << c.what;
        const QList<TLibraryColour> found = ListColours(app->Q, c.code);
        ASSERT_EQ(found.size(), 1) << c.what;
        EXPECT_EQ(found[0].Name, c.name) << c.what;
        EXPECT_EQ(found[0].Color, c.color) << c.what;
    }
    // Neither UTF-8 nor GBK: refused, nothing added.
    const int now = countOf(QStringLiteral("select count(*) from ColorLib"));
    EXPECT_THROW(ImportColoursCsv(app->Connection1, QByteArray("X-1,\x81\x20,1,2,3\n"), {}),
                 Exception);
    // The count comes straight from the table, so nothing from the refused bytes may have been
    // stored.
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from ColorLib")), now);
}

// Imports, edits and deletes in random order (fixed seeds) leave the library as a plain map of
// code to name and colour says.
TEST_P(ColourLibrary, ImportsEditsAndDeletesKeepOneColourPerCode)
{
    struct Entry
    {
        QString name;
        QColor color;
        bool operator==(const Entry &) const = default;
    };
    // Only codes starting with T are compared, so demo rows and earlier rows do not matter. The
    // map is ordered by code, just like model.
    const auto library = [this] {
        QMap<QString, Entry> shown;
        for (const TLibraryColour &c : ListColours(app->Q))
            if (c.Code.startsWith(u'T'))
                shown.insert(c.Code, {c.Name, c.Color});
        return shown;
    };
    // Each seed replays a fixed run of 30 steps. The model starts from whatever T codes the
    // earlier seeds left behind.
    for (const quint32 seed : {1u, 2u, 3u}) {
        QRandomGenerator random(seed);
        QMap<QString, Entry> model = library();
        // Codes come only from T-0 to T-7, so imports, edits and existing rows collide often.
        const auto code = [&random] { return QStringLiteral("T-%1").arg(random.bounded(8)); };
        const auto colour = [&random] {
            return QColor(random.bounded(256), random.bounded(256), random.bounded(256));
        };
        for (int step = 0; step < 30; ++step) {
            const int kind = random.bounded(3);
            if (kind == 0) {
                // Rows are gathered in a map first, so a code drawn twice keeps only its last
                // colour and the CSV never repeats a code, which the import would refuse.
                QMap<QString, Entry> rows;
                for (int n = random.bounded(1, 4); n > 0; --n)
                    rows.insert(code(), {QStringLiteral("名%1").arg(step), colour()});
                QString csv = QStringLiteral("code,name,R,G,B\n");
                for (auto it = rows.cbegin(); it != rows.cend(); ++it)
                    csv += QStringLiteral("%1,%2,%3,%4,%5\n")
                               .arg(it.key(), it->name)
                               .arg(it->color.red())
                               .arg(it->color.green())
                               .arg(it->color.blue());
                int added = 0;
                for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
                    // A code counts as added only when the model lacks it; for example, three rows
                    // with one known code expect Added 2 and Updated 1.
                    added += !model.contains(it.key());
                    model.insert(it.key(), *it);
                }
                const TColourImport done = ImportColoursCsv(app->Connection1, csv.toUtf8(), {});
                EXPECT_EQ(done.Added, added);
                EXPECT_EQ(done.Updated, rows.size() - added);
            } else {
                const QList<TLibraryColour> listed = ListColours(app->Q, QStringLiteral("T-"));
                // With no T- entries listed there is nothing to edit or delete, and continue also
                // skips the comparison for that step.
                if (listed.isEmpty())
                    continue;
                TLibraryColour c = listed[random.bounded(int(listed.size()))];
                if (kind == 1) {
                    const QString from = c.Code;
                    c.Code = code();
                    c.Name = QStringLiteral("改%1").arg(step);
                    c.Color = colour();
                    // Moving an entry onto another code that already exists must throw and change
                    // nothing. Keeping the same code, or moving to a free one, replaces the old
                    // entry in the model.
                    if (c.Code != from && model.contains(c.Code)) {
                        EXPECT_THROW(UpdateColour(app->Q, c), Exception);
                    } else {
                        UpdateColour(app->Q, c);
                        model.remove(from);
                        model.insert(c.Code, {c.Name, c.Color});
                    }
                } else {
                    DeleteColour(app->Q, c.Id);
                    model.remove(c.Code);
                }
            }
            ASSERT_EQ(library(), model) << "seed " << seed << " step " << step;
        }
    }
    // The first listed Id is given a code of blanks only, which the update must refuse.
    TLibraryColour nameless;
    nameless.Id = ListColours(app->Q).value(0).Id;
    nameless.Code = QStringLiteral("  ");
    EXPECT_THROW(UpdateColour(app->Q, nameless), Exception);
}

TEST(ColourCodes, TextileSuffixesAreHandedShort)
{
    // Only a TCX or TPX suffix after a space is shortened; a code that merely starts with TCX is
    // kept as it is.
    EXPECT_EQ(HandedColourCode(QStringLiteral("19-4052 TCX")), QStringLiteral("19-4052 CX"));
    EXPECT_EQ(HandedColourCode(QStringLiteral("19-4052 TPX")), QStringLiteral("19-4052 X"));
    EXPECT_EQ(HandedColourCode(QStringLiteral("QN-1001")), QStringLiteral("QN-1001"));
    EXPECT_EQ(HandedColourCode(QStringLiteral("TCX-12")), QStringLiteral("TCX-12"));
}

QARNA_ON_BOTH_ENGINES(ColourLibrary);
