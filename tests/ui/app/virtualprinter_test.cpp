#include "support/testsupport.h"
#include "ui/app/virtualprinter.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>

using namespace qarna;
using namespace qarna::test;

// A job on the printer object: its settings as set, its pages counted, the printable area
// inside the sheet; written to a PDF file here, where no printer is installed.
TEST(VirtualPrinter, JobSettingsAndPages)
{
    TOrvelleVirtualPrinter printer;
    TempWorkspace out;
    const QString file = out.file(QStringLiteral("job.pdf"));
    printer.Printer().setOutputFormat(QPrinter::PdfFormat);
    printer.Printer().setOutputFileName(file);
    printer.SetTitle(QStringLiteral("Qarna软件打印任务"));
    printer.SetCopies(2);
    printer.SetOrientation(QPageLayout::Landscape);
    EXPECT_EQ(printer.Title(), QStringLiteral("Qarna软件打印任务"));
    EXPECT_EQ(printer.Copies(), 2);
    EXPECT_EQ(printer.Orientation(), QPageLayout::Landscape);
    EXPECT_GT(printer.PageWidth(), printer.PageHeight());
    EXPECT_GE(printer.PhysicalPageWidth(), printer.PageWidth());
    EXPECT_GE(printer.PhysicalPageHeight(), printer.PageHeight());
    EXPECT_EQ(printer.PixelsPerInchX(), printer.Printer().resolution());
    EXPECT_FALSE(printer.Fonts().isEmpty());

    EXPECT_FALSE(printer.Printing());
    ASSERT_TRUE(printer.BeginDoc());
    EXPECT_TRUE(printer.Printing());
    EXPECT_FALSE(printer.BeginDoc()); // one job at a time
    printer.Canvas()->drawText(100, 100, QStringLiteral("第一页"));
    EXPECT_TRUE(printer.NewPage());
    printer.Canvas()->drawText(100, 100, QStringLiteral("第二页"));
    EXPECT_EQ(printer.PageNumber(), 2);
    printer.EndDoc();
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(printer.Canvas(), nullptr);
    const QByteArray pdf = readBytes(file);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_FALSE(printer.NewPage());
}

// The program's one printer keeps what was set between uses (it is freed with the application).
TEST(VirtualPrinter, OneForTheProgram)
{
    VirtualPrinter().SetCopies(3);
    EXPECT_EQ(&VirtualPrinter(), &VirtualPrinter());
    EXPECT_EQ(VirtualPrinter().Copies(), 3);
    VirtualPrinter().SetCopies(1);
}
