/*
 * Tests the WIF reader and writer: saving and loading a herringbone weave with its threading, lift
 * plan and reed plan, importing files that other programs wrote, the rising or sinking shed, texts
 * with line breaks, and refusing malformed or oversized input. Round trips compare every matrix
 * and each stored text of the weave through expectSame. Failures are expected as an Exception
 * whose message names the offending file line or count. A failed read must also leave the target's
 * caption as it was. A seeded loop of random damage checks that each damaged read either throws or
 * stays within 512 ends, 128 picks and 128 shafts.
 */
#include "core/app/exception.h"
#include "core/weave/loomdraft.h"
#include "core/weave/wiffile.h"
#include "support/testsupport.h"
#include "weavetestsupport.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace qarna;
using namespace qarna::test;

namespace {

TWeaveDatas herringbone()
{
    TWeaveDatas d;
    // Columns from the left, each with its bottom row first: 1100, 0110, 0011, 1001, 0011, 0110.
    d.Weave = matrix(6, 4, QStringLiteral("110001100011100100110110"));
    // The caption holds '=' and a backslash, which the key=value format must carry through intact.
    d.Weave.WeaveCaption = QStringLiteral("人字斜纹 = \\ 测试");
    d.Weave.WeaveKind = 2;
    d.Weave.ScaleSurface = 2;
    d.Weave.ScaleInside = 1;
    d.Weave.NoKou = QStringLiteral("3");
    d.Weave.NoZong = QStringLiteral("1,2,3,4,3,2");
    d.Weave.NoWenBan = QStringLiteral("1,2\n2,3\n3,4\n4,1");
    d.Weave.Cells[5][3] = 2; // a point of the second pen
    d.ChuanZong.WeaveX = 6;
    // Builds the threading matrix from the shaft sequence in NoZong; MakeWenban then derives the
    // lift plan from the weave and that threading.
    NumChuanZong(d.Weave.NoZong, d.ChuanZong, d.WenBan);
    d.WenBan.WeaveY = 4;
    MakeWenban(d.Weave, d.WenBan, d.ChuanZong);
    d.WenBan.WeaveX = 5; // one lifting column more than shafts
    d.ChuanKou.WeaveX = 6;
    d.ChuanKou.WeaveY = 2;
    // A uniform reed plan built from the same "3" as NoKou.
    UniformChuanKou(QStringLiteral("3"), d.ChuanKou);
    return d;
}

void expectSame(const TWeaveDatas &a, const TWeaveDatas &b)
{
    // Each of the four matrices must match in size and text code; the weave's caption, kind,
    // scales and three stored texts are compared after them.
    const std::pair<const TWeaveData *, const TWeaveData *> pairs[] = {{&a.Weave, &b.Weave},
                                                                       {&a.ChuanZong, &b.ChuanZong},
                                                                       {&a.WenBan, &b.WenBan},
                                                                       {&a.ChuanKou, &b.ChuanKou}};
    for (const auto &[x, y] : pairs) {
        EXPECT_EQ(x->WeaveX, y->WeaveX);
        EXPECT_EQ(x->WeaveY, y->WeaveY);
        EXPECT_EQ(text(*x), text(*y));
    }
    EXPECT_EQ(a.Weave.WeaveCaption, b.Weave.WeaveCaption);
    EXPECT_EQ(a.Weave.WeaveKind, b.Weave.WeaveKind);
    EXPECT_EQ(a.Weave.ScaleSurface, b.Weave.ScaleSurface);
    EXPECT_EQ(a.Weave.ScaleInside, b.Weave.ScaleInside);
    EXPECT_EQ(a.Weave.NoKou, b.Weave.NoKou);
    EXPECT_EQ(a.Weave.NoZong, b.Weave.NoZong);
    EXPECT_EQ(a.Weave.NoWenBan, b.Weave.NoWenBan);
}

QByteArray wif(const QString &body)
{
    return (QStringLiteral("[WIF]\nVersion=1.1\n") + body).toUtf8();
}

} // namespace

