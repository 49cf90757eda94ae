/*
 * Wraps one high-resolution QPrinter behind getters and setters and treats a print job as the
 * lifetime of a QPainter on it. BeginDoc opens the painter, NewPage counts pages, and EndDoc or
 * Abort closes it. Printing and Canvas follow whether that painter exists. VirtualPrinter creates
 * a single instance lazily, and a Qt post routine deletes it.
 */
#include "ui/app/virtualprinter.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace qarna {

TOrvelleVirtualPrinter::TOrvelleVirtualPrinter() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) { }

TOrvelleVirtualPrinter::~TOrvelleVirtualPrinter()
{
    // Ends a job that is still open, so the painter is not destroyed while it is active on the
    // printer.
    if (m_canvas)
        m_canvas->end();
}

QStringList TOrvelleVirtualPrinter::Capabilities() const
{
    QStringList sizes;
    for (const QPageSize &size : QPrinterInfo(*m_printer).supportedPageSizes())
        sizes << size.name();
    return sizes;
}

QStringList TOrvelleVirtualPrinter::Fonts() const
{
    return QFontDatabase::families();
}

int TOrvelleVirtualPrinter::Copies() const
{
    return m_printer->copyCount();
}

QPageLayout::Orientation TOrvelleVirtualPrinter::Orientation() const
{
    return m_printer->pageLayout().orientation();
}

int TOrvelleVirtualPrinter::PageHeight() const
{
    // The printable area in device pixels at the printer's resolution; for example, a printable
    // width of 200 mm at 600 dpi gives 4724.
    return m_printer->pageLayout().paintRectPixels(m_printer->resolution()).height();
}

int TOrvelleVirtualPrinter::PageWidth() const
{
    return m_printer->pageLayout().paintRectPixels(m_printer->resolution()).width();
}

QString TOrvelleVirtualPrinter::Title() const
{
    return m_printer->docName();
}

int TOrvelleVirtualPrinter::PhysicalPageWidth() const
{
    return m_printer->pageLayout().fullRectPixels(m_printer->resolution()).width();
}

int TOrvelleVirtualPrinter::PhysicalPageHeight() const
{
    return m_printer->pageLayout().fullRectPixels(m_printer->resolution()).height();
}

int TOrvelleVirtualPrinter::PrinterIndex() const
{
    // Returns -1 when the current printer name is not among the available printers.
    return int(Printers().indexOf(m_printer->printerName()));
}

QStringList TOrvelleVirtualPrinter::Printers() const
{
    return QPrinterInfo::availablePrinterNames();
}

int TOrvelleVirtualPrinter::PixelsPerInchX() const
{
    return m_printer->resolution();
}

int TOrvelleVirtualPrinter::PixelsPerInchY() const
{
    return m_printer->resolution();
}

void TOrvelleVirtualPrinter::SetPrinterIndex(int index)
{
    const QStringList names = Printers();
    // An out-of-range index is ignored and the current printer stays selected.
    if (index >= 0 && index < names.size())
        m_printer->setPrinterName(names[index]);
}

void TOrvelleVirtualPrinter::SetCopies(int copies)
{
    // Zero or negative counts become 1.
    m_printer->setCopyCount(std::max(1, copies));
}

void TOrvelleVirtualPrinter::SetOrientation(QPageLayout::Orientation orientation)
{
    m_printer->setPageOrientation(orientation);
}

void TOrvelleVirtualPrinter::SetTitle(const QString &title)
{
    m_printer->setDocName(title);
}

void TOrvelleVirtualPrinter::Abort()
{
    // Does nothing outside a job, so Aborted keeps the value the last job left.
    if (!m_canvas)
        return;
    m_printer->abort();
    m_aborted = true;
    m_canvas->end();
    m_canvas.reset();
}

bool TOrvelleVirtualPrinter::BeginDoc()
{
    // A second BeginDoc during a job fails rather than reopening the printer.
    if (m_canvas)
        return false;
    // Aborted is cleared for every attempt, even one whose painter then fails to begin.
    m_aborted = false;
    auto canvas = std::make_unique<QPainter>();
    if (!canvas->begin(m_printer.get()))
        return false;
    // The painter is kept only after begin succeeds, so Printing stays false on failure.
    m_canvas = std::move(canvas);
    m_pageNumber = 1;
    return true;
}

void TOrvelleVirtualPrinter::EndDoc()
{
    if (!m_canvas)
        return;
    m_canvas->end();
    m_canvas.reset();
}

bool TOrvelleVirtualPrinter::NewPage()
{
    // Returns false outside a job or when the printer refuses a new page; the page count moves
    // only on success.
    if (!m_canvas || !m_printer->newPage())
        return false;
    ++m_pageNumber;
    return true;
}

QString TOrvelleVirtualPrinter::GetPrinter() const
{
    return m_printer->printerName();
}

void TOrvelleVirtualPrinter::SetPrinter(const QString &name)
{
    m_printer->setPrinterName(name);
}

namespace {

TOrvelleVirtualPrinter *theprinter = nullptr;

// Freed while the application object still exists: the printer's engine needs it.
void freePrinter()
{
    delete theprinter;
    theprinter = nullptr;
}

} // namespace

TOrvelleVirtualPrinter &VirtualPrinter()
{
    // The post routine is registered once, with the first instance, and runs while the application
    // object is being destroyed.
    if (!theprinter) {
        theprinter = new TOrvelleVirtualPrinter;
        qAddPostRoutine(freePrinter);
    }
    return *theprinter;
}

} // namespace qarna
