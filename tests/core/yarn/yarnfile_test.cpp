/*
 * Tests the JSON yarn file: saving a yarn image and reading it back, and refusing documents with a
 * bad key. The sample yarn has 7 rows, cell values up to 230 and a palette entry that is not a
 * number. The round trip must carry these unchanged and rewrite the same document. Each refusal
 * case edits one key of a written document and expects an Exception whose message quotes that key.
 */
#include "core/app/exception.h"
#include "core/yarn/yarnfile.h"
#include "core/yarn/yarnimage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace qarna;

namespace {

// 2 + 4 + 1 rows, cells up to 230 (a shaded palette goes past 14), a palette with an entry
// that is not a number.
TYarnImage sampleYarn()
{
    TYarnImage yarn;
    // Sets UpRow 2, a body of 4 and DownRow 1, as the read-back checks confirm: 7 rows in all.
    yarn.SetRows(2, 4, 1);
    for (int x = 0; x < TYarnImage::kColumns; ++x)
        for (int y = 0; y < yarn.Rows(); ++y)
            yarn.Data.SetCell(x, y, quint8((x * 5 + y * 11) % 19));
    yarn.Data.SetCell(511, 6, 230);
    yarn.Palette.setText(QStringLiteral("8421504p255p65280pabcp16711680"));
    return yarn;
}

QJsonObject sampleObject()
{
    // Writes the sample under the name "x" and parses it back into an object that each refusal
    // case edits.
    return QJsonDocument::fromJson(WriteYarnDocument(sampleYarn(), QStringLiteral("x"))).object();
}

} // namespace

TEST(YarnFile, OpenReadsBackExactlyWhatSaveWrote)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("纱线.yarn"));
    const TYarnImage yarn = sampleYarn();
    // The file name and the yarn name use non-ASCII text, and the yarn name holds double quotes.
    SaveYarnFile(path, yarn, QStringLiteral("竹节纱 \"A\""));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    // The document identifies itself with format and version keys, which reading checks.
    EXPECT_EQ(root.value(QStringLiteral("format")).toString(), QStringLiteral("qarna-yarn"));
    EXPECT_EQ(root.value(QStringLiteral("version")).toInt(), 1);

    const TYarnImage back = LoadYarnFile(path);
    EXPECT_EQ(back.YarnRecord.YarnName, QStringLiteral("竹节纱 \"A\""));
    EXPECT_EQ(back.UpRow, 2);
    EXPECT_EQ(back.DownRow, 1);
    EXPECT_EQ(back.Rows(), 7);
    EXPECT_EQ(back.BodyWidth(), 4);
    EXPECT_EQ(back.Palette.text(), yarn.Palette.text());
    EXPECT_EQ(back.YarnRecord.YarnColors, yarn.Palette.text());
    // A yarn loaded from a file has YarnId -1 and YarnColors copied from the palette text.
    EXPECT_EQ(back.YarnRecord.YarnId, -1);
    // Every cell of all kMaxY rows is compared: rows 0..6 match, and rows beyond them are 0.
    for (int x = 0; x < TYarnImage::kColumns; ++x)
        for (int y = 0; y < TWeaveData::kMaxY; ++y)
            ASSERT_EQ(back.Data.Cell(x, y), y < 7 ? yarn.Data.Cell(x, y) : 0) << x << "," << y;
    // Writing what was read gives the same file.
    EXPECT_EQ(WriteYarnDocument(back, back.YarnRecord.YarnName),
              WriteYarnDocument(yarn, QStringLiteral("竹节纱 \"A\"")));
}

TEST(YarnFile, BadDocumentsAreRefusedNamingTheKey)
{
    struct Case
    {
        const char *key;
        void (*change)(QJsonObject &);
    };
    // Each case spoils one key. Cases cover a wrong format or version, and a name that is absent,
    // 201 characters long or holds an escape character. Others have row values out of range or not
    // integers, or colors of the wrong type. The rest make cells not an array, one entry short, an
    // inner array short, or a value of 256.
    const Case cases[] = {
        {"format",
         [](QJsonObject &o) { o[QStringLiteral("format")] = QStringLiteral("qarna-fabric"); }},
        {"version", [](QJsonObject &o) { o[QStringLiteral("version")] = 2; }},
        {"name", [](QJsonObject &o) { o.remove(QStringLiteral("name")); }},
        {"name", [](QJsonObject &o) { o[QStringLiteral("name")] = QString(201, u'纱'); }},
        {"name", [](QJsonObject &o) { o[QStringLiteral("name")] = QStringLiteral("竹节\x1b[2J"); }},
        {"upRow", [](QJsonObject &o) { o[QStringLiteral("upRow")] = 11; }},
        {"downRow", [](QJsonObject &o) { o[QStringLiteral("downRow")] = 1.5; }},
        {"rows", [](QJsonObject &o) { o[QStringLiteral("rows")] = 2; }},
        {"rows", [](QJsonObject &o) { o[QStringLiteral("rows")] = 19; }},
        {"colors", [](QJsonObject &o) { o[QStringLiteral("colors")] = 255; }},
        {"cells", [](QJsonObject &o) { o[QStringLiteral("cells")] = QStringLiteral("0"); }},
        {"cells",
         [](QJsonObject &o) {
             QJsonArray cells = o[QStringLiteral("cells")].toArray();
             cells.removeLast();
             o[QStringLiteral("cells")] = cells;
         }},
        {"cells[3]",
         [](QJsonObject &o) {
             QJsonArray cells = o[QStringLiteral("cells")].toArray();
             QJsonArray row = cells[3].toArray();
             row.removeLast();
             cells[3] = row;
             o[QStringLiteral("cells")] = cells;
         }},
        {"cells[0][7]",
         [](QJsonObject &o) {
             QJsonArray cells = o[QStringLiteral("cells")].toArray();
             QJsonArray row = cells[0].toArray();
             row[7] = 256;
             cells[0] = row;
             o[QStringLiteral("cells")] = cells;
         }},
    };
    for (const Case &c : cases) {
        QJsonObject object = sampleObject();
        c.change(object);
        try {
            ReadYarnDocument(QJsonDocument(object).toJson());
            ADD_FAILURE() << c.key;
        } catch (const Exception &e) {
            // The message must contain the key in double quotes, including an index path such as
            // cells[0][7].
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"%1\"").arg(QLatin1String(c.key))))
                << c.key << ": " << e.message().toStdString();
        }
    }
    // Truncated JSON and a top-level array are refused too.
    EXPECT_THROW(ReadYarnDocument("{\"format\": "), Exception);
    EXPECT_THROW(ReadYarnDocument("[]"), Exception);
}
