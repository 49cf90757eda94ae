// The file, library and printing commands of the weave editor.
#include "ui/weaveeditor/frmzzmain.h"

#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/inputfile.h"
#include "core/app/interfacetexts.h"
#include "core/app/writelogs.h"
#include "core/fabric/designdocument.h"
#include "core/fabric/fabricfile.h"
#include "core/weave/draftprint.h"
#include "core/weave/loomdraft.h"
#include "core/weave/weavepreview.h"
#include "core/weave/wiffile.h"
#include "ui/app/printing.h"
#include "ui/app/virtualprinter.h"
#include "ui/weaveeditor/liftingsheet.h"
#include "ui/widgets/inputbox.h"
#include "ui/widgets/prompts.h"
#include "ui/widgets/weaveshow.h"

#include <QFile>
#include <QHash>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <array>

namespace qarna {

namespace {

// Takes over a loaded weave while keeping the cell size the editor shows.
void assignKeepingCells(TWeaveData &target, const TWeaveData &source)
{
    const int width = target.RowWidth;
    const int height = target.RowHeight;
    target = source;
    target.RowWidth = width;
    target.RowHeight = height;
}

// Fabrics other than `exceptFabric` whose record points at weave row `weaveId`.
int fabricsUsingWeave(int weaveId, int exceptFabric)
{
    execBound(App->Q,
              QStringLiteral("select count(*) from textitle where (WeaveId = ? or WeaveIdEx = ?)"
                             " and texid <> ?"),
              {weaveId, weaveId, exceptFabric});
    const int count = App->Q.next() ? App->Q.value(0).toInt() : 0;
    App->Q.finish();
    return count;
}

const QString kAutosaveSection = QStringLiteral("[PRIVATE QARNA AUTOSAVE]");
const char *const kMatrixKeys[] = {"Weave", "WenBan", "ChuanZong", "ChuanKou"};

// The keys of the autosave section, which weave readers skip as an undeclared section.
QHash<QString, QString> autosaveEntries(const QString &text)
{
    QHash<QString, QString> entries;
    const QStringList lines = text.split(u'\n');
    qsizetype i = lines.indexOf(kAutosaveSection);
    if (i < 0)
        return entries;
    for (++i; i < lines.size() && !lines[i].startsWith(u'['); ++i) {
        const qsizetype eq = lines[i].indexOf(u'=');
        if (eq > 0)
            entries.insert(lines[i].left(eq), lines[i].mid(eq + 1));
    }
    return entries;
}

// The grids show cells beyond the used size too: a matrix is kept as its used size and every
// cell up to the farthest one set ("x y width height cells").
QString matrixText(const TWeaveData &m)
{
    int width = m.WeaveX;
    int height = m.WeaveY;
    for (int x = 0; x < m.AllocX(); ++x)
        for (int y = 0; y < m.AllocY(); ++y)
            if (m.Cells[size_t(x)][size_t(y)] != 0) {
                width = std::max(width, x + 1);
                height = std::max(height, y + 1);
            }
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(m.WeaveX)
        .arg(m.WeaveY)
        .arg(width)
        .arg(height)
        .arg(m.TextOf(width, height));
}

bool readMatrixText(const QString &text, TWeaveData &m)
{
    const QStringList parts = text.split(u' ');
    if (parts.size() != 5)
        return false;
    std::array<int, 4> v {};
    const std::array<int, 4> max {TWeaveData::kMaxX, TWeaveData::kMaxY, m.AllocX(), m.AllocY()};
    for (size_t i = 0; i < v.size(); ++i) {
        bool ok = false;
        v[i] = parts[qsizetype(i)].toInt(&ok);
        if (!ok || v[i] < 0 || v[i] > max[i])
            return false;
    }
    m.ReadText(parts[4], v[2], v[3]);
    m.WeaveX = v[0];
    m.WeaveY = v[1];
    return true;
}

} // namespace

bool TFrmZZMain::HasUnsavedOwnWeave() const
{
    return ShowsOwnWeave() && IsWeaveModified();
}

// A weave file as any .wea, followed by what it cannot hold: the library row the weave came
// from and the matrices exactly as the grids show them.
QByteArray TFrmZZMain::AutosaveBytes() const
{
    QString tail = u'\n' + kAutosaveSection + u'\n';
    tail += QStringLiteral("Id=%1\nChangeCount=%2\nYuekuId=%3\n")
                .arg(Weave().Id)
                .arg(Weave().ChangeCount)
                .arg(Weave().YuekuId.simplified());
    const TWeaveData *matrices[] = {&Weave(), &WenBan(), &ChuanZong(), &ChuanKou()};
    for (int i = 0; i < 4; ++i)
        tail += QLatin1String(kMatrixKeys[i]) + u'=' + matrixText(*matrices[i]) + u'\n';
    return WriteWif(shownDraft()) + tail.toUtf8();
}

TWeaveDatas TFrmZZMain::ReadAutosave(const QString &path)
{
    const QByteArray bytes
        = ReadInputFile(path, 4 * 1024 * 1024, Tx(QStringLiteral("组织文件")));
    TWeaveDatas weaves;
    ReadWif(bytes, weaves);
    const QHash<QString, QString> entries = autosaveEntries(QString::fromUtf8(bytes));
    TWeaveDatas exact = weaves;
    TWeaveData *matrices[] = {&exact.Weave, &exact.WenBan, &exact.ChuanZong, &exact.ChuanKou};
    // Without its section (or with a damaged one) the weave is what the weave file holds.
    for (int i = 0; i < 4; ++i)
        if (!readMatrixText(entries.value(QLatin1String(kMatrixKeys[i])), *matrices[i]))
            return weaves;
    exact.Weave.Id = entries.value(QStringLiteral("Id")).toInt();
    exact.Weave.ChangeCount = entries.value(QStringLiteral("ChangeCount")).toInt();
    exact.Weave.YuekuId = entries.value(QStringLiteral("YuekuId"));
    return exact;
}

bool TFrmZZMain::ShowRecoveredWeave(const TWeaveDatas &weaves)
{
    TEditBatch batch(*this);
    assignKeepingCells(Weave(), weaves.Weave);
    assignKeepingCells(ChuanZong(), weaves.ChuanZong);
    assignKeepingCells(WenBan(), weaves.WenBan);
    assignKeepingCells(ChuanKou(), weaves.ChuanKou);
    for (TWeaveShow *grid : {WeaveGrid, ChuanZongGrid, WenBanGrid, ChuanKouGrid})
        grid->StopMarquee();
    Relayout();
    m_pending = true;
    batch.Finish();
    if (Weave().Cells != weaves.Weave.Cells || WenBan().Cells != weaves.WenBan.Cells
        || ChuanZong().Cells != weaves.ChuanZong.Cells)
        return false;
    // Recovered work is unsaved work, in the weave and in the design that holds it.
    m_savedWeaves[m_document] = QString();
    if (m_document) {
        m_document->MarkUnsaved();
        if (DocumentChanged)
            DocumentChanged();
    }
    UpdateCaption();
    return true;
}

// A library weave that other fabrics use, or the basic weave every new design starts from, is
// only overwritten when the user says so; saving it under a new name is the safe default.
TFrmZZMain::TOverwrite TFrmZZMain::AskOverwrite()
{
    const TWeaveData &weave = Weave();
    if (!App || !App->IsConnected() || weave.Id <= 0)
        return TOverwrite::Overwrite;
    const int users = fabricsUsingWeave(weave.Id, CurrentFabricId ? CurrentFabricId() : -1);
    const bool basic = weave.Id == App->BaseWeaveId;
    if (users == 0 && !basic)
        return TOverwrite::Overwrite;
    const QString name = weave.WeaveCaption.trimmed();
    const QString text = users > 0
        ? Tx(QStringLiteral("组织「%1」被 %2 个面料使用，是否覆盖？")).arg(name).arg(users)
        : Tx(QStringLiteral("组织「%1」是新建设计的基础组织，是否覆盖？")).arg(name);
    const int answer = TPrompts::choice(
        this, windowTitle(), text,
        {QStringLiteral("覆盖"), QStringLiteral("另存为"), QStringLiteral("取消")}, 1);
    return answer == 0 ? TOverwrite::Overwrite
        : answer == 1  ? TOverwrite::SaveAs
                       : TOverwrite::Cancel;
}

bool TFrmZZMain::SaveWeave(bool asNew)
{
    if (!asNew && Weave().Id > 0) {
        switch (AskOverwrite()) {
        case TOverwrite::Overwrite:
            return SaveWeaveAs(Weave().WeaveCaption);
        case TOverwrite::Cancel:
            return false;
        case TOverwrite::SaveAs:
            break;
        }
    }
    const QString current = Weave().WeaveCaption.trimmed();
    const std::optional<QString> name
        = TInputBox::ask(this, QStringLiteral("另存为"), QStringLiteral("请输入组织名称:"),
                         current.isEmpty() ? QStringLiteral("新建组织") : current);
    if (!name)
        return false;
    if (name->trimmed().isEmpty()) {
        TPrompts::warning(this, windowTitle(), QStringLiteral("组织名称不能为空！"));
        return false;
    }
    Weave().Id = 0;
    return SaveWeaveAs(name->trimmed());
}

bool TFrmZZMain::SaveWeaveAs(const QString &name)
{
    return storeWeave(name, TSaveMode::Checked);
}

bool TFrmZZMain::storeWeave(const QString &name, TSaveMode mode)
{
    if (!App || !App->IsConnected()) {
        TPrompts::warning(this, windowTitle(), QStringLiteral("没有连接数据库，无法保存组织。"));
        return false;
    }
    TWeaveData &weave = Weave();
    const QString previousCaption = weave.WeaveCaption;
    try {
        weave.WeaveCaption = name;
        if (weave.YuekuId.trimmed().isEmpty()) {
            if (App->KuSetIds.isEmpty())
                App->LoadKuSet();
            weave.YuekuId = App->KuSetIds.value(0);
        }
        // Saving over a row replaces its preview instead of leaving the old picture behind.
        QString oldPreview;
        if (weave.Id > 0) {
            execBound(App->Q, QStringLiteral("select ShowFilePath from Weaves where id = ?"),
                      {weave.Id});
            oldPreview = App->Q.next() ? App->Q.value(0).toString() : QString();
            App->Q.finish();
        }
        const QString preview = SaveWeavePreview(App->AppPath, weave);
        SaveLoomDraft(App->Q, weave, ChuanKou(), ChuanZong(), WenBan(), weave.Id <= 0, preview,
                      mode);
        if (oldPreview != preview)
            RemoveWeavePreview(App->AppPath, oldPreview);
    } catch (const TChangedElsewhere &e) {
        // Someone saved this weave since it was opened here: never overwrite that silently.
        weave.WeaveCaption = previousCaption;
        switch (TPrompts::changedElsewhere(
            this, windowTitle(),
            e.message() + u'\n'
                + Tx(QStringLiteral("覆盖：用这里的组织替换它；另存为：存为新的组织；取消：不保存。")))) {
        case TPrompts::ChangedElsewhere::Overwrite:
            return storeWeave(name, TSaveMode::Overwrite);
        case TPrompts::ChangedElsewhere::SaveAs:
            return SaveWeave(true);
        case TPrompts::ChangedElsewhere::Cancel:
            return false;
        }
        return false;
    } catch (const std::exception &e) {
        weave.WeaveCaption = previousCaption;
        TWriteLogs::LogError(QStringLiteral("TFrmZZMain"), QStringLiteral("FrmZZMainU"), e,
                             QString(), QStringLiteral("SaveWeave"));
        TPrompts::warning(this, windowTitle(),
                          QStringLiteral("保存记录出错:") + exceptionMessage(e));
        return false;
    }
    // The row id and name the weave took are no edit of the design.
    if (m_document)
        m_document->UpdateCurrentStep();
    markWeaveSaved();
    StatusPanels[3]->setText(Tx(QStringLiteral("已保存组织：%1")).arg(name));
    return true;
}

bool TFrmZZMain::OpenWeaveFile(const QString &path)
{
    TWeaveDatas loaded;
    QStringList notes;
    try {
        if (path.endsWith(QStringLiteral(".fab"), Qt::CaseInsensitive)) {
            loaded = LoadFabricDocument(path).Weave;
        } else {
            LoadWifFile(path, loaded, &notes);
        }
    } catch (const std::exception &e) {
        TPrompts::warning(this, windowTitle(),
                          QStringLiteral("无法读取组织文件：") + exceptionMessage(e));
        return false;
    }
    if (!MaySaveWeave())
        return false;
    TEditBatch batch(*this);
    assignKeepingCells(Weave(), loaded.Weave);
    assignKeepingCells(ChuanZong(), loaded.ChuanZong);
    assignKeepingCells(WenBan(), loaded.WenBan);
    assignKeepingCells(ChuanKou(), loaded.ChuanKou);
    // A weave from a file is not a library row until it is saved there.
    Weave().Id = 0;
    if (Weave().WeaveCaption.trimmed().isEmpty())
        Weave().WeaveCaption = QFileInfo(path).completeBaseName();
    for (TWeaveShow *grid : {WeaveGrid, ChuanZongGrid, WenBanGrid, ChuanKouGrid})
        grid->StopMarquee();
    Relayout();
    m_pending = true;
    batch.Finish();
    markWeaveSaved();
    if (!notes.isEmpty())
        StatusPanels[3]->setText(notes.join(u' '));
    return true;
}

bool TFrmZZMain::SaveWeaveFile(const QString &path)
{
    TWeaveDatas weaves;
    weaves.Weave = Weave();
    weaves.ChuanZong = ChuanZong();
    weaves.WenBan = WenBan();
    weaves.ChuanKou = ChuanKou();
    try {
        SaveWifFile(path, weaves);
    } catch (const std::exception &e) {
        TPrompts::warning(this, windowTitle(),
                          QStringLiteral("无法保存组织文件：") + exceptionMessage(e));
        return false;
    }
    return true;
}

// A lifting plan from a sheet replaces the lifting plan and the weave's picks; the drafting
// stays, so the weave is made anew from both. Ends drafted on shafts the sheet lacks are only
// cut from the drafting when the user says so.
bool TFrmZZMain::ReadLiftingFile(const QString &path)
{
    TWeaveData plan;
    try {
        plan = LiftingPlanFromSheet(ReadLiftingSheet(path), kShafts, TWeaveData::kMaxY);
    } catch (const std::exception &e) {
        TPrompts::warning(this, windowTitle(),
                          Tx(QStringLiteral("读取Excel纹板出错：")) + exceptionMessage(e));
        return false;
    }
    const int used = UsedShafts(ChuanZong());
    if (plan.WeaveX < used
        && !TPrompts::question(
            this, windowTitle(),
            Tx(QStringLiteral("纹板只有 %1 页综，穿综图用到第 %2 页综。读入后第 %3 到 %2 页综上的"
                              "穿综将被删去，是否继续？"))
                .arg(plan.WeaveX)
                .arg(used)
                .arg(plan.WeaveX + 1)))
        return false;
    TEditBatch batch(*this);
    ApplyLiftingPlan(plan, Weave(), ChuanZong(), WenBan());
    Relayout();
    for (TWeaveShow *grid : {WeaveGrid, ChuanZongGrid, WenBanGrid}) {
        grid->StopMarquee();
        grid->Repaint();
        grid->PushSnapshot();
    }
    return true;
}

// The weave, drafting, lifting and reed plans as shown, for the draft on paper.
TWeaveDatas TFrmZZMain::shownDraft() const
{
    TWeaveDatas shown;
    shown.Weave = Weave();
    shown.ChuanZong = ChuanZong();
    shown.WenBan = WenBan();
    shown.ChuanKou = ChuanKou();
    return shown;
}

// The loom draft as a technician reads it: the used area of the diagrams in readable cells,
// numbered, over as many pages as it takes.
void TFrmZZMain::PrintDiagrams(QPrinter &printer)
{
    PaintDraftPages(this, printer, shownDraft(), Weave().WeaveCaption);
}

void TFrmZZMain::openFileCommand()
{
    const QString path = QFileDialog::getOpenFileName(
        this, Tx(QStringLiteral("打开文件")), App ? App->DocPath : QString(),
        Tx(QStringLiteral("组织文件(.wea) (*.wea *.wif);;花型文件(.fab) (*.fab);;全部类型 (*.*)")));
    if (!path.isEmpty())
        OpenWeaveFile(path);
}

void TFrmZZMain::saveFileCommand()
{
    QString path = QFileDialog::getSaveFileName(this, Tx(QStringLiteral("存为文件")),
                                                App ? App->DocPath : QString(),
                                                Tx(QStringLiteral("组织文件(.wea) (*.wea)")));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".wea");
    SaveWeaveFile(path);
}

void TFrmZZMain::readExcelCommand()
{
    const QString path = QFileDialog::getOpenFileName(this, Tx(QStringLiteral("读取Excel纹板")),
                                                      App ? App->DocPath : QString(),
                                                      QStringLiteral("excel (*.xls);;csv (*.csv)"));
    if (!path.isEmpty())
        ReadLiftingFile(path);
}

void TFrmZZMain::printCommand()
{
    PrintDraft(this, shownDraft(), Weave().WeaveCaption);
}

void TFrmZZMain::pageSetupCommand()
{
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        TPrompts::warning(this, windowTitle(), QStringLiteral("请首先安装打印机"));
        return;
    }
    QPageSetupDialog dialog(&VirtualPrinter().Printer(), this);
    dialog.exec();
}

} // namespace qarna
