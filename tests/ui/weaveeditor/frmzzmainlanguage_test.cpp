#include "core/app/app.h"
#include "core/app/inifile.h"
#include "support/testsupport.h"
#include "ui/app/language.h"
#include "ui/weaveeditor/frmzzmain.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <memory>

using namespace qarna;
using namespace qarna::test;

namespace {

const QString kSection = QStringLiteral("TFrmZZMain");

// Caption keys of the editor with the text each shows; parts without a text (a picture, a
// popup menu) have nothing to translate.
QList<std::pair<QString, QString>> captions(TFrmZZMain &editor)
{
    QStringList lines;
    DumpCaptions(lines, &editor);
    QList<std::pair<QString, QString>> result;
    for (const QString &line : lines) {
        const QString key = line.section(u'=', 0, 0);
        const QString text = line.section(u'=', 1);
        if (key.endsWith(QLatin1String(".Caption")) && !text.isEmpty())
            result.append({key, text});
    }
    return result;
}

} // namespace

TEST(WeaveEditorLanguage, EnglishAppliesTheShippedTextsToEveryCaption)
{
    const TIniFile english(shippedLanguageFile());
    ASSERT_TRUE(QFile::exists(shippedLanguageFile()));

    // Every caption the Chinese editor shows has its entry in the editor's section.
    std::unique_ptr<TFrmZZMain> chinese = std::make_unique<TFrmZZMain>();
    const auto builtIn = captions(*chinese);
    ASSERT_GT(builtIn.size(), 50);
    for (const auto &[key, text] : builtIn)
        EXPECT_TRUE(english.ValueExists(kSection, key))
            << key.toStdString() << " (" << text.toStdString() << ")";
    chinese.reset();

    // With "English" chosen, a new editor shows those entries, read from the program's folder.
    TempWorkspace ws;
    ASSERT_TRUE(QFile::copy(shippedLanguageFile(), ws.file(QStringLiteral("English.ini"))));
    TApp app(ws.path());
    const TLanguageTexts saved = LanguageTexts();
    LanguageTexts().Language = QStringLiteral("English");
    {
        TFrmZZMain editor;
        int translated = 0;
        for (const auto &[key, text] : captions(editor)) {
            const QString expected = english.ReadString(kSection, key, QStringLiteral("<missing>"));
            EXPECT_EQ(text, expected) << key.toStdString();
            translated += text == expected;
        }
        EXPECT_EQ(translated, builtIn.size());
        if (english.ValueExists(kSection, QStringLiteral("TFrmZZMain.Caption"))) {
            EXPECT_EQ(editor.windowTitle(),
                      english.ReadString(kSection, QStringLiteral("TFrmZZMain.Caption"), {}));
        }
    }
    LanguageTexts() = saved;
}
