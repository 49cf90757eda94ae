#include "core/app/interfacetexts.h"
#include "core/demo/demoweaves.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

using namespace qarna;
using namespace qarna::test;

TEST(TInterfaceTexts, ReadsTheTextsSectionWithItsEscapes)
{
    TempWorkspace ws;
    const QString file = ws.file(QStringLiteral("English.ini"));
    writeBytes(file, "\xEF\xBB\xBF[Other]\n保存=not this one\n[Texts]\n保存=Save\n"
                     "第一行\\n第二行=First line\\nSecond line\n经循环\\x3d%1=Warp repeat\\x3d%1\n"
                     "鼠标位置：=\"Mouse at: \"\n\\x5b注意]=[Note]\n");
    const TInterfaceTexts texts = TInterfaceTexts::FromLanguageFile(file);
    EXPECT_EQ(texts.Size(), 5);
    const struct
    {
        QString builtIn;
        QString shown;
    } cases[] = {
        {QStringLiteral("保存"), QStringLiteral("Save")},
        {QStringLiteral("  保存 "), QStringLiteral("  Save ")},  // blanks around stay
        {QStringLiteral("第一行\n第二行"), QStringLiteral("First line\nSecond line")},
        {QStringLiteral("经循环=%1"), QStringLiteral("Warp repeat=%1")},
        {QStringLiteral("鼠标位置："), QStringLiteral("Mouse at: ")},  // quoted: its blank kept
        {QStringLiteral("[注意]"), QStringLiteral("[Note]")},  // a key that starts a section
        {QStringLiteral("没有的文字"), QStringLiteral("没有的文字")},  // no line: unchanged
    };
    for (const auto &c : cases)
        EXPECT_EQ(texts.Text(c.builtIn), c.shown) << c.builtIn.toStdString();
}

TEST(TInterfaceTexts, AMissingFileGivesTheBuiltInTexts)
{
    const TInterfaceTexts texts = TInterfaceTexts::FromLanguageFile(QStringLiteral("/nonexistent/English.ini"));
    EXPECT_TRUE(texts.IsEmpty());
    EXPECT_EQ(texts.Text(QStringLiteral("保存")), QStringLiteral("保存"));
}

TEST(HasChineseText, FindsChineseCharactersAndPunctuation)
{
    EXPECT_TRUE(HasChineseText(QStringLiteral("Save 布样")));
    EXPECT_TRUE(HasChineseText(QStringLiteral("Width：")));   // full-width colon
    EXPECT_TRUE(HasChineseText(QStringLiteral("（1）")));
    EXPECT_FALSE(HasChineseText(QStringLiteral("Warp × weft — 100% ΔE00")));
}

// Every text the code passes through Tx has its English line in the shipped language file, so a
// message added later cannot stay Chinese in the English interface unnoticed.
TEST(TInterfaceTexts, EveryTranslatedTextOfTheProgramHasItsEnglishText)
{
    const QString root = QStringLiteral(QARNA_TEST_DATA "/../..");
    const TInterfaceTexts texts
        = TInterfaceTexts::FromLanguageFile(root + QStringLiteral("/resources/English.ini"));
    ASSERT_FALSE(texts.IsEmpty());
    const QRegularExpression call(
        QStringLiteral(R"re(Tx\(\s*QStringLiteral\(((?:\s*"(?:[^"\\]|\\.)*")+)\s*\)\s*\))re"));
    const QRegularExpression part(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QStringList missing;
    int checked = 0;
    for (const char *folder : {"/core", "/ui"}) {
        QDirIterator files(root + QLatin1String(folder), {QStringLiteral("*.cpp")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile source(files.next());
            ASSERT_TRUE(source.open(QIODevice::ReadOnly));
            const QString code = QString::fromUtf8(source.readAll());
            for (auto found = call.globalMatch(code); found.hasNext();) {
                QString text;
                for (auto piece = part.globalMatch(found.next().captured(1)); piece.hasNext();)
                    text += piece.next().captured(1);
                text.replace(QStringLiteral("\\n"), QStringLiteral("\n"))
                    .replace(QStringLiteral("\\\""), QStringLiteral("\""))
                    .replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
                ++checked;
                if (HasChineseText(text) && !texts.Contains(text))
                    missing << QFileInfo(source.fileName()).fileName() + QStringLiteral(": ") + text;
            }
        }
    }
    EXPECT_GT(checked, 300);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

// The demo library's weaves are named in Chinese: an English interface shows each of them in
// English (the process sheet and the customer's caption print them); a user's own name, or any
// name in the Chinese interface, is shown as stored.
TEST(TInterfaceTexts, DemoNamesShowInTheInterfaceLanguage)
{
    const TInterfaceTexts before = CurrentInterfaceTexts();
    EXPECT_EQ(ShownName(QStringLiteral("平纹")), QStringLiteral("平纹"));
    CurrentInterfaceTexts()
        = TInterfaceTexts::FromLanguageFile(QStringLiteral(QARNA_TEST_DATA "/../../resources/English.ini"));
    QStringList chinese;
    for (const TDemoWeave &weave : DemoWeaves())
        if (HasChineseText(ShownName(weave.Caption)))
            chinese << weave.Caption;
    const QString own = QStringLiteral("我的条格");
    const QString userName = ShownName(own);
    CurrentInterfaceTexts() = before;
    EXPECT_TRUE(chinese.isEmpty()) << chinese.join(u' ').toStdString();
    EXPECT_EQ(userName, own);
}
