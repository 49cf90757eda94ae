/*
 * Tests TIniFile reading and writing settings files. On the read side: section and key names match
 * without regard to case, the first of two duplicate keys wins, quotes and spaces are stripped,
 * and numbers are parsed with a hex prefix and range limits. On the write side: a write changes
 * only its own line, keeps the file's encoding and line ends, and creates a missing file in GBK.
 * Writes batched between BeginUpdate and EndUpdate reach the disk once, and a key or value that
 * holds a line end is refused. Most tests start from kIni stored as GBK and compare whole files
 * byte for byte.
 */
#include "core/app/inifile.h"
#include "core/app/exception.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace qarna;
using namespace qarna::test;

namespace {

// The file holds a comment line, two DbFile keys that differ in case and spacing, a quoted value,
// and an empty value. Its lines end in CR LF, and a blank line sits before the second section.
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

    // DbFile is present twice. The first line wins, and the spaces around '=' and after the value
    // are trimmed to give "my.mdb".
    EXPECT_EQ(ini.ReadString(sys, QStringLiteral("DBFILE"), {}), QStringLiteral("my.mdb"));
    // The surrounding double quotes are removed, while the inner space is kept.
    EXPECT_EQ(ini.ReadString(sys, QStringLiteral("Quoted"), {}), QStringLiteral("a b"));
    // A key that is present with an empty value reads as empty, not as the default.
    EXPECT_EQ(ini.ReadString(sys, QStringLiteral("Blank"), QStringLiteral("def")), QString());
    EXPECT_EQ(ini.ReadString(sys, QStringLiteral("Missing"), QStringLiteral("def")),
              QStringLiteral("def"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Nope"), QStringLiteral("DbFile"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("UserSet"), QStringLiteral("CompanyName"), {}),
              QStringLiteral("青岛色织厂"));
    // A leading '$' marks hex, so "$1F" reads as 31.
    EXPECT_EQ(ini.ReadInteger(sys, QStringLiteral("Hex"), 0), 31);
    EXPECT_EQ(ini.ReadInteger(sys, QStringLiteral("Neg"), 0), -12);
    // "yes" and an empty value are not integers, so both fall back to the default 7.
    EXPECT_EQ(ini.ReadInteger(sys, QStringLiteral("Word"), 7), 7);
    EXPECT_EQ(ini.ReadInteger(sys, QStringLiteral("Blank"), 7), 7);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(sys, QStringLiteral("Float"), 0), 1.693);
    // ReadBool reads -12 as true, so any nonzero number counts as true. With "yes" the default is
    // returned whichever it is.
    EXPECT_TRUE(ini.ReadBool(sys, QStringLiteral("Neg"), false));
    EXPECT_TRUE(ini.ReadBool(sys, QStringLiteral("Word"), true));   // not a number: default
    EXPECT_FALSE(ini.ReadBool(sys, QStringLiteral("Word"), false));
}

TEST(TIniFile, MissingFileGivesDefaults)
{
    // A file that cannot exist does not make the constructor throw. Every read then returns its
    // default, and no section exists.
    const TIniFile ini(QStringLiteral("/nonexistent/Config.inf"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("a"), QStringLiteral("b"), 5), 5);
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("a")));
}

TEST(TIniFile, IntegerTextTable)
{
    // Surrounding spaces and a leading '+' are accepted, as are "0x" and "$" hex. "$FFFFFFFF"
    // wraps to -1 in 32 bits, while decimal 2147483648, one past the largest int, is refused.
    // Trailing text, a second sign, a decimal point and empty text all fail.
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
        // The value is checked only on success, since the table puts no expectation on it when
        // parsing fails.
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

    // The write is given the names in other case. It replaces the first DbFile line, the one reads
    // use, with the key as passed and '=' without spaces, and it leaves "dbfile=second.mdb" alone.
    TIniFile(path).WriteString(QStringLiteral("SYSSETING"), QStringLiteral("dbfile"),
                               QStringLiteral("新库.mdb"));
    QByteArray expected = before;
    // The expected bytes are the original file with only that one line swapped, so any change
    // elsewhere fails the comparison.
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
    // The new key goes after Float=1.693, the last key of SysSeting, ahead of the blank line
    // before [UserSet].
    ini.WriteInteger(QStringLiteral("SysSeting"), QStringLiteral("RedoTimes"), 20);
    // An unknown section is appended at the end of the file, and true is written as 1.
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
    // The file starts with a UTF-8 byte order mark and uses LF only. Both writes must keep that
    // mark, that encoding and those line ends.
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
    // The path does not exist yet. The write creates it in GBK with CR LF line ends.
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
    // The same three writes go to both files: a change to an existing key, a key in a new section,
    // and a change to an existing key in another section.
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
    // Before EndUpdate the file on disk still holds the original bytes. After EndUpdate it must
    // match, byte for byte, the file built by single writes.
    EXPECT_EQ(readBytes(batched), toGbk(kIni));  // nothing written yet
    many.EndUpdate();
    EXPECT_EQ(readBytes(batched), readBytes(single));
}

