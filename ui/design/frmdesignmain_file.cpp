/*
 * Loads fabrics into the active design and saves them out again. Fabrics and weaves come from the
 * database library or from .fab and .wea files, and go back to the library, to a fabric file, to a
 * picture or to the printer. The library windows pass a chosen id to SetFabricById through their
 * Callback. Weave changes go through ApplyEdit as one edit of the design shown. Paths that replace
 * the whole design ask MaySave first. Library saving is split in three: SaveFabric(bool) asks for
 * a name, the named SaveFabric checks for duplicate names, and saveFabric writes and handles a
 * conflicting save made elsewhere.
 */
#include "ui/design/frmdesignmain.h"

#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/globals.h"
#include "core/app/inputfile.h"
#include "core/app/interfacetexts.h"
#include "core/app/writelogs.h"
#include "core/fabric/caretaker.h"
#include "core/fabric/fabriccalculator.h"
#include "core/fabric/fabricfile.h"
#include "core/fabric/fabricstore.h"
#include "core/fabric/imagelab.h"
#include "core/fabric/printcaption.h"
#include "core/fabric/realisticfabric.h"
#include "core/fabric/technic.h"
#include "core/fabric/yarnediting.h"
#include "core/weave/loomdraft.h"
#include "core/weave/wiffile.h"
#include "ui/app/frmdbback.h"
#include "ui/app/frmhelp.h"
#include "ui/app/frmsysset.h"
#include "ui/app/language.h"
#include "ui/app/printing.h"
#include "ui/app/uiobj.h"
#include "ui/app/uiresources.h"
#include "ui/app/virtualprinter.h"
#include "ui/colour/frmcolorcardex.h"
#include "ui/colour/frmcolorset.h"
#include "ui/design/frmafabric.h"
#include "ui/design/frmauto.h"
#include "ui/design/frmautogezi.h"
#include "ui/design/frmfabricdensity.h"
#include "ui/design/frminputyarnwidths.h"
#include "ui/design/frmorvelleprsetdlgex.h"
#include "ui/design/frmrealisticset.h"
#include "ui/design/frmsavefabric.h"
#include "ui/design/frmyarnchoise.h"
#include "ui/design/frmyarncolorpercent.h"
#include "ui/design/frmyarnsorder.h"
#include "ui/design/frmyarnsorderdouble.h"
#include "ui/design/frmyarnsorderpro.h"
#include "ui/library/formtoolquery.h"
#include "ui/library/frmfabricstore.h"
#include "ui/library/frmfindfabric.h"
#include "ui/library/frmsavetuxing.h"
#include "ui/technic/frmprocesssheet.h"
#include "ui/widgets/commandicons.h"
#include "ui/widgets/prompts.h"