TEST(WifFile, RoundTripIsIdentical)
{
    const TWeaveDatas d = herringbone();
    TempWorkspace ws;
    const QString path = ws.file(QStringLiteral("a.wea"));
    SaveWifFile(path, d);
    TWeaveDatas back;
    LoadWifFile(path, back);
    expectSame(d, back);

    const QString text = QString::fromUtf8(readBytes(path));
    // Shafts and Treadles are both 5, from WenBan's five lifting columns, and THREADING lists
    // NoZong's shaft for each end. Pick 1 raises shafts 1 and 4, because weave row 0 has ends 1
    // and 4 up and those ends sit on shafts 1 and 4.
    for (const char *needed :
         {"[WIF]\nVersion=1.1\nDate=April 20, 1997\nDevelopers=wif@mhsoft.com\nSource Program=",
          "[WEAVING]\nShafts=5\nTreadles=5\nRising Shed=true\n", "[WARP]\nThreads=6\n",
          "[WEFT]\nThreads=4\n", "[THREADING]\n1=1\n2=2\n3=3\n4=4\n5=3\n6=2\n",
          "[LIFTPLAN]\n1=1,4\n"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(needed))) << needed;
    // CONTENTS lists exactly the sections present.
    const qsizetype start = text.indexOf(QStringLiteral("[CONTENTS]\n")) + 11;
    // start skips the 11 characters of the CONTENTS header; the list runs to the first blank line,
    // with one entry per line.
    const QStringList listed
        = text.mid(start, text.indexOf(QStringLiteral("\n\n"), start) - start).split(u'\n');
    // Collects every section header in the file except WIF and CONTENTS, in file order, as
    // name=true, so the listed entries must match in order too.
    QStringList present;
    for (const QString &line : text.split(u'\n'))
        if (line.startsWith(u'[') && line != QStringLiteral("[WIF]")
            && line != QStringLiteral("[CONTENTS]"))
            present.append(line.mid(1, line.size() - 2) + QStringLiteral("=true"));
    EXPECT_EQ(listed, present);
}

TEST(WifFile, ForeignFileWithTieUpAndTreadling)
{
    TWeaveDatas d;
    // The file gives its weave through a tie-up and treadling, yet the reader fills a 4-column
    // lift plan and a 10 x 4 weave.
    LoadWifFile(QStringLiteral(QARNA_TEST_DATA "/weave/twill-treadling.wif"), d);
    EXPECT_EQ(d.Weave.WeaveX, 10);
    EXPECT_EQ(d.Weave.WeaveY, 4);
    EXPECT_EQ(d.ChuanZong.WeaveY, 4);
    EXPECT_EQ(d.WenBan.WeaveX, 4);
    EXPECT_EQ(text(d.WenBan), QStringLiteral("1001110001100011"));
    EXPECT_EQ(text(d.Weave), QStringLiteral("1001110001100011100111000000001100000000"));
    EXPECT_EQ(d.Weave.WeaveCaption, QStringLiteral("Twill 2/2"));
    // No dent size is read from this file.
    EXPECT_EQ(d.ChuanKou.DentSizeText(), QString());
}

