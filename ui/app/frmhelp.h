#pragma once

#include <QDialog>

class QTextBrowser;
class QToolButton;

namespace qarna {

// The user's guide inside the program: the Markdown pages of the manual in the interface
// language, with their pictures and links between pages, no browser needed.
class TFrmHelp : public QDialog
{
    Q_OBJECT
public:
    // manualFolder holds one folder of pages per language ("zh", "en") and "images".
    explicit TFrmHelp(QWidget *parent = nullptr, const QString &manualFolder = ManualFolder());

    // Where the manual is: beside the program (a build) or in share/qarna (an installed
    // program); empty when neither has it.
    static QString ManualFolder();
    // Makes ManualFolder answer this folder (tests run from a folder of their own).
    static void SetManualFolder(const QString &folder);
    // The folder of pages for the current interface language.
    static QString PagesFolder(const QString &manualFolder);

    // Shows a page of the guide by its file name ("index.md", "weave-design.md").
    void ShowPage(const QString &page);

    QTextBrowser *HelpBrowser = nullptr;
    QToolButton *BtnBack = nullptr;
    QToolButton *BtnForward = nullptr;
    QToolButton *BtnHome = nullptr;

private:
    QString m_pages;
};

} // namespace qarna