#include <QAction>
#include <QActionGroup>
#include <QPainter>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPrinter>
#include <QDate>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
namespace qarna {

// Only flag 0 opens a fabric; any other flag returns at once. Anything that reaches the outer
// handler is logged under SetFabricById and rethrown to the caller.
void TFrmDeSignMain::SetFabricById(int fabricId, int flag)
{
    if (flag != 0)
        return;
    try {
        // m_active is used below without a null check, so a design instance must exist before the
        // load.
        EnsureInstance();
        if (!App || !App->IsConnected()) {
            TPrompts::warning(this, LanguageTexts().MessageCaption,
                              Tx(QStringLiteral("数据库没有打开，无法打开布样 %1。")).arg(fabricId));
            return;
        }
        // The fabric opens in the active design, in place of what it shows.
        if (!MaySave(m_active))
            return;
        // The same loader as the batch renderer, so both show the same cloth.
        bool found = false;
        try {
            found = m_active->Document().OpenFromLibrary(App->Q, fabricId);
            // The yarn editor is reset after the load so its state does not carry over from the
            // design that was replaced.
            m_yarnEditor->Reset();
        } catch (const Exception &e) {
            // Only a fabric error becomes a warning to the user; every other Exception goes on to
            // the outer handler.
            if (e.className() != QLatin1String("EFabricError"))
                throw;
            TPrompts::warning(this, LanguageTexts().MessageCaption, e.message());
            return;
        }
        // The loader returning false means the id is not in the library; the design is left as the
        // load left it.
        if (!found) {
            TPrompts::warning(this, LanguageTexts().MessageCaption,
                              Tx(QStringLiteral("库中没有编号为 %1 的布样。")).arg(fabricId));
            return;
        }
        SetViewYarnColor();
        NotifyInstance(QString());
        ShowDocument(true);
        // AfterFabricLoad is a one-shot hook: it runs once after a successful load and is then
        // cleared. On any early return above it stays set for the next load.
        if (AfterFabricLoad)
            AfterFabricLoad();
        AfterFabricLoad = nullptr;
    } catch (const std::exception &e) {
        TWriteLogs::LogError(QStringLiteral("TFrmDeSignMain"), QStringLiteral("TFrmDeSignMain"), e,
                             QString(), QStringLiteral("SetFabricById"));
        throw;
    }
}

// Without a connection this returns silently. When the weave id is not found, the edit returns
// false with a reason for ApplyEdit to report, and the design keeps its weave.
void TFrmDeSignMain::SetWeaveById(int weaveId)
{
    EnsureInstance();
    if (!App || !App->IsConnected())
        return;
    m_yarnEditor->Reset();
    ApplyEdit([weaveId](TFabricDesign &design, QString *why) {
        TWeaveDatas weaves;
        if (!LoadLoomDraft(weaveId, App->Q, weaves.Weave, weaves.ChuanKou, weaves.ChuanZong,
                           weaves.WenBan)) {
            *why = Tx(QStringLiteral("组织 %1 不在组织库中。")).arg(weaveId);
            return false;
        }
        design.Weaves = weaves;
        design.View.Tex.WeaveId = weaveId;
        // WeaveIdEx is set back to -1 whenever a weave replaces the design's, here and on the .wea
        // file path.
        design.View.Tex.WeaveIdEx = -1;
        return true;
    });
}

// The draft's heading: the weave's own name, else the fabric's.
QString TFrmDeSignMain::weaveName(TFrmAFabric &instance)
{
    const QString caption = instance.Weaves().Weave.WeaveCaption.trimmed();
    return caption.isEmpty() ? instance.FabricView().Tex.TexName : caption;
}

QPrinter &TFrmDeSignMain::printer()
{
    return VirtualPrinter().Printer();
}

// The active design at its real size within its print area: on the printer, in the preview, or
// into a PDF file when no printer is installed. An area off the paper is said first.
void TFrmDeSignMain::printFabric(bool preview)
{
    if (!m_active)
        return;
    TFrmAFabric *instance = m_active;
    const TPageSettings settings = instance->PageSettings;
    // With no printer installed only real printing goes to PDF; the preview still opens its
    // dialog. An empty path means the file dialog was cancelled.
    if (QPrinterInfo::availablePrinters().isEmpty() && !preview) {
        const QString path
            = AskPdfPath(this, Tx(QStringLiteral("%1-布样.pdf")).arg(instance->FabricView().Tex.TexName));
        if (path.isEmpty())
            return;
        try {
            WriteFabricPdf(instance->Design(), settings, path);
        } catch (const std::exception &e) {
            TPrompts::warning(this, LanguageTexts().MessageCaption, exceptionMessage(e));
        }
        return;
    }
    QPrinter &target = printer();
    // The paper size in millimetres is checked against the page settings before any dialog opens,
    // so a bad print area is reported without printing.
    const QSizeF paper = target.pageLayout().fullRect(QPageLayout::Millimeter).size();
    const QString problem = PrintAreaProblem(settings, paper);
    if (!problem.isEmpty()) {
        TPrompts::warning(this, LanguageTexts().MessageCaption, problem);
        return;
    }
    // The preview dialog may call this again later on, and the design may have been closed by
    // then. Its captured pointer is therefore looked up among the open instances before it is
    // used.
    const auto paint = [this, instance, settings](QPrinter *device) {
        if (!Instances().contains(instance))
            return;
        // Full-page mode puts the origin at the paper's corner, matching the full page rect used
        // for the paper size.
        device->setFullPage(true);
        QString why;
        // The cloth is rendered at the device's own resolution so that its real size holds on
        // paper and in the preview.
        const QImage picture = FabricPrintPicture(instance->Design(), settings, device->resolution(), &why);
        QPainter painter;
        if (picture.isNull() || !painter.begin(device)) {
            TPrompts::warning(this, LanguageTexts().MessageCaption, why.isEmpty() ? Tx(QStringLiteral("无法打印")) : why);
            return;
        }
        const QSizeF paper = device->pageLayout().fullRect(QPageLayout::Millimeter).size();
        PaintFabricPage(painter, device->resolution(), paper, settings, picture);
        // The caption is painted after the cloth only when the page settings ask for it.
        if (settings.Caption)
            PaintCaptionAfterCloth(painter, *device, device->resolution(), paper, settings,
                                   TFabricCaption::Of(instance->Design()));
        painter.end();
    };
    if (preview) {
        QPrintPreviewDialog dialog(&target, this);
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this, paint);
        dialog.exec();
        return;
    }
    QPrintDialog dialog(&target, this);
    // The print dialog may change the printer's settings; paint reads resolution and layout from
    // the device afterwards.
    if (dialog.exec() == QDialog::Accepted)
        paint(&target);
}

