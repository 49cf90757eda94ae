/*
 * Lays the given texture on a canvas behind a top strip and a left strip, each kStrip pixels
 * thick, and lets the user drag a red marker over it to set where each region's pattern starts.
 * Choosing a region moves the marker to that region's first grid point plus its stored offset.
 * Releasing a drag writes the new offset straight into the model, so there is no cancel. Canvas
 * coordinates are texture coordinates shifted by kStrip on both axes, and chooseRegion and
 * dropMarker apply that shift in opposite directions.
 */
#include "ui/tryon/frmsetallposition.h"

#include "core/app/interfacetexts.h"
#include "core/tryon/showdesign.h"
#include "ui/app/language.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qarna {

TFrmSetAllPosition::TFrmSetAllPosition(TShowDesign &model, const QImage &texture, QWidget *parent)
    : QDialog(parent), m_model(model)
{
    setObjectName(QStringLiteral("FrmSetAllPosition"));
    setWindowTitle(Tx(QStringLiteral("开始坐标设置")));

    ListLayer = new QComboBox(this);
    ListLayer->setObjectName(QStringLiteral("ListLayer"));
    ListLayer->setMinimumWidth(160);
    Label3 = new QLabel(QStringLiteral("112,112"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("部位:"), this));
    bar->addWidget(ListLayer);
    bar->addSpacing(20);
    bar->addWidget(Label3);
    bar->addSpacing(20);
    LblNote = new QLabel(this);
    LblNote->setObjectName(QStringLiteral("LblNote"));
    LblNote->hide();
    bar->addWidget(LblNote);
    bar->addStretch();

    m_canvas = new QWidget;
    m_canvas->setObjectName(QStringLiteral("PositionCanvas"));
    QPalette workspace = m_canvas->palette();
    workspace.setColor(QPalette::Window, palette().color(QPalette::Dark));
    m_canvas->setPalette(workspace);
    m_canvas->setAutoFillBackground(true);
    ImageTop = new QLabel(m_canvas);
    ImageTop->setObjectName(QStringLiteral("ImageTop"));
    ImageLeft = new QLabel(m_canvas);
    ImageLeft->setObjectName(QStringLiteral("ImageLeft"));
    Image1 = new QLabel(m_canvas);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap::fromImage(texture));
    // A null texture still gets a 400×400 working area so the marker has room to move.
    const QSize picture = texture.isNull() ? QSize(400, 400) : texture.size();
    Image1->setGeometry(kStrip, kStrip, picture.width(), picture.height());
    ImageTop->setGeometry(0, 0, kStrip + picture.width(), kStrip);
    ImageLeft->setGeometry(0, kStrip, kStrip, picture.height());
    m_canvas->resize(kStrip + picture.width(), kStrip + picture.height());

    Marker = new QLabel(QStringLiteral("+"), m_canvas);
    Marker->setObjectName(QStringLiteral("Marker"));
    QFont big = Marker->font();
    big.setPointSize(24);
    Marker->setFont(big);
    Marker->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
    Marker->adjustSize();
    Marker->move(100, 10);
    // raise keeps the marker above the three picture labels created before it; the event filter
    // installed next gives it the drag.
    Marker->raise();
    Marker->setCursor(Qt::SizeAllCursor);
    Marker->installEventFilter(this);
    // The rubber band shows the marker's outline while dragging; the marker itself moves only on
    // release.
    m_frame = new QRubberBand(QRubberBand::Rectangle, m_canvas);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("PositionScroll"));
    scroll->setWidget(m_canvas);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll, 1);

    // Combo indices count from 0 and regions from 1, so entry 0 selects region 1.
    connect(ListLayer, &QComboBox::currentIndexChanged, this,
            [this](int index) { chooseRegion(index + 1); });
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmSetAllPosition"), this);
}

void TFrmSetAllPosition::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The list is filled only on the first show, so a later show keeps the user's selection.
    if (m_listed)
        return;
    m_listed = true;
    // Blocking signals keeps both the filling and the preselection from calling chooseRegion.
    const QSignalBlocker block(ListLayer);
    if (!m_model.ConfigPath.isEmpty() && m_model.RegionCount > 0)
        ListLayer->addItems(m_model.RegionNames(LanguageTexts().Language));
    // Region 2 is selected; the marker stays where it starts until a region is chosen.
    if (ListLayer->count() > 1)
        ListLayer->setCurrentIndex(1);
}

int TFrmSetAllPosition::SelectedRegion() const
{
    const int index = ListLayer->currentIndex();
    // Any out-of-range index, including -1 for an empty list, gives 0; with RegionCount 5, index 4
    // is region 5 and index 5 gives 0.
    return index >= 0 && index < m_model.RegionCount ? index + 1 : 0;
}

void TFrmSetAllPosition::ShowNote(const QString &text)
{
    LblNote->setText(text);
    LblNote->setVisible(!text.isEmpty());
}

void TFrmSetAllPosition::chooseRegion(int region)
{
    if (region < 1 || region > m_model.RegionCount)
        return;
    // Example: FirstPoint (30,40) and offset (5,-3) give texture position (35,37), so the marker
    // goes to canvas point (135,137). The label shows this position, whereas dropMarker shows the
    // offset.
    const QPoint position = m_model.FirstPoint(region) + m_model.RegionOffset(region);
    Marker->move(ImageLeft->width() + position.x(), ImageTop->height() + position.y());
    Label3->setText(QStringLiteral("x:%1, y:%2").arg(position.x()).arg(position.y()));
}

void TFrmSetAllPosition::dropMarker(QPoint delta)
{
    // The marker moves first so its new place can be read back in canvas coordinates.
    Marker->move(Marker->pos() + delta);
    const int region = SelectedRegion();
    // A region past the offsets table moves the marker on screen but stores nothing.
    if (region == 0 || region > kRegionTableSize)
        return;
    // This undoes the shift in chooseRegion: a marker at (140,130) with FirstPoint (30,40) gives
    // offset (10,-10).
    const QPoint offset = Marker->pos() - m_model.FirstPoint(region) - QPoint(ImageLeft->width(), ImageTop->height());
    m_model.RegionOffsets[size_t(region - 1)] = offset;
    Label3->setText(QStringLiteral("x:%1, y:%2").arg(offset.x()).arg(offset.y()));
}

bool TFrmSetAllPosition::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Only the marker's press, move and release events are handled here; everything else goes to
    // the base filter.
    if (watched != Marker
        || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
        return QDialog::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        // A press with any button but the left one falls through to the base filter and starts no
        // drag.
        if (mouse->button() != Qt::LeftButton)
            break;
        m_dragging = true;
        // Positions are in the marker's own coordinates. Since the marker stays put until release,
        // release minus press is the distance dragged on the canvas.
        m_start = m_last = mouse->position().toPoint();
        m_frameRect = Marker->geometry();
        m_frame->setGeometry(m_frameRect);
        m_frame->show();
        return true;
    case QEvent::MouseMove:
        if (!m_dragging)
            break;
        // The frame follows the mouse by the step since the previous move, not since the press.
        m_frameRect.translate(mouse->position().toPoint() - m_last);
        m_last = mouse->position().toPoint();
        m_frame->setGeometry(m_frameRect);
        return true;
    case QEvent::MouseButtonRelease:
        if (!m_dragging)
            break;
        m_dragging = false;
        m_frame->hide();
        dropMarker(mouse->position().toPoint() - m_start);
        return true;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qarna