// CR LF, LF and a lone CR all end a line: a file saved by any editor reads whole, and a write
// keeps the file's own line ends (a line that ends in a lone CR keeps it).
TEST(TIniFile, EveryKindOfLineEndEndsALine)
{
    struct Case
    {
        QByteArray before;
        QByteArray after;
    };
    // In the fourth case the line with a lone CR keeps it, and the added line takes CR LF, the
    // ending of the file's first line. A file with no final line end gets an LF before the new
    // key. In the last case "\r\r\n" is one line ended by a lone CR followed by an empty line, and
    // the new key goes before that empty line.
    const Case cases[] = {
        {"[SysSeting]\r\nShoucount=100\r\n", "[SysSeting]\r\nShoucount=100\r\nLanguage=English\r\n"},
        {"[SysSeting]\nShoucount=100\n", "[SysSeting]\nShoucount=100\nLanguage=English\n"},
        {"[SysSeting]\rShoucount=100\r", "[SysSeting]\rShoucount=100\rLanguage=English\r"},
        {"[SysSeting]\r\nShoucount=100\r", "[SysSeting]\r\nShoucount=100\rLanguage=English\r\n"},
        {"[SysSeting]\nShoucount=100", "[SysSeting]\nShoucount=100\nLanguage=English\n"},
        {"[SysSeting]\r\n\r\nShoucount=100\r\r\n[UserSet]\r", "[SysSeting]\r\n\r\nShoucount=100\rLanguage=English\r\n\r\n[UserSet]\r"},
    };
    TempWorkspace ws;
    const QString path = ws.file(QStringLiteral("Config.inf"));
    for (const Case &c : cases) {
        writeBytes(path, c.before);
        EXPECT_EQ(TIniFile(path).ReadString(QStringLiteral("SysSeting"), QStringLiteral("Shoucount"), {}),
                  QStringLiteral("100"))
            << c.before.toStdString();
        TIniFile(path).WriteString(QStringLiteral("SysSeting"), QStringLiteral("Language"),
                                   QStringLiteral("English"));
        EXPECT_EQ(readBytes(path), c.after);
        // A fresh object reads the file back from disk, so both the old and the new key are
        // checked as they were written.
        const TIniFile again(path);
        EXPECT_EQ(again.ReadString(QStringLiteral("SysSeting"), QStringLiteral("Shoucount"), {}),
                  QStringLiteral("100"));
        EXPECT_EQ(again.ReadString(QStringLiteral("SysSeting"), QStringLiteral("Language"), {}),
                  QStringLiteral("English"));
    }
}

// A line end inside what is written would add keys of its own: the write is refused whole.
TEST(TIniFile, RefusesALineEndInAWrite)
{
    TempWorkspace ws;
    const QString path = ws.file(QStringLiteral("Config.inf"));
    writeBytes(path, "[UserSet]\r\nCompanyName=a\r\n");
    // Each text holds a CR or an LF, or ends in one. It is tried both as a value and as a key
    // name.
    for (const QString &text : {QStringLiteral("b\rLanguage=English"), QStringLiteral("b\n[x]"), QStringLiteral("b\r")}) {
        EXPECT_THROW(TIniFile(path).WriteString(QStringLiteral("UserSet"), QStringLiteral("CompanyName"), text),
                     Exception);
        EXPECT_THROW(TIniFile(path).WriteString(QStringLiteral("UserSet"), text, QStringLiteral("1")), Exception);
    }
    // The file is byte for byte what it was, so no refused write changed anything.
    EXPECT_EQ(readBytes(path), QByteArray("[UserSet]\r\nCompanyName=a\r\n"));
}