// Files as other weaving programs write them import as those programs show their drawdowns.
TEST(WifFile, ForeignFilesImportAsTheirDrawdowns)
{
    struct Case
    {
        const char *file;
        const char16_t *weave; // columns from the bottom pick up
        const char16_t *caption;
        // Whether the reader reports exactly one note; only the file with colours should.
        bool colourNote;
    };
    const Case cases[] = {
        {"multi-shaft-ends.wif", u"10001100", u"", false},
        {"contents-declares-sections.wif", u"1001", u"", false},
        {"western-notes-comments.wif", u"1001", u"Café", false},
        {"colours.wif", u"1001", u"", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        TWeaveDatas d;
        QStringList notes;
        LoadWifFile(QStringLiteral(QARNA_TEST_DATA "/wif/") + QLatin1String(c.file), d, &notes);
        EXPECT_EQ(text(d.Weave), QString::fromUtf16(c.weave));
        EXPECT_EQ(d.Weave.WeaveCaption, QString::fromUtf16(c.caption));
        EXPECT_EQ(notes.size(), c.colourNote ? 1 : 0) << notes.join(u'|').toStdString();

        // What we write back agrees with its own threading and lift plan.
        TWeaveDatas again;
        // Reading back what WriteWif produced must give the same matrices and texts.
        ReadWif(WriteWif(d), again);
        expectSame(d, again);
        QString standard = QString::fromUtf8(WriteWif(d));
        // Cutting the output at the private weave section drops it and everything after it. The
        // standard sections left must still give the same drawdown.
        standard.truncate(standard.indexOf(QStringLiteral("[PRIVATE QARNA WEAVE]")));
        ReadWif(standard.toUtf8(), again);
        EXPECT_EQ(text(again.Weave), QString::fromUtf16(c.weave));
    }
    // The end on shafts 1 and 3 keeps both marks in its drafting.
    TWeaveDatas d;
    LoadWifFile(QStringLiteral(QARNA_TEST_DATA "/wif/multi-shaft-ends.wif"), d);
    // Threading column 2 is that end, and rows 0 and 2 are its two shafts.
    EXPECT_EQ(d.ChuanZong.Cell(2, 0), 1);
    EXPECT_EQ(d.ChuanZong.Cell(2, 2), 1);
}

TEST(WifFile, ShedAndMissingCounts)
{
    // The plan names the shafts raised unless the file says the shed sinks; without the key it
    // rises, as WIF has it.
    struct Case
    {
        const char16_t *weaving;
        const char16_t *lifting;
    };
    // With a straight threading (end 1 on shaft 1, end 2 on shaft 2) the weave equals the lift
    // plan; a sinking shed inverts it, so 1001 becomes 0110.
    const Case cases[] = {{u"[WEAVING]\nRising Shed=false\n", u"0110"},
                          {u"[WEAVING]\nRising Shed=true\n", u"1001"},
                          {u"[WEAVING]\nShafts=2\n", u"1001"},
                          {u"", u"1001"}};
    for (const Case &c : cases) {
        TWeaveDatas d;
        // The third case has no Rising Shed key and the last has no WEAVING section at all; both
        // rise.
        ReadWif(wif(QString::fromUtf16(c.weaving)
                    + QStringLiteral("[THREADING]\n1=1\n2=2\n[LIFTPLAN]\n1=1\n2=2\n")),
                d);
        EXPECT_EQ(d.Weave.WeaveX, 2);
        EXPECT_EQ(d.Weave.WeaveY, 2);
        EXPECT_EQ(text(d.WenBan), QString::fromUtf16(c.lifting));
        EXPECT_EQ(text(d.Weave), QString::fromUtf16(c.lifting));
    }
}

TEST(WifFile, TextsWithLineBreaksReadBack)
{
    TWeaveDatas d = herringbone();
    // Holds a bare newline, a CRLF, and a literal backslash followed by n that must not turn into
    // a line break.
    d.Weave.WeaveCaption = QStringLiteral("第一行\n第二行\r\n\\n 不是换行");
    d.Weave.NoKou = QStringLiteral("2\r\n3");
    const QByteArray bytes = WriteWif(d);
    TWeaveDatas back;
    ReadWif(bytes, back);
    expectSame(d, back);

    // A reader without our private sections takes the caption from the title.
    QString foreign = QString::fromUtf8(bytes);
    // Renaming the header makes the reader skip that section, so the caption, line breaks
    // included, must come from the standard part.
    foreign.replace(QStringLiteral("[PRIVATE QARNA INFO]"), QStringLiteral("[OTHER]"));
    TWeaveDatas title;
    ReadWif(foreign.toUtf8(), title);
    EXPECT_EQ(title.Weave.WeaveCaption, d.Weave.WeaveCaption);
}

TEST(WifFile, MalformedAndOversizedFilesNameTheLine)
{
    struct Case
    {
        const char16_t *body;
        const char16_t *message;
    };
    const Case cases[] = {
        {u"[WARP]\nThreads=513\n", u"第 4 行"},
        {u"[WEFT]\nThreads=129\n", u"第 4 行"},
        {u"[WEAVING]\nShafts=129\n", u"第 4 行"},
        {u"[WARP]\nThreads=4\n[THREADING]\n5=1\n", u"第 6 行"},
        {u"[WEAVING]\nShafts=4\n[THREADING]\n1=5\n", u"第 6 行"},
        {u"[THREADING]\n1=x\n", u"第 4 行"},
        {u"[THREADING]\nfirst=1\n", u"第 4 行"},
        {u"[THREADING\n1=1\n", u"第 3 行"},
        {u"[THREADING]\njust text\n", u"第 4 行"},
        {u"[LIFTPLAN]\n200=1\n", u"第 4 行"},
        {u"[THREADING]\n1=1\n[LIFTPLAN]\n1=1\n[PRIVATE QARNA WEAVE]\n1=1x\n", u"第 8 行"},
        {u"[WARP]\nThreads=0\n[THREADING]\n1=1\n", u"经纱数为 0"},
        {u"[WEFT]\nThreads=0 ; none\n[LIFTPLAN]\n1=1\n", u"纬纱数为 0"},
        {u"[WEFT]\nThreads=200\n", u"组织文件有 200 根纬纱，本系统最多 128 根"},
        {u"[THREADING]\n1=1\n[LIFTPLAN]\n150=1\n", u"组织文件有 150 根纬纱，本系统最多 128 根"},
        {u"[WEAVING]\nShafts=2\n", u"没有穿综"},
        {u"[WARP]\nThreads=10\n[THREADING]\n1=1\n2=1\n3=1\n4=1\n5=1\n6=1\n7=1\n8=1\n9=1\n10=1\n["
         u"LIFTPLAN]\n1=1\n[PRIVATE QARNA "
         u"REED]\n1=10\n2=10\n3=10\n4=10\n5=10\n6=10\n7=10\n8=10\n9=10\n10=10\n",
         u"每筘穿入数不能超过 9"},
    };
    for (const Case &c : cases) {
        TWeaveDatas d;
        // A failed read must leave the output untouched, and the caption shows whether it did.
        d.Weave.WeaveCaption = QStringLiteral("unchanged");
        try {
            ReadWif(wif(QString::fromUtf16(c.body)), d);
            // Reached only if the bad body was accepted.
            ADD_FAILURE() << "accepted: " << QString::fromUtf16(c.body).toStdString();
        } catch (const Exception &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf16(c.message)))
                << e.message().toStdString();
        }
        EXPECT_EQ(d.Weave.WeaveCaption, QStringLiteral("unchanged"));
    }
    TWeaveDatas d;
    // A body with no WIF header, 5 MiB of spaces, and a path to a file that does not exist all
    // throw.
    EXPECT_THROW(ReadWif(QByteArray("Threads=4\n"), d), Exception);
    EXPECT_THROW(ReadWif(QByteArray(5 * 1024 * 1024, ' '), d), Exception);
    EXPECT_THROW(LoadWifFile(QStringLiteral("/nonexistent/x.wif"), d), Exception);
}

