/*
 * Holds one fabric design on screen: its document, the picture drawn from it, rulers along the top
 * and left, a row of fifteen yarn swatches, and two overlays on the picture. FormCreate loads the
 * base weave when a database is connected, sets the view's default density and arrangements, and
 * resets the document's history. The main window hands pictures in through ShowPicture and drives
 * the span marker through ShowSpan. It also sets the callbacks that the event filter calls with
 * picture coordinates for clicks and mouse moves. initBiaoji redraws the rulers and swatch colours
 * whenever the window is shown, resized or notified.
 */
#include "ui/design/frmafabric.h"

#include "core/app/app.h"
#include "core/app/colorref.h"
#include "core/app/globals.h"
#include "core/app/interfacetexts.h"
#include "core/app/writelogs.h"
#include "core/fabric/ruler.h"
#include "core/weave/loomdraft.h"
#include "ui/app/uiobj.h"
#include "ui/widgets/obzoom.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace qarna {

namespace {
// Height of the top ruler and width of the left one. The horizontal ruler also uses this as its
// margin, so its scale begins past the left ruler's column.
constexpr int kRulerSize = 30;
// Side of each swatch square; the group box is exactly fifteen of them wide.
constexpr int kSwatchSize = 18;
} // namespace

// Drawn over the picture, never into it: a saved or printed picture has no marker.
class TSpanMarker : public QWidget
{
public:
    // Mouse events pass through to Image1 beneath, so the picture's filter still receives moves
    // and clicks made over the marker.
    explicit TSpanMarker(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("SpanMarker"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Codes 1, 3 and 5 draw along the top for warp, any other non-zero code draws along the left
    // edge for weft, and 0 draws nothing.
    int Code = 0;
    bool Open = false;
    QPoint Start;
    QPoint At;
    QColor Background;
    const QImage *Picture = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (Code == 0)
            return;
        QPainter painter(this);
        const bool warp = Code == 1 || Code == 3 || Code == 5;
        // The 5-pixel strip is painted in the workspace grey over the picture's edge, 1024 pixels
        // long whatever the widget's size.
        painter.fillRect(warp ? QRect(0, 0, 1024, 5) : QRect(0, 0, 5, 1024), Background);
        if (!Open || !Picture)
            return;
        // The marker runs from the first click to the mouse on one axis and covers pixels 1 to 3
        // on the other. normalized() lets the mouse lie left of or above the start.
        const QRect marker = warp ? QRect(QPoint(Start.x(), 1), QPoint(At.x(), 3)).normalized()
                                  : QRect(QPoint(1, Start.y()), QPoint(3, At.y())).normalized();
        // A dashed outline, each dot in the inverse of the picture's colour at that place.
        QList<QPoint> outline;
        // The top and bottom rows take the corners, and the side loop skips them, so no point is
        // listed twice.
        for (int x = marker.left(); x <= marker.right(); ++x)
            outline << QPoint(x, marker.top()) << QPoint(x, marker.bottom());
        for (int y = marker.top() + 1; y < marker.bottom(); ++y)
            outline << QPoint(marker.left(), y) << QPoint(marker.right(), y);
        for (const QPoint &p : std::as_const(outline)) {
            // Points are grouped in runs of three along x+y, and every other run is skipped to
            // make the dashes: sums 0 to 2 draw, 3 to 5 skip, 6 to 8 draw. Points off the picture
            // are skipped, so pixel() is never read out of range.
            if ((p.x() + p.y()) / 3 % 2 != 0 || !Picture->rect().contains(p))
                continue;
            const QRgb under = Picture->pixel(p);
            // Each dot is the RGB inverse of the pixel below it; a pixel of (200, 30, 100) gives a
            // dot of (55, 225, 155), so the outline shows on any colour.
            painter.setPen(QColor(255 - qRed(under), 255 - qGreen(under), 255 - qBlue(under)));
            painter.drawPoint(p);
        }
    }
};

// m_image1 has no parent here because m_scrollBox1 takes it over in FormCreate. The marker and
// magnifier are its children, so they scroll with the picture.
TFrmAFabric::TFrmAFabric(QWidget *parent)
    : QWidget(parent), m_document(App ? App->RedoTimes : 10), m_image1(new QLabel), m_image2(new QLabel(this)), m_image3(new QLabel(this)),
      m_scrollBox1(new QScrollArea(this)), m_groupBox1(new QGroupBox(this)),
      m_spanMarker(new TSpanMarker(m_image1)), m_sumZoom(new TOBZoom(m_image1))
{
    setObjectName(QStringLiteral("FrmAFabric"));
    setWindowTitle(Tx(QStringLiteral("设计实例")));
    setAttribute(Qt::WA_DeleteOnClose);
    FormCreate();
}

TFrmAFabric::~TFrmAFabric()
{
    // Emitted in the destructor body, before any member is destroyed, so receivers still find the
    // document intact.
    emit closing(this);
}

void TFrmAFabric::FormCreate()
{
    TScChangeFabricShow &view = m_document.View();
    // Without App or a connection, view.Query and the weaves are not set here and keep whatever
    // the document starts with.
    if (App && App->IsConnected()) {
        view.Query = &App->Q;
        LoadLoomDraft(App->BaseWeaveId, App->Q, m_document.Weaves().Weave, m_document.Weaves().ChuanKou,
                      m_document.Weaves().ChuanZong, m_document.Weaves().WenBan);
    }
    // A weave that counts as not taken from the library; the record names the row it came from,
    // so that a save does not store that weave a second time.
    m_document.Weaves().Weave.Id = 0;
    // WeaveId records the row the weave was loaded from, and is set only when it was loaded.
    if (App && App->IsConnected())
        view.Tex.WeaveId = App->BaseWeaveId;
    view.Weave = &m_document.Weaves().Weave;
    view.Tex.DensityX = 270;
    view.Tex.DensityY = 270;
    // A new design starts as a small check in the default yarn colours, so that the picture
    // shows at once what the arrangements and swatches do.
    view.Tex.WarpOrder = QString::fromLatin1(kDefaultArrangement);
    view.Tex.WeftOrder = QString::fromLatin1(kDefaultArrangement);
    // The new design is where its history starts.
    m_document.ResetHistory();
    // Page margins and size come from App's print settings converted to float; without App,
    // PageSettings keeps its defaults.
    if (App) {
        PageSettings.Left = float(App->PrintLeft);
        PageSettings.Top = float(App->PrintTop);
        PageSettings.Width = float(App->PrintWidth);
        PageSettings.Height = float(App->PrintHeight);
    }

    setAutoFillBackground(true);
    QPalette workspace = palette();
    // Mid-grey workspace behind the picture; the span marker's strip reuses this colour, so it
    // blends into the background.
    workspace.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(workspace);

    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_image1->setMouseTracking(true);
    m_image1->installEventFilter(this);
    m_spanMarker->Background = workspace.color(QPalette::Window);
    // The marker and the magnifier read the Picture member itself, so both follow every later
    // ShowPicture.
    m_spanMarker->Picture = &Picture;
    m_spanMarker->hide();
    m_sumZoom->SetActive(false);
    m_sumZoom->ZoomLevel = 25;
    m_sumZoom->Surface = m_image1;
    m_sumZoom->Source = [this] { return Picture; };
    m_sumZoom->hide();
    m_scrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    m_scrollBox1->setWidget(m_image1);
    // Not resizable: Image1 keeps the picture's own size, and the scroll area scrolls it instead
    // of stretching it.
    m_scrollBox1->setWidgetResizable(false);
    m_scrollBox1->setFrameShape(QFrame::NoFrame);
    m_image2->setObjectName(QStringLiteral("Image2"));
    m_image2->setFixedHeight(kRulerSize);
    // The rulers are drawn to the length they are given; their pictures must never ask the
    // layout for more, or the window would grow with every redraw.
    m_image2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_image2->setMinimumWidth(1);
    // With Ignored policies the layout alone decides the ruler lengths, which initBiaoji then
    // reads back from width() and height().
    m_image3->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    m_image3->setMinimumHeight(1);
    m_image3->setObjectName(QStringLiteral("Image3"));
    m_image3->setFixedWidth(kRulerSize);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The top ruler spans both columns, the left ruler sits below its left end, and the picture
    // fills the rest.
    layout->addWidget(m_image2, 0, 0, 1, 2);
    layout->addWidget(m_image3, 1, 0);
    layout->addWidget(m_scrollBox1, 1, 1);

    m_groupBox1->setObjectName(QStringLiteral("GroupBox1"));
    m_groupBox1->setFlat(true);
    m_groupBox1->setFixedSize(kSwatchSize * 15, kSwatchSize);
    m_groupBox1->setStyleSheet(QStringLiteral("QGroupBox { border: 0; margin: 0; padding: 0; }"));
    // Fifteen swatches lettered A to O, each tagged with its index 0 to 14. The Tag property is
    // how the event filter tells a swatch click apart from a picture click.
    for (int i = 0; i < 15; ++i) {
        auto *swatch = new QLabel(QString(QChar(u'A' + i)), m_groupBox1);
        swatch->setObjectName(QStringLiteral("Swatch%1").arg(QChar(u'A' + i)));
        swatch->setProperty("Tag", i);
        swatch->setAlignment(Qt::AlignCenter);
        swatch->setAutoFillBackground(true);
        swatch->setGeometry(kSwatchSize * i, 0, kSwatchSize, kSwatchSize);
        swatch->setCursor(Qt::PointingHandCursor);
        swatch->setToolTip(Tx(QStringLiteral("纱线 %1：点击调节颜色")).arg(QChar(u'A' + i)));
        swatch->installEventFilter(this);
        m_swatches[size_t(i)] = swatch;
    }
    // Raised so the swatch row stays above the scroll area it is moved over in initBiaoji.
    m_groupBox1->raise();
}

void TFrmAFabric::ShowPicture(const QImage &picture, TPictureKind kind)
{
    Picture = picture;
    PictureKind = kind;
    PictureEffected = false;
    // Records the revision the picture came from, which PictureIsStale compares against; setting a
    // picture also clears PictureEffected.
    DrawnRevision = m_document.Revision();
    m_image1->setPixmap(QPixmap::fromImage(picture));
    m_image1->resize(picture.size());
    // Resized with the picture so the marker's strip and outline cover the same area.
    m_spanMarker->resize(picture.size());
    m_sumZoom->update();
}

void TFrmAFabric::ShowSpan(int code, bool open, QPoint start, QPoint at)
{
    m_spanMarker->Code = code;
    m_spanMarker->Open = open;
    m_spanMarker->Start = start;
    m_spanMarker->At = at;
    m_spanMarker->resize(m_image1->size());
    m_spanMarker->setVisible(code != 0);
    m_spanMarker->update();
    // The magnifier is raised after the marker so it stays on top of it.
    m_sumZoom->raise();
}

void TFrmAFabric::SetViewYarnColor()
{
    try {
        for (int i = 0; i < 15; ++i) {
            // Yarn indices 0 to 14 match the swatch order; colorFromRef turns each yarn's colour
            // reference into a QColor.
            const QColor color = colorFromRef(quint32(m_document.View().GetYarnColor(i)));
            QPalette p = m_swatches[size_t(i)]->palette();
            p.setColor(QPalette::Window, color);
            // Letters stay readable on dark and light yarns.
            p.setColor(QPalette::WindowText, color.lightness() < 128 ? Qt::white : Qt::black);
            m_swatches[size_t(i)]->setPalette(p);
        }
    } catch (const std::exception &e) {
        // The error is logged under the method's name and rethrown, so the caller still sees the
        // failure.
        TWriteLogs::LogError(QStringLiteral("TFrmAFabric"), QStringLiteral("TFrmAFabric"), e,
                             QString(), QStringLiteral("SetViewYarnColor"));
        throw;
    }
}

void TFrmAFabric::initBiaoji()
{
    try {
        // Places the swatch row over the scroll area, two swatch heights above its bottom edge: a
        // scroll area at y 30 with height 400 puts the row at y 394.
        m_groupBox1->move(m_scrollBox1->x(),
                          m_scrollBox1->y() + m_scrollBox1->height() - 2 * m_groupBox1->height());
        m_groupBox1->raise();
        SetViewYarnColor();

        TRuler horizontal;
        horizontal.Orientation = 1;
        horizontal.LabelStep = 1;
        horizontal.MinorCount = 10;
        horizontal.ShowMinor = true;
        horizontal.Margin = kRulerSize;
        horizontal.LabelZero = true;
        horizontal.Cloth = &RulerX;
        // Each ruler is drawn to its label's current length, at least 1 pixel, against the cloth
        // axis given in RulerX or RulerY.
        horizontal.Length = std::max(1, m_image2->width());
        m_image2->setPixmap(QPixmap::fromImage(horizontal.Draw()));

        // The vertical ruler copies the horizontal settings, then turns, drops the margin and the
        // zero label, and measures RulerY along the left label's height.
        TRuler vertical = horizontal;
        vertical.Orientation = 2;
        vertical.Margin = 0;
        vertical.LabelZero = false;
        vertical.Cloth = &RulerY;
        vertical.Length = std::max(1, m_image3->height());
        m_image3->setPixmap(QPixmap::fromImage(vertical.Draw()));
    } catch (const std::exception &e) {
        TWriteLogs::LogError(QStringLiteral("TFrmAFabric"), QStringLiteral("TFrmAFabric"), e,
                             QString(), QStringLiteral("initBiaoji"));
        throw;
    }
}

void TFrmAFabric::Notify(const QString &)
{
    // Every notification redraws the same rulers and swatches; the text itself is not read.
    initBiaoji();
}

void TFrmAFabric::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    initBiaoji();
}

