/*
 * Checks the user's guide under docs/manual. The zh and en folders must hold the same Markdown
 * pages, every relative link and picture target must exist, and English pages must have no Chinese
 * on any line. The help window must open the Chinese index by default and report a missing page.
 * pages lists a language's .md files sorted by name, so the two lists compare equal only when both
 * folders have the same file names.
 */
#include "core/app/interfacetexts.h"
#include "ui/app/frmhelp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QToolButton>

using namespace qarna;

namespace {

const QString kManual = QStringLiteral(QARNA_TEST_DATA "/../../docs/manual");

QStringList pages(const QString &language)
{
    return QDir(QDir(kManual).filePath(language)).entryList({QStringLiteral("*.md")}, QDir::Files,
                                                            QDir::Name);
}

} // namespace

// Both languages have the same pages, and every link and picture of a page is there.
TEST(UsersGuide, PagesOfBothLanguagesMatchAndTheirLinksAndPicturesResolve)
{
    ASSERT_TRUE(pages(QStringLiteral("zh")).contains(QStringLiteral("index.md")));
    EXPECT_EQ(pages(QStringLiteral("zh")), pages(QStringLiteral("en")));
    // Captures the target of a Markdown link or picture, ](target), up to a closing parenthesis,
    // space or #. A following #anchor is matched but not captured, e.g. ](weave.md#colours) gives
    // weave.md.
    const QRegularExpression target(QStringLiteral(R"(\]\(([^)\s#]+)(#[^)]*)?\))"));
    for (const QString &language : {QStringLiteral("zh"), QStringLiteral("en")}) {
        const QDir folder(QDir(kManual).filePath(language));
        for (const QString &page : pages(language)) {
            QFile file(folder.filePath(page));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = target.globalMatch(text); match.hasNext();) {
                const QString link = match.next().captured(1);
                // Targets starting with http are web links and are not looked for on disk.
                if (link.startsWith(QLatin1String("http")))
                    continue;
                // A target resolves against the page's own language folder.
                EXPECT_TRUE(QFileInfo::exists(folder.filePath(link)))
                    << (language + u'/' + page + QStringLiteral(": ") + link).toStdString();
            }
        }
    }
}

// The English guide names the English captions only, as the English interface shows them.
TEST(UsersGuide, EnglishPagesHoldNoChinese)
{
    const QDir folder(QDir(kManual).filePath(QStringLiteral("en")));
    for (const QString &page : pages(QStringLiteral("en"))) {
        QFile file(folder.filePath(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_FALSE(HasChineseText(lines[i]))
                << (page + u':' + QString::number(i + 1) + QStringLiteral(": ") + lines[i]).toStdString();
    }
}

TEST(UsersGuide, TheHelpWindowShowsTheChineseGuideByDefault)
{
    // Built with the manual folder directly and no language switch, so the Chinese index is shown
    // and Back starts disabled.
    TFrmHelp help(nullptr, kManual);
    EXPECT_TRUE(help.HelpBrowser->toPlainText().startsWith(QStringLiteral("Qarna 色织物设计系统 使用手册")));
    EXPECT_FALSE(help.BtnBack->isEnabled());

    // A page that is not there says so instead of showing an empty window.
    help.ShowPage(QStringLiteral("missing.md"));
    EXPECT_TRUE(help.HelpBrowser->toPlainText().contains(QStringLiteral("找不到用户手册")));
}
