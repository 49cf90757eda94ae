/*
 * Applies yarn edits to the active design: arrangements, colours, names, densities, weft cover,
 * widths and library yarns. Each edit is a lambda on TFabricDesign run through ApplyEdit. The tool
 * windows that ask for these edits call back with a record and a flag. Some are created once and
 * kept, with callbacks that read FabricView at call time, so they follow whichever design is
 * active; the others are modal and built on each use. The automatic colouring and check windows
 * bind to the design that was active when a run started, and stop once it is no longer shown.
 * refreshYarnsOrder brings every open yarn window back in line with the active design.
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

#include <utility>
namespace qarna {

void TFrmDeSignMain::SetYarnOrder(const TYarnOrderRecord &record, int flag)
{
    // Only a positive flag applies the record. EnsureInstance means there is always a design to
    // edit.
    if (flag <= 0)
        return;
    EnsureInstance();
    // The automatic check variation speaks quietly: its ticks must not stop on a message box.
    const bool quiet = m_autoChecks && m_autoChecks->Running();
    ApplyEdit(
        [record](TFabricDesign &design, QString *) {
            TBasicTex &tex = design.View.Tex;
            // Kind "0" sets the warp and kind "1" the weft, each making the fabric single-layer.
            // Kinds "2" and "3" set the warp or weft of a layered fabric: text 0 is the whole
            // order, 1 the face, 2 the back, 3 and 4 the face and back ratios, 5 the layer kind.
            // Any other kind changes nothing and still counts as an edit.
            const QString kind = record.Kind.trimmed();
            // value(i) gives an empty text for a missing index, and a text that is not a number
            // converts to 0.
            const auto t = [&](int i) { return record.Texts.value(i); };
            const auto number = [&](int i) { return t(i).trimmed().toInt(); };
            if (kind == QLatin1String("0")) {
                tex.WarpOrder = t(0);
                tex.LayerKind = 0;
            } else if (kind == QLatin1String("1")) {
                tex.WeftOrder = t(0);
                tex.LayerKind = 0;
            } else if (kind == QLatin1String("2") || kind == QLatin1String("3")) {
                const bool warp = kind == QLatin1String("2");
                (warp ? tex.WarpOrder : tex.WeftOrder) = t(0);
                (warp ? tex.FaceWarpOrder : tex.FaceWeftOrder) = t(1);
                (warp ? tex.BackWarpOrder : tex.BackWeftOrder) = t(2);
                tex.FaceRatio = number(3);
                tex.BackRatio = number(4);
                tex.LayerKind = number(5);
            }
            return true;
        },
        quiet);
}

void TFrmDeSignMain::SetYarnColor(const TYarnColorRecord &record, int flag)
{
    // Only flag 1 applies; the label passed to ApplyEdit names the yarn.
    if (flag != 1 || !m_active)
        return;
    // Moving a colour's sliders is one step, however many positions they pass.
    ApplyEdit(
        [record](TFabricDesign &design, QString *) {
            design.View.ChangeYarnColor(record.Yarn, record.Color);
            return true;
        },
        false, QStringLiteral("colour %1").arg(record.Yarn));
}

void TFrmDeSignMain::SetYarnName(const TYarnNameRecord &record, int flag)
{
    bool isIndex = false;
    // The yarn must be given as a number: "3" is applied, while "A" or an empty text is ignored.
    const int yarn = record.Yarn.trimmed().toInt(&isIndex);
    if (flag != 1 || !isIndex || !m_active)
        return;
    ApplyEdit([yarn, record](TFabricDesign &design, QString *) {
        design.View.ChangeYarnName(yarn, record.Name);
        return true;
    });
}

void TFrmDeSignMain::SetDensity(const TDensityRecord &record, int flag)
{
    if (flag != 1 || !m_active)
        return;
    ApplyEdit([record](TFabricDesign &design, QString *why) {
        // A warp or weft density below 1 is refused with a message, and the design keeps both
        // densities.
        if (record.Warp < 1 || record.Weft < 1) {
            *why = Tx(QStringLiteral("经纬密度必须大于 0，密度没有改变。"));
            return false;
        }
        design.View.Tex.DensityX = record.Warp;
        design.View.Tex.DensityY = record.Weft;
        return true;
    });
}

QString TFrmDeSignMain::GetWarpOrder() const
{
    // Returns the plain warp text, not the face or back ones; it is empty when no design is
    // active.
    return m_active ? m_active->FabricView().Tex.WarpOrder : QString();
}

QString TFrmDeSignMain::GetWeftOrder() const
{
    return m_active ? m_active->FabricView().Tex.WeftOrder : QString();
}

// The colour adjustment works on the active design's yarns; a click on a swatch opens it on
// that yarn.
void TFrmDeSignMain::ShowColorSet(QObject *sender)
{
    // A sender's "Tag" property chooses the current yarn even when no design is active; without
    // the property CurrentYarn keeps its value.
    const QVariant tag = sender ? sender->property("Tag") : QVariant();
    if (tag.isValid())
        CurrentYarn = tag.toInt();
    if (!m_active)
        return;
    // Created once; each hook reads FabricView when called and falls back to white (0xFFFFFF), not
    // in use, or an empty name when there is none.
    if (!m_colorSet) {
        m_colorSet = new TFrmColorSet(this);
        m_colorSet->YarnColor = [this](int yarn) {
            return FabricView() ? FabricView()->GetYarnColor(yarn) : 0xFFFFFF;
        };
        m_colorSet->YarnInUse = [this](int yarn) { return FabricView() && FabricView()->IsYarnInUse(yarn); };
        m_colorSet->YarnName = [this](int yarn) {
            return FabricView() ? FabricView()->YarnNameAt(yarn) : QString();
        };
        m_colorSet->ColorChanged = [this](const TYarnColorRecord &record, int flag) {
            SetYarnColor(record, flag);
        };
        m_colorSet->NameChanged = [this](const TYarnNameRecord &record, int flag) {
            SetYarnName(record, flag);
        };
        m_colorSet->CurrentYarnChanged = [this](int yarn) { CurrentYarn = yarn; };
    }
    m_colorSet->DialogMode = true;
    m_colorSet->SetCurrentYarn(CurrentYarn);
    m_colorSet->show();
    m_colorSet->LayoutBoxes();
    m_colorSet->raise();
}

void TFrmDeSignMain::showYarnsOrder()
{
    EnsureInstance();
    if (!m_yarnsOrder)
        m_yarnsOrder = new TFrmYarnsOrder(this);
    // Unlike the other windows, this one's Callback and YarnColor are assigned again on every
    // call.
    m_yarnsOrder->Callback = [this](const TYarnOrderRecord &record, int flag) {
        SetYarnOrder(record, flag);
    };
    m_yarnsOrder->YarnColor = [this](int yarn) {
        return FabricView() ? FabricView()->GetYarnColor(yarn) : 0xFFFFFF;
    };
    m_yarnsOrder->show();
    // A forced refresh overwrites both editors with the active design's texts, discarding anything
    // typed before.
    refreshYarnsOrder(true);
    m_yarnsOrder->raise();
}

// The dialogs of the densities, the weft cover and the yarn widths work on the active design;
// with none open their commands are disabled.
void TFrmDeSignMain::showFabricDensity()
{
    if (!m_active)
        return;
    TFrmFabricdensity dialog(this);
    const TBasicTex &tex = m_active->FabricView().Tex;
    dialog.SetDensities(tex.DensityX, tex.DensityY);
    dialog.Callback = [this](const TDensityRecord &record, int flag) { SetDensity(record, flag); };
    dialog.exec();
}

void TFrmDeSignMain::showWeftCover()
{
    if (!m_active)
        return;
    TfrmYarnColorPercent dialog(this);
    dialog.ScrollBar1->setValue(m_active->FabricView().WeftCover);
    // m_active is checked again after exec, as the active design may have changed while the dialog
    // ran.
    if (dialog.exec() != QDialog::Accepted || !m_active)
        return;
    const int cover = dialog.ScrollBar1->value();
    ApplyEdit([cover](TFabricDesign &design, QString *) {
        design.View.WeftCover = cover;
        return true;
    });
}

void TFrmDeSignMain::showYarnWidths()
{
    if (!m_active)
        return;
    TFrmInputYarnWidths dialog(m_active->FabricView(), this);
    if (dialog.exec() != QDialog::Accepted || !m_active)
        return;
    // Only widths above 0 are applied; a 0 keeps that yarn's width. Show2BasicTex then runs once
    // for the whole batch.
    const std::array<int, 15> widths = dialog.Widths();
    ApplyEdit([widths](TFabricDesign &design, QString *) {
        for (int i = 0; i < kYarnCount; ++i)
            if (widths[size_t(i)] > 0)
                design.View.SetYarnWidth(i, widths[size_t(i)]);
        design.View.Show2BasicTex();
        return true;
    });
}

void TFrmDeSignMain::showYarnChoice()
{
    // Without a database connection the command returns silently, since the dialog works on
    // library yarns.
    if (!m_active || !App || !App->IsConnected())
        return;
    TFrmYarnChoise dialog(m_active->FabricView(), this);
    if (dialog.exec() != QDialog::Accepted || !m_active)
        return;
    // The picked library yarns are drawn with their pictures from now on.
    const TTexYarns yarns = dialog.Yarns();
    ApplyEdit([yarns](TFabricDesign &design, QString *) {
        design.View.ChooseYarns(App->Q, yarns);
        return true;
    });
}

void TFrmDeSignMain::showYarnsOrderDouble()
{
    EnsureInstance();
    if (!m_yarnsOrderDouble) {
        m_yarnsOrderDouble = new TFrmYarnsOrderDouble(this);
        // The weave is looked up when asked, so the window sees the active design's weave, or null
        // when none is active.
        m_yarnsOrderDouble->Weave = [this]() -> const TWeaveData * {
            return m_active ? &m_active->Weaves().Weave : nullptr;
        };
    }
    m_yarnsOrderDouble->Callback = [this](const TYarnOrderRecord &record, int flag) {
        if (m_active)
            SetYarnOrder(record, flag);
    };
    // EnsureInstance above makes m_active non-null here.
    m_yarnsOrderDouble->Load(m_active->FabricView().Tex);
    m_yarnsOrderDouble->show();
    m_yarnsOrderDouble->raise();
}

void TFrmDeSignMain::showYarnsOrderPro()
{
    EnsureInstance();
    if (!m_yarnsOrderPro) {
        m_yarnsOrderPro = new TFrmYarnsOrderPro(this);
        m_yarnsOrderPro->YarnColor = [this](int yarn) {
            return FabricView() ? FabricView()->GetYarnColor(yarn) : 0xFFFFFF;
        };
        m_yarnsOrderPro->YarnName = [this](int yarn) {
            // The yarn number is used directly as an index into YarnName.
            return FabricView() ? FabricView()->YarnName[size_t(yarn)] : QString();
        };
        m_yarnsOrderPro->Callback = [this](const TYarnOrderRecord &record, int flag) {
            if (m_active)
                SetYarnOrder(record, flag);
        };
    }
    m_yarnsOrderPro->Load(m_active->FabricView().Tex);
    m_yarnsOrderPro->show();
    m_yarnsOrderPro->raise();
}

// The automatic colouring and check variation windows act on whichever design is active at
// each tick; with none open a tick does nothing.
void TFrmDeSignMain::showAutoColouring()
{
    if (!m_active)
        return;
    if (!m_auto) {
        m_auto = new TFrmAuto(this);
        m_auto->YarnColor = [this](int yarn) {
            return FabricView() ? FabricView()->GetYarnColor(yarn) : 0xFFFFFF;
        };
        m_auto->YarnInUse = [this](int yarn) {
            return FabricView() && FabricView()->IsYarnInUse(yarn);
        };
        // A run remembers the design active at its start; ticks act on that design only.
        m_auto->Started = [this] { m_tickTarget = m_active; };
        m_auto->Callback = [this](const TYarnColorRecord &record, int flag) {
            // The colours of one tick are gathered here and applied together in AfterTick; flags
            // other than 1 are dropped.
            if (flag == 1)
                m_tickColours.push_back(record);
        };
        // The colours of one tick are one step of the design the run started on.
        m_auto->AfterTick = [this] {
            // The buffer is emptied even when the run is stopped, so no colours carry over into a
            // later run.
            const std::vector<TYarnColorRecord> colours = std::exchange(m_tickColours, {});
            if (!tickTargetShown()) {
                stopTickWindows();
                return;
            }
            ApplyEdit(
                [colours](TFabricDesign &design, QString *) {
                    for (const TYarnColorRecord &c : colours)
                        design.View.ChangeYarnColor(c.Yarn, c.Color);
                    return true;
                },
                true);
        };
    }
    m_auto->show();
    m_auto->raise();
}

void TFrmDeSignMain::showAutoChecks()
{
    if (!m_active)
        return;
    if (!m_autoChecks) {
        m_autoChecks = new TFrmAutogezi(this);
        m_autoChecks->Started = [this] { m_tickTarget = m_active; };
        m_autoChecks->Callback = [this](const TYarnOrderRecord &record, int flag) {
            // Each record is applied straight away while the starting design is shown; otherwise
            // both automatic windows are stopped.
            if (tickTargetShown())
                SetYarnOrder(record, flag);
            else
                stopTickWindows();
        };
    }
    m_autoChecks->show();
    m_autoChecks->raise();
}

// The arrangement window always shows the active design: a 确定 must never hand the texts of a
// fabric that is no longer shown to another one.
void TFrmDeSignMain::refreshYarnsOrder(bool force)
{
    // Each open yarn window is refreshed, and disabled while no design is active.
    if (m_colorSet && m_colorSet->isVisible()) {
        m_colorSet->setEnabled(m_active != nullptr);
        if (m_active) {
            m_colorSet->Refresh();
            m_colorSet->LayoutBoxes();
        }
    }
    if (m_yarnsOrderPro && m_yarnsOrderPro->isVisible()) {
        if (m_active)
            m_yarnsOrderPro->Load(m_active->FabricView().Tex);
        m_yarnsOrderPro->setEnabled(m_active != nullptr);
    }
    if (m_yarnsOrderDouble && m_yarnsOrderDouble->isVisible()) {
        if (m_active)
            m_yarnsOrderDouble->Load(m_active->FabricView().Tex);
        m_yarnsOrderDouble->setEnabled(m_active != nullptr);
    }
    if (!m_yarnsOrder || !m_yarnsOrder->isVisible())
        return;
    // An editor is overwritten only when forced or still showing the last text put there; the
    // remembered text is updated either way. Example: shown "A2B2", user types "A3B2", design
    // becomes "A4". The editor keeps "A3B2" and shown becomes "A4", so later refreshes keep the
    // user's text too.
    const auto refresh = [force](QPlainTextEdit *editor, const QString &text, QString &shown) {
        if (force || editor->toPlainText() == shown)
            editor->setPlainText(text);
        shown = text;
    };
    refresh(m_yarnsOrder->EdtJorder, GetWarpOrder(), m_shownWarp);
    refresh(m_yarnsOrder->EdtWorder, GetWeftOrder(), m_shownWeft);
    m_yarnsOrder->RefreshColors();
    m_yarnsOrder->setEnabled(m_active != nullptr);
}
} // namespace qarna
