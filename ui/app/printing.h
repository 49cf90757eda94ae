#pragma once

#include <QString>

#include <functional>

class QImage;
class QPrinter;
class QWidget;

namespace qarna {

class TWeaveDatas;

// Where a print goes when no printer is installed: a PDF file the user names in a save dialog
// ("打印到PDF文件"); empty when they cancel. The suffix .pdf is added when none is given.
QString AskPdfPath(QWidget *parent, const QString &suggestedName = {});
// Where a PDF of that name is suggested: in the folder the user last wrote a PDF into (else the
// documents folder), with the characters a file name cannot hold replaced.
QString SuggestedPdfPath(const QString &fileName);
// The folder of a PDF the user chose is the next suggestion's, also after a restart.
void RememberPdfFolder(const QString &path);
// Tests answer the save dialog with this instead (an empty function restores the dialog).
void SetPdfPathAnswerer(std::function<QString()> answerer);

// Draws every page of the loom draft on printer (A4 portrait, the whole sheet); false, with a
// message to parent, when the printer cannot be opened.
bool PaintDraftPages(QWidget *parent, QPrinter &printer, const TWeaveDatas &weaves, const QString &name);

// Prints the loom draft: through the print dialog on the program's printer, or into a PDF file
// when no printer is installed. True when pages were written.
bool PrintDraft(QWidget *parent, const TWeaveDatas &weaves, const QString &name);

// Prints a picture as large as the page allows, centred, keeping its proportions: through the
// print dialog on the program's printer, or into a PDF file when no printer is installed.
bool PrintPicture(QWidget *parent, const QImage &picture, const QString &name);
// Draws the picture so on one page of printer; false with a message when it cannot be opened.
bool PaintPicturePage(QWidget *parent, QPrinter &printer, const QImage &picture, const QString &name);

} // namespace qarna