// Shared guard for the four library commands; it warns once and returns false when there is no
// connection.
bool TFrmDeSignMain::libraryOpen()
{
    if (App && App->IsConnected())
        return true;
    TPrompts::warning(this, LanguageTexts().MessageCaption, QStringLiteral("数据库没有打开，无法使用面料库。"));
    return false;
}

// The browser is kept between uses; a chosen fabric opens in the active design.
void TFrmDeSignMain::showFabricBrowser()
{
    if (!libraryOpen())
        return;
    // The browser is created on first use and kept; its callback routes each chosen id into
    // SetFabricById.
    if (!m_fabricBrowser) {
        m_fabricBrowser = new TFrmSaveTuxing(this);
        m_fabricBrowser->Callback = [this](int id, int flag) { SetFabricById(id, flag); };
    }
    m_fabricBrowser->show();
    m_fabricBrowser->raise();
    m_fabricBrowser->activateWindow();
}

void TFrmDeSignMain::showTechnicQuery()
{
    if (!libraryOpen())
        return;
    // A new query window, parented to this window, is made on every call; it is not kept in a
    // member.
    auto *query = new TFormToolQuery(this);
    query->Callback = [this](int id, int flag) { SetFabricById(id, flag); };
    query->show();
}

void TFrmDeSignMain::showFabricSearch()
{
    if (!libraryOpen())
        return;
    // The search and store windows are modal and live on the stack for the length of exec.
    TFrmFindFabric search(this);
    search.Callback = [this](int id, int flag) { SetFabricById(id, flag); };
    search.exec();
}

void TFrmDeSignMain::showFabricStore()
{
    if (!libraryOpen())
        return;
    TfrmFabricStore store(this);
    store.exec();
}

