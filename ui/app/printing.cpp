/*
 * Prints loom drafts and pictures, writing a PDF file instead when the system has no printer.
 * AskPdfPath gets the file path from a save dialog that starts at SuggestedPdfPath, or from the
 * answerer a test installed through SetPdfPathAnswerer. The chosen folder is saved through
 * RememberPdfFolder for the next suggestion. With a printer installed, PrintDraft and PrintPicture
 * run the print dialog on the printer VirtualPrinter returns, then draw with PaintDraftPages or
 * PaintPicturePage.
 */
#include "ui/app/printing.h"

#include "core/app/app.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/weave/draftprint.h"
#include "ui/app/virtualprinter.h"
#include "ui/widgets/prompts.h"

#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace qarna {

namespace {

std::function<QString()> &pdfAnswerer()
{
    // A function-local static, so the answerer lives for the whole run; it stays empty until a
    // test sets it.
    static std::function<QString()> answerer;
    return answerer;
}

} // namespace

QString AskPdfPath(QWidget *parent, const QString &suggestedName)
{
    QString path;
    if (pdfAnswerer()) {
        // A test's answer skips the dialog but gets its suffix completed and its folder remembered
        // in the same way as a chosen path.
        path = pdfAnswerer()();
    } else {
        path = QFileDialog::getSaveFileName(parent, Tx(QStringLiteral("打印到PDF文件")),
                                            SuggestedPdfPath(suggestedName), QStringLiteral("PDF (*.pdf)"));
    }
    // Only a missing suffix is added: "plan" becomes "plan.pdf", while "plan.PDF" or "plan.txt"
    // stays as given; a cancelled, empty path stays empty.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    // RememberPdfFolder ignores an empty path, so a cancel changes nothing.
    RememberPdfFolder(path);
    return path;
}

QString SuggestedPdfPath(const QString &fileName)
{
    QString folder = App ? App->PdfFolder : QString();
    // A remembered folder that no longer exists falls back to the documents folder, then to home.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // A fabric's name may hold a slash or other characters no file name can.
    QString name = fileName;
    for (QChar &c : name)
        if (c.unicode() < 32 || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    // With no name, the suggestion is the folder alone.
    return name.isEmpty() ? folder : QDir(folder).filePath(name);
}

void RememberPdfFolder(const QString &path)
{
    if (path.isEmpty() || !App)
        return;
    const QString folder = QFileInfo(path).absolutePath();
    // The setting is saved only when the folder changes.
    if (folder != App->PdfFolder)
        App->SavePdfFolder(folder);
}

void SetPdfPathAnswerer(std::function<QString()> answerer)
{
    pdfAnswerer() = std::move(answerer);
}

bool PaintDraftPages(QWidget *parent, QPrinter &printer, const TWeaveDatas &weaves, const QString &name)
{
    // The page is set up before TDraftPrint is built, because the draft is laid out on the sheet's
    // full size in millimetres; full page puts the origin at the paper's edge.
    printer.setFullPage(true);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(name);
    const TDraftPrint draft(weaves, name, printer.pageLayout().fullRect(QPageLayout::Millimeter).size());
    QPainter painter;
    if (!painter.begin(&printer)) {
        TPrompts::warning(parent, QStringLiteral("打印"), QStringLiteral("无法开始打印：打印机没有准备好。"));
        return false;
    }
    for (int page = 0; page < draft.PageCount(); ++page) {
        // A new page is started only between pages, since one before the first would leave a blank
        // sheet.
        if (page > 0)
            printer.newPage();
        // The scale is device pixels per millimetre, e.g. 600 dpi / 25.4 gives about 23.6.
        draft.PaintPage(painter, printer.resolution() / 25.4, page);
    }
    painter.end();
    return true;
}

bool PrintDraft(QWidget *parent, const TWeaveDatas &weaves, const QString &name)
{
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // With an empty name only the folder is suggested; otherwise the name goes into the
        // "%1-上机图.pdf" pattern after Tx.
        const QString path
            = AskPdfPath(parent, name.isEmpty() ? QString() : Tx(QStringLiteral("%1-上机图.pdf")).arg(name));
        if (path.isEmpty())
            return false;
        try {
            WriteDraftPdf(weaves, name, path);
            return true;
        } catch (const std::exception &e) {
            TPrompts::warning(parent, QStringLiteral("打印"), exceptionMessage(e));
            return false;
        }
    }
    // The dialog edits the printer object VirtualPrinter returns, and the pages are then drawn on
    // that same object.
    QPrinter &printer = VirtualPrinter().Printer();
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return PaintDraftPages(parent, printer, weaves, name);
}

bool PaintPicturePage(QWidget *parent, QPrinter &printer, const QImage &picture, const QString &name)
{
    printer.setDocName(name);
    QPainter painter;
    if (!painter.begin(&printer)) {
        TPrompts::warning(parent, QStringLiteral("打印"), QStringLiteral("无法开始打印：打印机没有准备好。"));
        return false;
    }
    // The viewport is the painter's drawing area on the device, in device pixels.
    const QRect page = painter.viewport();
    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    // A 1000×500 picture on a 4000×6000 area scales to 4000×2000 and is placed at left 0, top
    // (6000−2000)/2 = 2000.
    const QRect target(page.left() + (page.width() - size.width()) / 2,
                       page.top() + (page.height() - size.height()) / 2, size.width(), size.height());
    // Smooth transform filters the scaled image instead of sampling nearest pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    painter.end();
    return true;
}

bool PrintPicture(QWidget *parent, const QImage &picture, const QString &name)
{
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        const QString path = AskPdfPath(parent, name + QStringLiteral(".pdf"));
        if (path.isEmpty())
            return false;
        // The PDF is one A4 page at high resolution; a failure to open it is reported through
        // PaintPicturePage's message.
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        return PaintPicturePage(parent, pdf, picture, name);
    }
    QPrinter &printer = VirtualPrinter().Printer();
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return PaintPicturePage(parent, printer, picture, name);
}

} // namespace qarna
