/*
 * Lets the user pick one colour from a picture, enlarged by whole-number factors inside a scroll
 * area. The picture is a generated hue chart at first, or an image file the user opens. An event
 * filter on the picture label maps mouse positions back to source pixels through ColorAt. Moving
 * the mouse previews the colour in one swatch, and pressing fixes it in the other swatch and in
 * m_chosen. Confirm hands the chosen colour to Picked and closes, but refuses while nothing has
 * been clicked. m_picture and Zoom are the shared state, and showPicture must run after either
 * changes.
 */
#include "ui/colour/frmgetimagecolor.h"

#include "core/app/app.h"
#include "core/app/interfacetexts.h"
#include "ui/app/language.h"
#include "ui/widgets/prompts.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qarna {

namespace {

// The picture shown until the user opens one: hues across, light to dark down.
QImage builtInPicture()
{
    // Hue follows x (0 to 359), while saturation rises and value falls with y. At y = 0 a pixel
    // has saturation 40 and value 255; at y = 199 it has saturation 239 and value 56, both inside
    // the 0 to 255 range fromHsv takes.
    QImage picture(360, 200, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(x, y, QColor::fromHsv(x % 360, 40 + y, 255 - y));
    return picture;
}

void paintSwatch(QLabel *label, const QColor &color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::Window, color);
    // Lightness below 128 counts as dark and gets white text; 128 and above gets black.
    p.setColor(QPalette::WindowText, color.lightness() < 128 ? Qt::white : Qt::black);
    label->setPalette(p);
}

} // namespace

TFrmGetImageColor::TFrmGetImageColor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmGetImageColor"));
    setWindowTitle(Tx(QStringLiteral("图片取色")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    const auto swatch = [this](const char *name, const QString &caption) {
        auto *label = new QLabel(caption, this);
        label->setObjectName(QLatin1String(name));
        label->setAutoFillBackground(true);
        label->setAlignment(Qt::AlignCenter);
        label->setFixedSize(90, 40);
        label->setFrameShape(QFrame::Box);
        return label;
    };
    Label2 = swatch("Label2", QStringLiteral("当前色"));
    Label1 = swatch("Label1", QStringLiteral("选中颜色"));
    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    BtnOpen = button("BtnOpen", QStringLiteral("打开图片"));
    BtnZoom = button("BtnZoom", QStringLiteral("放大图片"));
    BtnOk = button("BtnOk", QStringLiteral("确定"));
    BtnOk->setDefault(true);
    BtnCancel = button("BtnCancel", QStringLiteral("取消"));
    // Created without a parent because setWidget on the scroll area below takes ownership of it.
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setMouseTracking(true);
    Image1->setCursor(Qt::CrossCursor);
    // The dialog filters Image1's events itself, so the label needs no subclass; mouse tracking
    // lets moves arrive without a button held.
    Image1->installEventFilter(this);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidget(Image1);

    auto *side = new QVBoxLayout;
    side->addWidget(Label2);
    side->addWidget(Label1);
    side->addSpacing(8);
    for (QPushButton *b : {BtnOpen, BtnZoom, BtnOk, BtnCancel})
        side->addWidget(b);
    side->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(ScrollBox1, 1);
    layout->addLayout(side);
    resize(598, 355);

    // A picture is present from the start, so a colour can be sampled before any file is opened.
    m_picture = builtInPicture();
    showPicture();
    connect(BtnOpen, &QPushButton::clicked, this, [this] {
        // The file dialog starts in App's DocPath when App exists, otherwise in the dialog's
        // default folder.
        const QString path = QFileDialog::getOpenFileName(
            this, Tx(QStringLiteral("打开图片")), App ? App->DocPath : QString(),
            Tx(QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.tif *.tiff)")));
        if (!path.isEmpty())
            OpenPicture(path);
    });
    connect(BtnZoom, &QPushButton::clicked, this, &TFrmGetImageColor::ZoomIn);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmGetImageColor::Confirm);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmGetImageColor"), this);
}

bool TFrmGetImageColor::OpenPicture(const QString &path)
{
    QImageReader reader(path);
    const QImage picture = reader.read();
    // A failed read leaves the current picture, zoom and choice untouched and reports
    // QImageReader's error text.
    if (picture.isNull()) {
        TPrompts::warning(this, windowTitle(),
                          Tx(QStringLiteral("无法打开图片 %1：%2")).arg(path, reader.errorString()));
        return false;
    }
    // RGB32 makes pixel() return an opaque value whatever the file's format. Zoom goes back to 1
    // for the new picture, while an earlier choice in m_chosen is kept.
    m_picture = picture.convertToFormat(QImage::Format_RGB32);
    Zoom = 1;
    showPicture();
    return true;
}

void TFrmGetImageColor::ZoomIn()
{
    // Large pictures stop growing where a screen could not show them any more.
    if (qint64(m_picture.width()) * (Zoom + 1) > 16000 || qint64(m_picture.height()) * (Zoom + 1) > 16000)
        return;
    // The limit is tested with the next factor in 64-bit arithmetic. A 4000-pixel-wide picture
    // therefore reaches x4 (16000) and stops before x5 (20000).
    ++Zoom;
    showPicture();
}

void TFrmGetImageColor::showPicture()
{
    // Scaling with the default fast transformation keeps hard pixel edges. Each source pixel
    // becomes a Zoom by Zoom block, which ColorAt maps back by integer division.
    Image1->setPixmap(QPixmap::fromImage(m_picture.scaled(m_picture.size() * Zoom)));
    Image1->resize(m_picture.size() * Zoom);
}

// The pixel of the picture as it is shown, enlarged or not.
QColor TFrmGetImageColor::ColorAt(const QPoint &at) const
{
    // Integer division undoes the enlargement: at Zoom 3, point (7, 10) reads source pixel (2, 3).
    // max(1, Zoom) keeps the divisor positive even if the public Zoom is set to 0 or below.
    const QPoint source(at.x() / std::max(1, Zoom), at.y() / std::max(1, Zoom));
    // Points outside the picture give an invalid colour, which the event filter ignores.
    return m_picture.rect().contains(source) ? QColor(m_picture.pixel(source)) : QColor();
}

bool TFrmGetImageColor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)) {
        // A press with any mouse button fixes the colour, and the event is then passed on to
        // QDialog unchanged.
        const QColor color = ColorAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (color.isValid()) {
            paintSwatch(Label2, color);
            if (event->type() == QEvent::MouseButtonPress) {
                m_chosen = color;
                paintSwatch(Label1, color);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmGetImageColor::Confirm()
{
    // Without a click the dialog stays open and Picked is not called.
    if (!m_chosen) {
        TPrompts::information(this, windowTitle(), QStringLiteral("还没有选中颜色：请先在图片上单击要取的颜色。"));
        return;
    }
    if (Picked)
        Picked({*m_chosen}, 0);
    accept();
}

} // namespace qarna
