#include "core/app/inifile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace qarna;
using namespace qarna::test;

namespace {

const QString kIni = QStringLiteral("; 织物设计系统设置\r\n"
                                    "[SysSeting]\r\n"
                                    "DbFile = my.mdb \r\n"
                                    "dbfile=second.mdb\r\n"
                                    "Quoted=\"a b\"\r\n"
                                    "Blank=\r\n"
                                    "Hex=$1F\r\n"
                                    "Neg=-12\r\n"
                                    "Word=yes\r\n"
                                    "Float=1.693\r\n"
                                    "\r\n"
                                    "[UserSet]\r\n"
                                    "CompanyName=青岛色织厂\r\n");

} // namespace

TEST(TIniFile, ReadsWithTheWindowsProfileRules)
{
    TempWorkspace ws;
    writeBytes(ws.file(QStringLiteral("c.inf")), toGbk(kIni));
    const TIniFile ini(ws.file(QStringLiteral("c.inf")));
    const QString sys = QStringLiteral("sysseting");  // section names ignore case

    EXPECT_EQ(ini.ReadString(sys, QStringLiteral("DBFILE"), {}), QStringLiteral("my.mdb"));
    EXPECT_EQ(ini.ReadString(sys, QStringLiteral("Quoted"), {}), QStringLiteral("a b"));
    EXPECT_EQ(ini.ReadString(sys, QStringLiteral("Blank"), QStringLiteral("def")), QString());
    EXPECT_EQ(ini.ReadString(sys, QStringLiteral("Missing"), QStringLiteral("def")),
              QStringLiteral("def"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Nope"), QStringLiteral("DbFile"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("UserSet"), QStringLiteral("CompanyName"), {}),
              QStringLiteral("青岛色织厂"));
    EXPECT_EQ(ini.ReadInteger(sys, QStringLiteral("Hex"), 0), 31);
    EXPECT_EQ(ini.ReadInteger(sys, QStringLiteral("Neg"), 0), -12);
    EXPECT_EQ(ini.ReadInteger(sys, QStringLiteral("Word"), 7), 7);
    EXPECT_EQ(ini.ReadInteger(sys, QStringLiteral("Blank"), 7), 7);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(sys, QStringLiteral("Float"), 0), 1.693);
    EXPECT_TRUE(ini.ReadBool(sys, QStringLiteral("Neg"), false));
    EXPECT_TRUE(ini.ReadBool(sys, QStringLiteral("Word"), true));   // not a number: default
    EXPECT_FALSE(ini.ReadBool(sys, QStringLiteral("Word"), false));
}

TEST(TIniFile, MissingFileGivesDefaults)
{
    const TIniFile ini(QStringLiteral("/nonexistent/Config.inf"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("a"), QStringLiteral("b"), 5), 5);
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("a")));
}

TEST(TIniFile, IntegerTextTable)
{
    struct Case
    {
        const char *text;
        bool ok;
        int value;
    } cases[] = {{"0", true, 0},          {"+7", true, 7},        {" 42 ", true, 42},
                 {"0x10", true, 16},      {"$FFFFFFFF", true, -1}, {"2147483648", false, 0},
                 {"12abc", false, 0},     {"", false, 0},          {"--1", false, 0},
                 {"1.5", false, 0}};
    for (const Case &c : cases) {
        int value = 0;
        EXPECT_EQ(TIniFile::parseInteger(QString::fromLatin1(c.text), &value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(TIniFile, WriteChangesOnlyItsLine)
{
    TempWorkspace ws;
    const QString path = ws.file(QStringLiteral("c.inf"));
    const QByteArray before = toGbk(kIni);
    writeBytes(path, before);

    TIniFile(path).WriteString(QStringLiteral("SYSSETING"), QStringLiteral("dbfile"),
                               QStringLiteral("新库.mdb"));
    QByteArray expected = before;
    expected.replace(toGbk(QStringLiteral("DbFile = my.mdb \r\n")),
                     toGbk(QStringLiteral("dbfile=新库.mdb\r\n")));
    EXPECT_EQ(readBytes(path), expected);
    EXPECT_EQ(TIniFile(path).ReadString(QStringLiteral("SysSeting"), QStringLiteral("DbFile"), {}),
              QStringLiteral("新库.mdb"));
}

TEST(TIniFile, NewKeysGoToTheEndOfTheirSectionAndNewSectionsToTheEnd)
{
    TempWorkspace ws;
    const QString path = ws.file(QStringLiteral("c.inf"));
    writeBytes(path, toGbk(kIni));
    TIniFile ini(path);
    ini.WriteInteger(QStringLiteral("SysSeting"), QStringLiteral("RedoTimes"), 20);
    ini.WriteBool(QStringLiteral("gyd"), QStringLiteral("AddSideYarn"), true);

    QString expected = kIni;
    expected.replace(QStringLiteral("Float=1.693\r\n"), QStringLiteral("Float=1.693\r\nRedoTimes=20\r\n"));
    expected += QStringLiteral("[gyd]\r\nAddSideYarn=1\r\n");
    EXPECT_EQ(readBytes(path), toGbk(expected));
}

TEST(TIniFile, KeepsUtf8WithByteOrderMarkAndUnixLineEnds)
{
    TempWorkspace ws;
    const QString path = ws.file(QStringLiteral("c.inf"));
    writeBytes(path, QByteArray("\xEF\xBB\xBF[UserSet]\nCompanyName=") + QStringLiteral("甲").toUtf8()
                         + "\n");
    TIniFile(path).WriteString(QStringLiteral("UserSet"), QStringLiteral("CompanyName"),
                               QStringLiteral("乙"));
    TIniFile(path).WriteString(QStringLiteral("UserSet"), QStringLiteral("Shoucount"),
                               QStringLiteral("5"));
    EXPECT_EQ(readBytes(path), QByteArray("\xEF\xBB\xBF[UserSet]\nCompanyName=")
                                   + QStringLiteral("乙").toUtf8() + "\nShoucount=5\n");
}

TEST(TIniFile, WritingCreatesAMissingFileAsGbk)
{
    TempWorkspace ws;
    const QString path = ws.file(QStringLiteral("Config/Config.inf"));
    TIniFile(path).WriteString(QStringLiteral("UserSet"), QStringLiteral("CompanyName"),
                               QStringLiteral("织厂"));
    EXPECT_EQ(readBytes(path), toGbk(QStringLiteral("[UserSet]\r\nCompanyName=织厂\r\n")));
}

TEST(TIniFile, BatchedWritesGiveTheSameFileAsSingleOnes)
{
    TempWorkspace ws;
    const QString single = ws.file(QStringLiteral("a.inf"));
    const QString batched = ws.file(QStringLiteral("b.inf"));
    writeBytes(single, toGbk(kIni));
    writeBytes(batched, toGbk(kIni));
    const auto writeAll = [](TIniFile &ini) {
        ini.WriteString(QStringLiteral("UserSet"), QStringLiteral("CompanyName"), QStringLiteral("甲"));
        ini.WriteInteger(QStringLiteral("New"), QStringLiteral("K"), 3);
        ini.WriteInteger(QStringLiteral("SysSeting"), QStringLiteral("Neg"), 4);
    };
    TIniFile one(single);
    writeAll(one);
    TIniFile many(batched);
    many.BeginUpdate();
    writeAll(many);
    EXPECT_EQ(readBytes(batched), toGbk(kIni));  // nothing written yet
    many.EndUpdate();
    EXPECT_EQ(readBytes(batched), readBytes(single));
}