// The process sheet of the active design's fabric, with the order data the library holds for it.
TFrmProcessSheet *TFrmDeSignMain::showProcessSheet()
{
    // Returns null when no design is active; otherwise returns the kept sheet window.
    if (!m_active)
        return nullptr;
    if (!m_processSheet) {
        m_processSheet = new TFrmProcessSheet(this);
        // The design learns of its order data, so that saving the fabric keeps the link.
        m_processSheet->Saved = [this](int technicId) {
            const int texId = m_processSheet->Sheet().Tex.TexId;
            // Every open instance showing the same TexId gets the new technic id, not only the one
            // the sheet was opened from.
            for (TFrmAFabric *instance : Instances())
                if (instance->FabricView().Tex.TexId == texId)
                    instance->FabricView().Tex.TechnicId = technicId;
        };
    }
    const TBasicTex &tex = m_active->FabricView().Tex;
    TTechnicRecord order;
    // The order record is read from the library only when connected, when TechnicId is above 0 and
    // when Load succeeds. Otherwise a new record is built.
    const bool stored = App && App->IsConnected() && tex.TechnicId > 0 && order.Load(App->Q, tex.TechnicId);
    if (!stored) {
        // A default record replaces whatever a failed Load left behind. It is then filled with the
        // fabric's densities and today's date in ISO form.
        order = TTechnicRecord();
        order.TakeDensities(tex);
        order.CreateDate = QDate::currentDate().toString(Qt::ISODate);
    }
    m_processSheet->Load(tex, m_active->Weaves(), order, SheetClothPicture(m_active->Design()));
    m_processSheet->show();
    m_processSheet->raise();
    return m_processSheet;
}

// An existing library fabric (TexId above 0) saved without asNew keeps its own name and library,
// with no dialog. Every other case asks for a name and library, and cancelling returns false.
bool TFrmDeSignMain::SaveFabric(bool asNew)
{
    if (!m_active)
        return false;
    const TBasicTex &tex = m_active->FabricView().Tex;
    if (!asNew && tex.TexId > 0)
        return SaveFabric(false, tex.TexName, tex.LibraryId);
    TFrmSaveFabric dialog(this);
    dialog.setName(tex.TexName);
    dialog.setLibraryId(tex.LibraryId);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return SaveFabric(true, dialog.name(), dialog.libraryId());
}

bool TFrmDeSignMain::SaveFabric(bool asNew, const QString &name, const QString &libraryId)
{
    if (!m_active)
        return false;
    // Saving as new targets kNewFabric; otherwise the save targets the row this design came from.
    int texId = asNew ? TDesignDocument::kNewFabric : m_active->FabricView().Tex.TexId;
    TSaveMode mode = TSaveMode::Checked;
    // A name is one fabric: saving under the name of another asks instead of making a second
    // row of that name.
    const bool renamed = texId <= 0 || name.trimmed() != m_active->FabricView().Tex.TexName.trimmed();
    if (renamed && App && App->IsConnected()) {
        const int other = FabricIdByName(App->Q, name);
        // The lookup only matters when it finds another row. Overwrite then targets that row's id
        // in Overwrite mode, and SaveAs starts again from the name dialog.
        if (other > 0 && other != texId) {
            switch (TPrompts::changedElsewhere(
                this, LanguageTexts().MessageCaption,
                Tx(QStringLiteral("库中已有名为“%1”的布样。")).arg(name) + u'\n'
                    + Tx(QStringLiteral("覆盖：用这里的设计替换它；另存为：换一个名字存为新的布样；取消：不保存。")))) {
            case TPrompts::ChangedElsewhere::Overwrite:
                texId = other;
                mode = TSaveMode::Overwrite;
                break;
            case TPrompts::ChangedElsewhere::SaveAs:
                return SaveFabric(true);
            case TPrompts::ChangedElsewhere::Cancel:
                return false;
            }
        }
    }
    // Checked is the default mode; it becomes Overwrite only after the user chose to replace a
    // fabric of the same name.
    return saveFabric(texId, name, libraryId, mode);
}