void TFrmAFabric::closeEvent(QCloseEvent *event)
{
    // Another workbench may be working on this design's weave; unsaved work is asked about.
    if (CurrentWorkbench() != wbFabricDesign || (MayClose && !MayClose()))
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void TFrmAFabric::UpdateTitle(const QString &fallback)
{
    // A non-empty fallback is remembered for later calls, while an empty one keeps the last one
    // given.
    if (!fallback.isEmpty())
        m_fallbackTitle = fallback;
    const QString name = m_document.Record().TexName.trimmed();
    // The title is the trimmed fabric name if there is one, else the remembered fallback, else the
    // default text.
    QString title = name.isEmpty() ? m_fallbackTitle : name;
    if (title.isEmpty())
        title = Tx(QStringLiteral("设计实例"));
    // "[*]" is where Qt shows the modified mark, which setWindowModified turns on or off.
    setWindowTitle(title + QStringLiteral("[*]"));
    setWindowModified(m_document.IsModified());
    // The parent frame gets the same title and modified mark.
    if (QWidget *frame = parentWidget()) {
        frame->setWindowTitle(windowTitle());
        frame->setWindowModified(isWindowModified());
    }
}

void TFrmAFabric::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Resizes before the first show are skipped, because showEvent draws the rulers then.
    if (isVisible())
        initBiaoji();
}

bool TFrmAFabric::eventFilter(QObject *watched, QEvent *event)
{
    // Moves are forwarded and then returned as not filtered, so the event still reaches Image1.
    if (watched == m_image1 && event->type() == QEvent::MouseMove && PictureMouseMove) {
        PictureMouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A press on the picture is consumed whatever the button, and the receiver gets the button
        // to decide what to do.
        if (watched == m_image1 && PictureMouseDown) {
            PictureMouseDown(mouse->button(), mouse->position().toPoint());
            return true;
        }
        // Only the swatches carry a Tag. Only their left clicks count, and each sends its yarn
        // index, 0 to 14.
        const QVariant tag = watched->property("Tag");
        if (tag.isValid() && mouse->button() == Qt::LeftButton && SwatchClicked) {
            SwatchClicked(tag.toInt());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qarna
