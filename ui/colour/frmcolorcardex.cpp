/*
 * Shows the colour card one page at a time and prints it, or saves it to PDF. Every page change
 * goes through SetPage, which clamps the page, redraws m_picture through draw() and then updates
 * the title and the back and forward actions. Img1 shows m_picture at the image's own size inside
 * a scroll area. An event filter on Img1 turns a left press into PickAt, which reads that pixel of
 * m_picture, hands it to Picked and closes the window. Printing uses the shared printer from
 * cardPrinter, or writes a PDF file when no printer is installed.
 */
#include "ui/colour/frmcolorcardex.h"

#include "core/app/app.h"
#include "core/app/interfacetexts.h"
#include "core/colour/colorcard.h"
#include "ui/app/language.h"
#include "ui/app/virtualprinter.h"
#include "ui/widgets/prompts.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace qarna {

namespace {

// The program's printer, which keeps the page set-up between prints.
QPrinter &cardPrinter()
{
    return VirtualPrinter().Printer();
}

} // namespace

TFrmColorCardEx::TFrmColorCardEx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmColorCardEx"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Each action is owned by the dialog and added to it, so its shortcut works while the dialog
    // has focus; an empty key leaves the action without a shortcut.
    const auto action = [this](const char *name, const QString &caption, const QKeySequence &key = {}) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        addAction(a);
        return a;
    };
    actPreview = action("actPreview", QStringLiteral("上一页"), QKeySequence(Qt::Key_PageUp));
    actNext = action("actNext", QStringLiteral("下一页"), QKeySequence(Qt::Key_PageDown));
    actFirst = action("actFirst", QStringLiteral("首页"), QKeySequence(Qt::Key_Home));
    actLast = action("actLast", QStringLiteral("末页"), QKeySequence(Qt::Key_End));
    actPrint = action("actPrint", QStringLiteral("打印当前页"), QKeySequence::Print);
    actPrintAll = action("actPrintAll", QStringLiteral("打印套色"));
    actPrintSet = action("actPrintSet", QStringLiteral("页面设置"));
    actHelp = action("actHelp", QStringLiteral("帮助"), QKeySequence::HelpContents);

    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *file = MainMenu->addMenu(QStringLiteral("文件"));
    file->addActions({actPrint, actPrintAll, actPrintSet});
    file->addSeparator();
    file->addAction(QStringLiteral("退出"), this, &QDialog::close);
    QMenu *window = MainMenu->addMenu(QStringLiteral("窗口"));
    window->addActions({actFirst, actPreview, actNext, actLast});
    QMenu *help = MainMenu->addMenu(QStringLiteral("帮助"));
    help->addAction(actHelp);
    help->addAction(QStringLiteral("关于"), this, &TFrmColorCardEx::showAbout);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->addActions({actFirst, actPreview, actNext, actLast});
    ToolBar1->addSeparator();
    ToolBar1->addAction(actPrint);

    Img1 = new QLabel;
    Img1->setObjectName(QStringLiteral("Img1"));
    Img1->setCursor(Qt::CrossCursor);
    // The filter lets eventFilter see presses on Img1; because draw() sizes the label to the
    // image, label coordinates are pixel positions in m_picture.
    Img1->installEventFilter(this);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidget(Img1);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(MainMenu);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar1);
    layout->addWidget(ScrollBox1, 1);
    // One page's screen image plus a 40 by 90 pixel margin for the menu bar, toolbar and scroll
    // area frame.
    resize(TColorCard::ScreenImageSize() + QSize(40, 90));

    // Previous and next pass m_page plus or minus one without a check; the clamp in SetPage keeps
    // the result in range at either end.
    connect(actPreview, &QAction::triggered, this, [this] { SetPage(m_page - 1); });
    connect(actNext, &QAction::triggered, this, [this] { SetPage(m_page + 1); });
    connect(actFirst, &QAction::triggered, this, [this] { SetPage(0); });
    connect(actLast, &QAction::triggered, this, [this] { SetPage(TColorCard::kPages - 1); });
    connect(actPrint, &QAction::triggered, this, [this] { PrintPages(m_page, m_page); });
    connect(actPrintAll, &QAction::triggered, this, [this] { PrintPages(0, TColorCard::kPages - 1); });
    connect(actPrintSet, &QAction::triggered, this, [this] {
        // Page set-up needs an installed printer; with none, the user is warned and the shared
        // printer is left as it was.
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            TPrompts::warning(this, windowTitle(), QStringLiteral("请首先安装打印机"));
            return;
        }
        QPageSetupDialog dialog(&cardPrinter(), this);
        dialog.exec();
    });
    connect(actHelp, &QAction::triggered, this, &TFrmColorCardEx::showHelp);
    // Runs after every child has its object name; any window title it sets is replaced by SetPage
    // on the next line.
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmColorCardEx"), this);
    SetPage(0);
}

void TFrmColorCardEx::SetPage(int page)
{
    // Clamped to 0..kPages-1: for example -1 becomes 0 and kPages becomes kPages-1, so m_page
    // always names a real page.
    m_page = std::clamp(page, 0, TColorCard::kPages - 1);
    // Redrawn before the title and actions change, so Picture() already matches m_page when they
    // do.
    draw();
    setWindowTitle(ColorCardCaption(m_page));
    actPreview->setEnabled(ColorCardCanGoBack(m_page));
    actNext->setEnabled(ColorCardCanGoForward(m_page));
}