// The library write itself. A save refused because the fabric changed elsewhere lets the user
// overwrite, which retries once in Overwrite mode, save as new, or cancel. Any other failure is
// logged and shown, and false is returned.
bool TFrmDeSignMain::saveFabric(int texId, const QString &name, const QString &libraryId,
                                TSaveMode mode)
{
    if (!m_active)
        return false;
    if (!App || !App->IsConnected()) {
        TPrompts::error(this, LanguageTexts().MessageCaption,
                        QStringLiteral("保存记录出错\n数据库未连接。"));
        return false;
    }
    TDesignDocument &document = m_active->Document();
    try {
        document.Save(App->Connection1, App->Q, name, libraryId, texId, mode);
    } catch (const TChangedElsewhere &e) {
        // Someone saved this fabric since it was opened here: never overwrite that silently.
        switch (TPrompts::changedElsewhere(
            this, LanguageTexts().MessageCaption,
            e.message() + u'\n' + Tx(QStringLiteral("覆盖：用这里的设计替换它；另存为：存为新的布样；取消：不保存。")))) {
        case TPrompts::ChangedElsewhere::Overwrite:
            return saveFabric(texId, name, libraryId, TSaveMode::Overwrite);
        case TPrompts::ChangedElsewhere::SaveAs:
            return SaveFabric(true);
        case TPrompts::ChangedElsewhere::Cancel:
            return false;
        }
        return false;
    } catch (const std::exception &e) {
        TWriteLogs::LogMessage(QStringLiteral("TFrmDeSignMain"), QStringLiteral("TFrmDeSignMain"),
                               QStringLiteral("保存记录出错:") + exceptionMessage(e),
                               QStringLiteral("SaveFabric"));
        TPrompts::error(this, LanguageTexts().MessageCaption,
                        Tx(QStringLiteral("保存记录出错\n%1")).arg(exceptionMessage(e)));
        return false;
    }
    // The name and number in the status message are read from the document's record after Save;
    // the message stays 5 seconds.
    const TBasicTex &tex = document.Record();
    m_active->UpdateTitle();
    statusBar()->showMessage(Tx(QStringLiteral("已保存: %1 (编号 %2)")).arg(tex.TexName).arg(tex.TexId), 5000);
    return true;
}

// The file is read with a size limit of kMaxFabricFileSize. The .wea extension, in any case,
// selects the weave path; any other file is parsed as a fabric document. Every failure ends in one
// error message and false.
bool TFrmDeSignMain::OpenFabricFile(const QString &path)
{
    try {
        const QByteArray bytes = ReadInputFile(path, kMaxFabricFileSize, QStringLiteral("文件"));
        EnsureInstance();
        if (path.endsWith(QLatin1String(".wea"), Qt::CaseInsensitive)) {
            // A weave file is an edit of the design shown: its weave is replaced, one step.
            TWeaveDatas weaves;
            QStringList notes;
            // Notes from reading the weave file are shown in the status bar for 10 seconds; they
            // do not stop the open.
            ReadWif(bytes, weaves, &notes);
            if (!notes.isEmpty())
                statusBar()->showMessage(notes.join(u' '), 10000);
            // Id 0 marks the weave as not a library weave.
            weaves.Weave.Id = 0;
            return ApplyEdit([weaves](TFabricDesign &design, QString *) {
                design.Weaves = weaves;
                design.View.Tex.WeaveId = 0;
                design.View.Tex.WeaveIdEx = -1;
                return true;
            });
        }
        TFabricDocument file = ReadFabricDocument(bytes);
        // A fabric file opens in place of the design shown, as a fabric not in the library.
        if (!MaySave(m_active))
            return false;
        // Clearing these ids unties the fabric from any library row. TexId -1 means a later
        // SaveFabric(false) sees no TexId above 0 and asks for a name.
        file.Weave.Weave.Id = 0;
        file.Record.TexId = -1;
        file.Record.ChangeCount = 0;
        file.Record.TechnicId = 0;
        m_active->Document().OpenDocument(file);
        m_yarnEditor->Reset();
        // The title is the file's complete base name: "shirt.v2.fab" shows as "shirt.v2".
        m_active->UpdateTitle(QFileInfo(path).completeBaseName());
        ShowDocument(true);
        return true;
    } catch (const std::exception &e) {
        TPrompts::error(this, LanguageTexts().MessageCaption,
                        Tx(QStringLiteral("无法打开文件:\n%1")).arg(exceptionMessage(e)));
        return false;
    }
}

