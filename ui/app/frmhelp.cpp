/*
 * Shows the Markdown pages of a user manual in a text browser. ManualFolder finds the manual: a
 * folder set through SetManualFolder, else the first of two folders near the program that holds
 * zh/index.md. PagesFolder then picks the language subfolder and falls back to zh. The constructor
 * stores that folder once, uses it as the browser's search path and opens index.md; ShowPage
 * resolves later page names against it and shows a notice page when a file is missing.
 * THelpBrowser shrinks wide pictures as they load, and the back and forward buttons follow the
 * browser's history signals.
 */
#include "ui/app/frmhelp.h"

#include "core/app/interfacetexts.h"
#include "ui/app/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace qarna {

namespace {

// Makes a tool button with its text beside a standard style icon; the text doubles as the tooltip.
QToolButton *navigationButton(QWidget *parent, const char *name, const QString &text,
                              QStyle::StandardPixmap icon, const QKeySequence &shortcut)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(text);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setShortcut(shortcut);
    return button;
}

// Pictures of the guide are screenshots of whole windows: each is shown no wider than the page.
class THelpBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    // Non-image resources pass through untouched; only images are resized.
    QVariant loadResource(int type, const QUrl &name) override
    {
        const QVariant resource = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::ImageResource)
            return resource;
        QImage picture;
        // The base loader may return raw file bytes or a ready image, so both are turned into a
        // QImage.
        if (resource.canConvert<QByteArray>())
            picture.loadFromData(resource.toByteArray());
        else
            picture = resource.value<QImage>();
        // The limit is the viewport width less 40, never below 320. Example: a 900-pixel viewport
        // gives 860, so a 1200-pixel screenshot is scaled to 860 wide with its height in
        // proportion; a 300-pixel viewport still allows 320.
        const int width = std::max(320, viewport()->width() - 40);
        if (!picture.isNull() && picture.width() > width)
            return picture.scaledToWidth(width, Qt::SmoothTransformation);
        // A picture that could not be decoded is returned as the original resource, leaving the
        // browser to deal with it.
        return picture.isNull() ? resource : QVariant(picture);
    }
};

// Function-local static shared by every dialog in the process; it stays empty until
// SetManualFolder is called.
QString &chosenManualFolder()
{
    static QString folder;
    return folder;
}

} // namespace

void TFrmHelp::SetManualFolder(const QString &folder)
{
    chosenManualFolder() = folder;
}

TFrmHelp::TFrmHelp(QWidget *parent, const QString &manualFolder)
    : QDialog(parent), m_pages(PagesFolder(manualFolder))
{
    setObjectName(QStringLiteral("FrmHelp"));
    setWindowTitle(Tx(QStringLiteral("帮助主题")));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The dialog deletes itself when closed, so a pointer to it is dangling after close.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(980, 720);

    BtnBack = navigationButton(this, "BtnBack", QStringLiteral("后退"), QStyle::SP_ArrowBack,
                               QKeySequence::Back);
    BtnForward = navigationButton(this, "BtnForward", QStringLiteral("前进"),
                                  QStyle::SP_ArrowForward, QKeySequence::Forward);
    BtnHome = navigationButton(this, "BtnHome", QStringLiteral("目录"), QStyle::SP_DirHomeIcon,
                               QKeySequence(Qt::ALT | Qt::Key_Home));
    HelpBrowser = new THelpBrowser(this);
    HelpBrowser->setObjectName(QStringLiteral("HelpBrowser"));
    HelpBrowser->setOpenExternalLinks(true);
    // Relative links and picture names in the pages resolve against the language folder.
    HelpBrowser->setSearchPaths({m_pages});

    auto *bar = new QHBoxLayout;
    bar->addWidget(BtnBack);
    bar->addWidget(BtnForward);
    bar->addWidget(BtnHome);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(HelpBrowser);

    // Both start disabled and are enabled only when the browser reports history in that direction.
    BtnBack->setEnabled(false);
    BtnForward->setEnabled(false);
    connect(BtnBack, &QToolButton::clicked, HelpBrowser, &QTextBrowser::backward);
    connect(BtnForward, &QToolButton::clicked, HelpBrowser, &QTextBrowser::forward);
    // Home goes through ShowPage, so a missing index shows the notice page instead of an empty
    // view.
    connect(BtnHome, &QToolButton::clicked, this, [this] { ShowPage(QStringLiteral("index.md")); });
    connect(HelpBrowser, &QTextBrowser::backwardAvailable, BtnBack, &QToolButton::setEnabled);
    connect(HelpBrowser, &QTextBrowser::forwardAvailable, BtnForward, &QToolButton::setEnabled);
    ShowPage(QStringLiteral("index.md"));
}

QString TFrmHelp::ManualFolder()
{
    // A folder set by SetManualFolder is returned without checking that it holds any pages.
    if (!chosenManualFolder().isEmpty())
        return chosenManualFolder();
    const QDir program(QCoreApplication::applicationDirPath());
    // The folder beside the program is tried before ../share/qarna/manual. A folder counts only if
    // it has zh/index.md, so a manual with English pages alone is not found; cleanPath removes the
    // "..".
    for (const QString &folder : {program.filePath(QStringLiteral("manual")),
                                  program.filePath(QStringLiteral("../share/qarna/manual"))})
        if (QFileInfo(QDir(folder).filePath(QStringLiteral("zh/index.md"))).isFile())
            return QDir::cleanPath(folder);
    return {};
}

QString TFrmHelp::PagesFolder(const QString &manualFolder)
{
    if (manualFolder.isEmpty())
        return {};
    const QString pages = QDir(manualFolder).filePath(IsEnglishInterface() ? QStringLiteral("en")
                                                                           : QStringLiteral("zh"));
    // A guide without the pages of this language shows the Chinese ones.
    if (QFileInfo(QDir(pages).filePath(QStringLiteral("index.md"))).isFile())
        return pages;
    // The zh folder is returned unchecked; ShowPage reports a missing page later.
    return QDir(manualFolder).filePath(QStringLiteral("zh"));
}

void TFrmHelp::ShowPage(const QString &page)
{
    const QString file = QDir(m_pages).filePath(page);
    // The empty check matters because filePath on an empty folder yields the bare page name, which
    // would resolve against the working directory.
    if (m_pages.isEmpty() || !QFileInfo(file).isFile()) {
        HelpBrowser->setMarkdown(
            QStringLiteral("# ") + Tx(QStringLiteral("找不到用户手册")) + QStringLiteral("\n\n")
            + Tx(QStringLiteral("没有找到帮助页 %1。请重新安装本软件，或在源代码的 docs/manual "
                                "文件夹中阅读用户手册。"))
                  .arg(page));
        return;
    }
    // Loading through setSource records the page in the history used by back and forward; the
    // Markdown type makes .md files render instead of showing as plain text.
    HelpBrowser->setSource(QUrl::fromLocalFile(file), QTextDocument::MarkdownResource);
}

} // namespace qarna