TEST(WifFile, RandomDamageNeverCrashes)
{
    const QByteArray good = WriteWif(herringbone());
    // A fixed seed makes any failing round repeat exactly.
    QRandomGenerator random(99);
    const QByteArray noise = "[]=,;0123456789\n\r -xX";
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes = good;
        // Makes 1 to 8 edits: overwrite a byte with a noise character, delete up to 19 bytes, or
        // insert 1 to 6 copies of one of the first ten noise characters.
        const int edits = 1 + random.bounded(8);
        for (int k = 0; k < edits; ++k) {
            const int at = random.bounded(int(bytes.size()));
            switch (random.bounded(3)) {
            case 0:
                bytes[at] = noise[random.bounded(int(noise.size()))];
                break;
            case 1:
                bytes.remove(at, random.bounded(20));
                break;
            default:
                bytes.insert(at, QByteArray(1 + random.bounded(6), noise[random.bounded(10)]));
            }
        }
        TWeaveDatas d;
        // Either outcome passes: an Exception, or a result within the capacity checked here.
        try {
            ReadWif(bytes, d);
            EXPECT_LE(d.Weave.WeaveX, 512);
            EXPECT_LE(d.Weave.WeaveY, 128);
            EXPECT_LE(d.ChuanZong.WeaveY, 128);
        } catch (const Exception &) {
        }
    }
}