// Without a connection the document is built with a default query object. QSaveFile writes to a
// temporary file and replaces the target only on commit. A failed open, a short write or a failed
// commit throws, and the throw becomes the error message below.
bool TFrmDeSignMain::SaveFabricFile(const QString &path)
{
    if (!m_active)
        return false;
    try {
        QSqlQuery none;
        TFabricDocument document = App && App->IsConnected()
                                       ? m_active->Design().ToDocument(App->Q)
                                       : m_active->Design().ToDocument(none);
        const QByteArray bytes = WriteFabricDocument(document);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw Exception(QStringLiteral("无法写入文件 %1: %2").arg(path, file.errorString()));
        return true;
    } catch (const std::exception &e) {
        TPrompts::error(this, LanguageTexts().MessageCaption,
                        Tx(QStringLiteral("无法保存文件:\n%1")).arg(exceptionMessage(e)));
        return false;
    }
}

// kind 1 saves the repeat image, 2 the print picture, 3 the print repeat; any other value saves
// the picture shown.
bool TFrmDeSignMain::SavePicture(const QString &path, int kind)
{
    if (!m_active)
        return false;
    QImage picture = kind == 1 ? m_active->FabricView().RepeatImage : m_active->Picture;
    if (kind == 2 || kind == 3) {
        // The cloth as it is printed: real size and scale of the page settings, at 300 dpi.
        QString why;
        picture = kind == 2 ? FabricPrintPicture(m_active->Design(), m_active->PageSettings, 300, &why)
                            : FabricPrintRepeat(m_active->Design(), m_active->PageSettings, 300, &why);
        if (picture.isNull()) {
            TPrompts::error(this, LanguageTexts().MessageCaption, why);
            return false;
        }
        // 300 dpi is stored as dots per metre: 300 / 0.0254 ≈ 11811.02, rounded to 11811.
        picture.setDotsPerMeterX(qRound(300 / 0.0254));
        picture.setDotsPerMeterY(qRound(300 / 0.0254));
    }
    // A null picture or a failed save both give the same message. QImage::save picks the format
    // from the path's suffix.
    if (picture.isNull() || !picture.save(path)) {
        TPrompts::error(this, LanguageTexts().MessageCaption,
                        Tx(QStringLiteral("无法保存图片 %1")).arg(path));
        return false;
    }
    return true;
}

void TFrmDeSignMain::openFabricFileCommand()
{
    // The dialog starts in the application path, or in the default folder when there is no App.
    const QString path = QFileDialog::getOpenFileName(
        this, Tx(QStringLiteral("打开文件")), App ? App->AppPath : QString(),
        Tx(QStringLiteral("花型文件(.fab) (*.fab);;组织文件(.wea) (*.wea)")));
    if (!path.isEmpty())
        OpenFabricFile(path);
}

void TFrmDeSignMain::saveFabricFileCommand()
{
    QString path = QFileDialog::getSaveFileName(this, Tx(QStringLiteral("存为文件")),
                                                App ? App->AppPath : QString(),
                                                Tx(QStringLiteral("花型文件(.fab) (*.fab)")));
    if (path.isEmpty())
        return;
    // ".fab" is added only when missing: "cloth" becomes "cloth.fab", while "cloth.FAB" is kept.
    if (!path.endsWith(QLatin1String(".fab"), Qt::CaseInsensitive))
        path += QStringLiteral(".fab");
    SaveFabricFile(path);
}

void TFrmDeSignMain::savePictureCommand(int kind)
{
    QString selected;
    QString path = QFileDialog::getSaveFileName(
        this, Tx(QStringLiteral("存为图片")), App ? App->AppPath : QString(),
        Tx(QStringLiteral("保存为bmp (*.bmp);;保存为jpeg (*.jpg);;保存为png (*.png)")), &selected);
    if (path.isEmpty())
        return;
    // A suffix is added only when none was typed, chosen from the selected filter. "a.png" saved
    // with the jpeg filter stays a png.
    if (QFileInfo(path).suffix().isEmpty())
        path += selected.contains(QLatin1String("jpg")) ? QStringLiteral(".jpg")
                : selected.contains(QLatin1String("png")) ? QStringLiteral(".png")
                                                           : QStringLiteral(".bmp");
    SavePicture(path, kind);
}
} // namespace qarna
