/*
 * Draws the active design's picture in its several views: flat face or back, true size, realistic,
 * with image effects, and zoomed. It also sets the rulers for each picture and keeps the status
 * bar's thread counts current. GetFabricImg and ShowTrueSize render through the design's
 * FabricView. ShowRealistic renders through TRealisticFabric. redrawIfStale redraws a stale
 * picture from its PictureKind. When nothing can be drawn, recountThreads and explainEmptyPicture
 * recount the threads from the arrangement texts, so the status bar never keeps counts from an
 * earlier picture.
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
#include "core/fabric/ruler.h"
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

// Works only in the fabric design workbench. The render size is at least the screen size
// (1920×1080 when there is no screen) and never smaller than the current picture.
void TFrmDeSignMain::GetFabricImg(int face)
{
    if (!m_active || CurrentWorkbench() != wbFabricDesign)
        return;
    try {
        QSize screen(1920, 1080);
        if (const QScreen *s = this->screen())
            screen = s->size();
        const QSize size(std::max(m_active->Picture.width(), screen.width()),
                         std::max(m_active->Picture.height(), screen.height()));
        TScChangeFabricShow &view = m_active->FabricView();
        view.SingleRepeat = m_chkSingle->isChecked();
        // The side asked for: a layered fabric draws its back layer as seen from its own side
        // and leaves the view's side flag at the face.
        const bool back = face == 1 || (face != 0 && view.BackSide);
        QImage picture;
        // When nothing is rendered, the old picture stays on screen and the user is told why.
        if (view.GetFabricImg(picture, size, face)) {
            m_active->RulerX = FlatPictureAxisX(view, back ? 1 : 0);
            m_active->RulerY = FlatPictureAxisY(view, back ? 1 : 0);
            m_active->ShowPicture(picture, back ? pkBack : pkFace);
        }
        else
            explainEmptyPicture(view.Tex);
        // Both scroll bars return to the top left after every attempt, successful or not.
        m_active->ScrollBox1()->horizontalScrollBar()->setValue(0);
        m_active->ScrollBox1()->verticalScrollBar()->setValue(0);
        RefreshStatusbar();
        SetViewYarnColor();
        NotifyInstance(QString());
    } catch (const std::exception &e) {
        TWriteLogs::LogError(QStringLiteral("TFrmDeSignMain"), QStringLiteral("TFrmDeSignMain"), e,
                             QString(), QStringLiteral("GetFabricImg"));
        recountThreads();
        RefreshStatusbar();
        reportError(Tx(QStringLiteral("无法模拟织物: %1")).arg(exceptionMessage(e)));
    }
}

namespace {

// Threads of one arrangement as the renderer would expand it, 0 when it cannot be drawn.
int threadCount(const QString &text)
{
    // Blank text counts 0 threads without running the calculator.
    if (text.trimmed().isEmpty())
        return 0;
    try {
        TFabricCalculator calculator;
        // Errors are checked through HadError instead of shown, so counting never opens a message.
        calculator.ShowErrors = false;
        calculator.SetExpression(text);
        const QString letters = calculator.Expand().toUpper();
        if (calculator.HadError)
            return 0;
        // Every expanded letter must lie in A–O after upper-casing; any other character, such as a
        // digit or "P", makes the whole count 0.
        for (QChar c : letters)
            if (c < u'A' || c > u'O')
                return 0;
        // The count is the length of the expansion: an expansion of four letters counts 4.
        return int(letters.size());
    } catch (const std::exception &) {
        return 0;
    }
}

} // namespace

// The thread counts of the active record's arrangements as they stand, drawn or not.
void TFrmDeSignMain::recountThreads()
{
    if (!m_active)
        return;
    TBasicTex &record = m_active->FabricView().Tex;
    // LayerKind 1 or 2 counts the face arrangements; every other kind counts the plain warp and
    // weft orders.
    const bool layered = record.LayerKind == 1 || record.LayerKind == 2;
    record.WarpCount = threadCount(layered ? record.FaceWarpOrder : record.WarpOrder);
    record.WeftCount = threadCount(layered ? record.FaceWeftOrder : record.WeftOrder);
}

// Nothing could be drawn from the record: the thread counts follow its arrangements, and the
// user learns which one is missing.
void TFrmDeSignMain::explainEmptyPicture(const TBasicTex &tex)
{
    // The counts are refreshed first, then the first matching case is reported: both texts empty,
    // warp empty, weft empty, or else an arrangement that does not expand.
    recountThreads();
    const bool layered = tex.LayerKind == 1 || tex.LayerKind == 2;
    const QString warp = layered ? tex.FaceWarpOrder : tex.WarpOrder;
    const QString weft = layered ? tex.FaceWeftOrder : tex.WeftOrder;
    if (warp.trimmed().isEmpty() && weft.trimmed().isEmpty())
        reportError(Tx(QStringLiteral("经纱和纬纱排列都是空的，无法模拟织物：请在纱线排列中输入。")));
    else if (warp.trimmed().isEmpty())
        reportError(Tx(QStringLiteral("经纱排列是空的，无法模拟织物：请在纱线排列中输入经纱排列。")));
    else if (weft.trimmed().isEmpty())
        reportError(Tx(QStringLiteral("纬纱排列是空的，无法模拟织物：请在纱线排列中输入纬纱排列。")));
    else
        reportError(Tx(QStringLiteral("纱线排列有错，织物没有重新模拟。")));
}

void TFrmDeSignMain::ShowTrueSize(int face)
{
    // The target size is the viewport scaled by density over screen pixels per inch. Example:
    // width 1000, DensityX 100 and 96 ppi give about 1041, unless the current picture is wider.
    // max(1, …) keeps a zero ppi from dividing by zero.
    EnsureInstance();
    TScChangeFabricShow &view = m_active->FabricView();
    const QSize client = m_mdiArea->viewport()->size();
    const TGlobalSettings &g = Globals();
    const QSize size(
        std::max(m_active->Picture.width(),
                 int(client.width() * view.Tex.DensityX / std::max(1, g.PixelsPerInchX))),
        std::max(m_active->Picture.height(),
                 int(client.height() * view.Tex.DensityY / std::max(1, g.PixelsPerInchY))));
    QImage picture;
    view.SingleRepeat = m_chkSingle->isChecked();
    view.GetTrueSizeFabricImg(picture, size, face);
    // A null picture leaves the old display and rulers as they were, but Notify still runs with
    // "truesize".
    if (!picture.isNull()) {
        // The repeat as drawn, scaled to its size on the screen.
        const int side = face == 1 ? 1 : 0;
        m_active->RulerX = FlatPictureAxisX(view, side);
        m_active->RulerY = FlatPictureAxisY(view, side);
        // The magnification is the drawn repeat's true width over the repeat image's width: 600 px
        // over 200 px gives 3.
        m_active->RulerX.Magnify = double(view.TrueWidthPx) / std::max(1, view.RepeatImage.width());
        m_active->RulerY.Magnify = double(view.TrueHeightPx) / std::max(1, view.RepeatImage.height());
        m_active->ShowPicture(picture, pkTrueSize);
    }
    NotifyInstance(QStringLiteral("truesize"));
}

void TFrmDeSignMain::ShowRealistic(int side)
{
    EnsureInstance();
    TFrmAFabric *instance = m_active;
    // The stored options are copied so that the side and scale set here do not change m_realistic.
    // 120 px per cm times the zoom means zoom 2 draws 240 px per cm.
    TRealisticOptions options = m_realistic;
    options.Side = side;
    options.PixelsPerCm = 120.0 * m_realisticZoom;
    // The yarn counts of the fabric's order data give the threads their widths.
    const TBasicTex &tex = instance->FabricView().Tex;
    if (App && App->IsConnected() && tex.TechnicId > 0) {
        TTechnicRecord order;
        if (order.Load(App->Q, tex.TechnicId))
            TakeYarnCounts(options, order);
    }
    // The render covers at least the viewport, grown to the current picture's size when there is
    // one.
    QSize size = m_mdiArea->viewport()->size();
    if (!instance->Picture.isNull())
        size = size.expandedTo(instance->Picture.size());
    QString why;
    const QImage picture = TRealisticFabric::Render(instance->Design(), options, size, &why);
    // On failure m_realisticSide keeps its old value; it is set only after a successful render.
    if (picture.isNull()) {
        reportError(Tx(QStringLiteral("无法画出真实感效果: %1")).arg(why));
        return;
    }
    m_realisticSide = side;
    // The realistic picture has even spacing, so both rulers use the same pixels per cm.
    instance->RulerX = TClothAxis::Even(options.PixelsPerCm);
    instance->RulerY = TClothAxis::Even(options.PixelsPerCm);
    instance->ShowPicture(picture, pkRealistic);
    statusBar()->showMessage(Tx(QStringLiteral("真实感效果%1  放大 ×%2（放大按钮：再放大一倍）"))
                                 .arg(side == 1 ? Tx(QStringLiteral("（反面）")) : QString())
                                 .arg(m_realisticZoom),
                             10000);
    NotifyInstance(QStringLiteral("realistic"));
}

void TFrmDeSignMain::SetViewYarnColor()
{
    if (!m_active)
        return;
    // The arrangement window's swatches are refreshed only while it is visible. A failure in the
    // design's own colour update is logged and rethrown.
    if (m_yarnsOrderPro && m_yarnsOrderPro->isVisible())
        m_yarnsOrderPro->RefreshColors();
    try {
        m_active->SetViewYarnColor();
    } catch (const std::exception &e) {
        TWriteLogs::LogError(QStringLiteral("TFrmDeSignMain"), QStringLiteral("TFrmDeSignMain"), e,
                             QString(), QStringLiteral("SetViewYarnColor"));
        throw;
    }
}

void TFrmDeSignMain::RefreshStatusbar()
{
    const TScChangeFabricShow *view = FabricView();
    // Panels 1 and 2 show the warp and weft counts; both show 0 when no view exists.
    m_statusPanels[1]->setText(Tx(QStringLiteral("经纱排列根数：%1")).arg(view ? view->Tex.WarpCount : 0));
    m_statusPanels[2]->setText(Tx(QStringLiteral("纬纱排列根数：%1")).arg(view ? view->Tex.WeftCount : 0));
}

void TFrmDeSignMain::NotifyInstance(const QString &text)
{
    if (m_active)
        m_active->Notify(text);
}

void TFrmDeSignMain::redrawIfStale()
{
    // Redraws only when there is a picture, that picture is stale, and the fabric design workbench
    // is current.
    if (!m_active || m_active->Picture.isNull() || !m_active->PictureIsStale()
        || CurrentWorkbench() != wbFabricDesign)
        return;
    // True size is redrawn on the face side; pkBack is redrawn as the back, and every other kind,
    // realistic and zoomed included, as the flat face.
    if (m_active->PictureKind == pkTrueSize)
        ShowTrueSize(0);
    else
        GetFabricImg(m_active->PictureKind == pkBack ? 1 : 0);
}

void TFrmDeSignMain::ApplyEffect(int mode)
{
    if (!m_active || m_active->Picture.isNull())
        return;
    // The effect is applied to a copy. The picture keeps its kind, and PictureEffected records
    // that it no longer matches a plain render.
    QImage picture = m_active->Picture;
    TImageLab::GetImageEfact(picture, mode);
    m_active->ShowPicture(picture, m_active->PictureKind);
    m_active->PictureEffected = true;
}

void TFrmDeSignMain::ZoomQuarter()
{
    if (!m_active || m_active->Picture.isNull())
        return;
    const QImage &picture = m_active->Picture;
    // The top-left quarter (half the width, half the height) is scaled back to the full size. For
    // an 800×600 picture that is 400×300, and both rulers' magnification is doubled. max(1, …)
    // keeps a 1-pixel-wide picture from giving an empty crop.
    const QImage quarter
        = picture.copy(0, 0, std::max(1, picture.width() / 2), std::max(1, picture.height() / 2));
    m_active->RulerX.Magnify *= double(picture.width()) / quarter.width();
    m_active->RulerY.Magnify *= double(picture.height()) / quarter.height();
    m_active->ShowPicture(quarter.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                              .convertToFormat(QImage::Format_RGB888),
                          pkZoomed);
}
} // namespace qarna
