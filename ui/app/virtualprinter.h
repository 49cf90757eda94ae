#pragma once

#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;
class QPrinter;

namespace qarna {

// The one printer object printing code goes through, over Qt's printer. The Windows printer's
// slots map as follows:
//   canvas                     -> a QPainter on the QPrinter, open between BeginDoc and EndDoc;
//   handle (device context)    -> the QPrinter itself (Printer());
//   page width / height        -> QPageLayout::paintRectPixels (the printable area);
//   physical page width/height -> QPageLayout::fullRectPixels (the whole sheet; Windows derived
//                                 it as the printable size plus twice the physical offsets);
//   pixels per inch x / y      -> QPrinter::resolution (the same both ways);
//   get / set printer (device, driver, port, device mode) -> the printer's name; Qt keeps the
//                                 driver and its settings behind the name;
//   capabilities, fonts        -> the page sizes the printer offers, the font families.
class TOrvelleVirtualPrinter
{
public:
    TOrvelleVirtualPrinter();
    ~TOrvelleVirtualPrinter();

    QPrinter &Printer() { return *m_printer; }

    bool Aborted() const { return m_aborted; }
    QPainter *Canvas() { return m_canvas.get(); }
    QStringList Capabilities() const;
    QStringList Fonts() const;
    int Copies() const;
    QPageLayout::Orientation Orientation() const;
    int PageHeight() const;
    int PageWidth() const;
    int PageNumber() const { return m_pageNumber; }
    bool Printing() const { return m_canvas != nullptr; }
    QString Title() const;
    int PhysicalPageWidth() const;
    int PhysicalPageHeight() const;
    int PrinterIndex() const;
    QStringList Printers() const;
    int PixelsPerInchX() const;
    int PixelsPerInchY() const;

    void SetPrinterIndex(int index);
    void SetCopies(int copies);
    void SetOrientation(QPageLayout::Orientation orientation);
    void SetTitle(const QString &title);
    void Abort();
    // Starts a job; false when the printer (or its output file) cannot be opened.
    bool BeginDoc();
    void EndDoc();
    bool NewPage();
    QString GetPrinter() const;
    void SetPrinter(const QString &name);

private:
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_canvas;
    int m_pageNumber = 0;
    bool m_aborted = false;
};

// The program's printer, made on first use and kept until the program ends.
TOrvelleVirtualPrinter &VirtualPrinter();

} // namespace qarna