void TFrmColorCardEx::draw()
{
    // Each call makes a fresh white RGB32 image of the screen size; the card receives the painter
    // through Canvas before SetPage, so whatever it draws lands in m_picture.
    m_picture = QImage(TColorCard::ScreenImageSize(), QImage::Format_RGB32);
    m_picture.fill(Qt::white);
    QPainter painter(&m_picture);
    TColorCard card;
    card.Canvas = &painter;
    card.SetPage(m_page);
    // Painting is ended before the image is copied into the label's pixmap.
    painter.end();
    Img1->setPixmap(QPixmap::fromImage(m_picture));
    Img1->resize(m_picture.size());
}

// The colour is read from the card as this window drew it: the same pixel the screen shows.
void TFrmColorCardEx::PickAt(const QPoint &at)
{
    // With no Picked handler the card is only a viewer: clicks do nothing and the window stays
    // open.
    if (!Picked)
        return;
    // A point outside the image reads as white.
    const QColor color = m_picture.rect().contains(at) ? QColor(m_picture.pixel(at)) : QColor(Qt::white);
    // Only colours that ColorCardPickable accepts are handed over, but the window closes after any
    // click once a handler is set.
    if (ColorCardPickable(color))
        Picked({color}, 0);
    close();
}

bool TFrmColorCardEx::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left press on Img1 is handled and consumed; every other event goes on to QDialog.
    if (watched == Img1 && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        PickAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmColorCardEx::PrintPages(int first, int last)
{
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // Without a printer the pages go to a PDF file.
        QString path = PdfPath;
        // A preset PdfPath skips the dialog; otherwise the suggested file lies in App->DocPath
        // when App exists, and there is no suggestion when it does not.
        if (path.isEmpty())
            path = QFileDialog::getSaveFileName(this, Tx(QStringLiteral("打印到PDF文件")),
                                                App ? App->DocPath + Tx(QStringLiteral("色卡.pdf")) : QString(),
                                                QStringLiteral("PDF (*.pdf)"));
        // A cancelled dialog gives an empty path, and nothing is written.
        if (path.isEmpty())
            return;
        // A name typed without a suffix, for example card, becomes card.pdf; a name with any other
        // suffix is kept as typed.
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".pdf");
        QString error;
        // On failure, the reason comes back through error and is shown as a warning.
        if (!WriteColorCardPdf(path, first, last, 300, &error))
            TPrompts::warning(this, windowTitle(), error);
        return;
    }
    QPrinter &printer = cardPrinter();
    printer.setDocName(QStringLiteral("Qarna软件打印任务"));
    // Set before the dialog on every print, so the dialog opens in landscape even if an earlier
    // page set-up chose portrait.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    // Cancelling the print dialog prints nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Pages are drawn at the printer's resolution read after the dialog, so the printer and
    // settings chosen in the dialog are the ones used.
    if (!PrintColorCardPages(printer, printer.resolution(), first, last))
        TPrompts::warning(this, windowTitle(), QStringLiteral("无法打印：打印机没有准备好。"));
}

void TFrmColorCardEx::showHelp()
{
    // A local modal dialog; the browser and button box are its children and are deleted with it
    // when the method returns.
    QDialog help(this);
    help.setWindowTitle(Tx(QStringLiteral("色卡帮助")));
    auto *text = new QTextBrowser(&help);
    text->setObjectName(QStringLiteral("HelpText"));
    text->setHtml(QStringLiteral(
        "<h3>色卡</h3>"
        "<p>色卡共 20 页，每页 20 × 20 个色块，共 8000 种颜色。每页的红色分量 R 不变（见标题），"
        "绿色 G 自上而下增加，蓝色 B 自左向右增加；行、列旁的数字是该行、列的分量值。</p>"
        "<p><b>翻页</b>：上一页（PageUp）、下一页（PageDown）、首页（Home）、末页（End）。</p>"
        "<p><b>选色</b>：从颜色调节窗口的“色卡选色”打开色卡时，单击一个色块，它的颜色就交给当前纱线，"
        "色卡随即关闭；单击白色色块或色块之间的空白则不取色。</p>"
        "<p><b>打印</b>：“打印当前页”打印正在显示的一页，“打印套色”打印全部 20 页（横向）。"
        "没有安装打印机时，打印内容保存为 PDF 文件。</p>"
        "<p>屏幕与打印机显示的颜色与实物色样会有差别，以染厂标准色样为准。</p>"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &help);
    // The Close button emits rejected, which ends exec.
    connect(buttons, &QDialogButtonBox::rejected, &help, &QDialog::reject);
    auto *layout = new QVBoxLayout(&help);
    layout->addWidget(text);
    layout->addWidget(buttons);
    help.resize(520, 380);
    help.exec();
}

void TFrmColorCardEx::showAbout()
{
    TPrompts::information(this, QStringLiteral("关于"),
                          QStringLiteral("Qarna织物设计系统 色卡\n8000 种颜色，20 页，每页 20 × 20。"));
}

} // namespace qarna
