/*
 * Maps centimetres of cloth to pixels of a drawn picture whose threads may take uneven pixel
 * widths, and draws rulers as new red-on-white pictures. The axis helpers read a fabric view's
 * drawn thread widths, pitch and repeat size, and fall back to an even scale over the repeat when
 * no per-thread widths exist. TRuler::Draw takes the cloth path whenever Cloth is set, labelling
 * whole centimetres; otherwise it spaces ticks by a fixed pixel Spacing. The axis Cloth points at
 * is read during Draw.
 */
#include "core/fabric/ruler.h"

#include "core/fabric/absfabricshow.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qarna {

// Splits cm into k whole threads and a fraction: each whole repeat adds the sum of Drawn, the k
// mod n leftover threads add their own widths, and the fraction takes that share of thread k's
// width. Example: Drawn {3,5}, PitchCm 0.1, cm 0.35 gives threads 3.5 and k 3, so 8 + 3 + 0.5×5 =
// 13.5 pixels, then times Magnify.
double TClothAxis::PixelAt(double cm) const
{
    // Written as !(PitchCm > 0) so a NaN pitch also yields 0 for every cm.
    if (Drawn.empty() || !(PitchCm > 0))
        return 0;
    qint64 repeatPixels = 0;
    for (int width : Drawn)
        repeatPixels += width;
    const auto n = qint64(Drawn.size());
    const double threads = cm / PitchCm;
    const double whole = std::floor(threads);
    const auto k = qint64(whole);
    const qint64 repeat = k / n;
    double pixel = double(repeat) * double(repeatPixels);
    for (qint64 i = 0; i < k % n; ++i)
        pixel += Drawn[size_t(i)];
    pixel += (threads - whole) * Drawn[size_t(k % n)];
    return pixel * Magnify;
}

TClothAxis TClothAxis::Even(double pixelsPerCm)
{
    TClothAxis axis;
    axis.Drawn = {1};
    // One pixel a thread at 1/pixelsPerCm cm, so PixelAt(cm) is cm × pixelsPerCm; a zero or
    // negative scale gives pitch 0, which PixelAt reads as no centimetres.
    axis.PitchCm = pixelsPerCm > 0 ? 1.0 / pixelsPerCm : 0;
    return axis;
}

namespace {

// The 1e-9 floor keeps zero threads or zero pitch from dividing by zero. Example: a 400-pixel
// repeat of 40 threads at 0.025 cm is 400 pixels per cm.
TClothAxis flatAxis(std::vector<int> drawn, int threads, double pitchCm, int repeatPixels)
{
    if (!drawn.empty()) {
        TClothAxis axis;
        axis.Drawn = std::move(drawn);
        axis.PitchCm = pitchCm;
        return axis;
    }
    // Not drawn thread by thread (two layers over a common repeat): evenly over the repeat.
    return TClothAxis::Even(repeatPixels / std::max(threads * pitchCm, 1e-9));
}

} // namespace

TClothAxis FlatPictureAxisX(const TAbsFabricShow &view, int side)
{
    return flatAxis(view.DrawnEnds(), view.RepeatThreads().width(), view.ThreadPitchCm(side).width(),
                    view.RepeatImage.width());
}

TClothAxis FlatPictureAxisY(const TAbsFabricShow &view, int side)
{
    return flatAxis(view.DrawnPicks(), view.RepeatThreads().height(), view.ThreadPitchCm(side).height(),
                    view.RepeatImage.height());
}

namespace {

QImage blankRuler(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::white);
    return image;
}

// Red ticks, labels of 10 pixels.
void startTicks(QPainter &painter)
{
    painter.setPen(QPen(Qt::red, 0));
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
}

} // namespace

// The picture is TickCount × Spacing long, clamped to 0..100000 pixels, and 20 pixels deeper than
// a major tick to hold the labels; each side is at least 1 pixel.
QImage TRuler::Draw() const
{
    if (Cloth)
        return drawCloth();
    // Every Orientation value but 2 draws horizontally.
    const bool horizontal = Orientation != 2;
    // Nobody needs a ruler longer than this; it keeps a wild setting from exhausting memory.
    constexpr double kMaxLength = 100000.0;
    const int length = int(std::trunc(std::clamp(TickCount * Spacing, 0.0, kMaxLength)));
    const int depth = std::max(MajorLength + 20, 1);
    const int width = std::max(horizontal ? length : depth, 1);
    const int height = std::max(horizontal ? depth : length, 1);
    QImage image = blankRuler(width, height);
    QPainter painter(&image);
    startTicks(painter);
    auto label = [&painter](int x, int y, const QString &text) {
        painter.drawText(QRect(x, y, 200, 20), Qt::AlignLeft | Qt::AlignTop, text);
    };
    // Positions far outside the picture (a huge spacing) are kept inside the int range.
    const auto pixel = [](double position) {
        return int(std::clamp(std::trunc(position + 0.5), -1e9, 1e9));
    };
    const int ticks = std::clamp(TickCount, 0, int(kMaxLength));
    // The loop is inclusive, so there are TickCount + 1 major ticks; with the Margin offset the
    // last ones fall past the end and are clipped. Example: 20 ticks of 64 pixels make a
    // 1280-pixel ruler whose tick 20 lies at 1300.
    for (int i = 0; i <= ticks; ++i) {
        const QString text = QString::number(qint64(i) * LabelStep);
        const int n = int(text.size());
        const int p = pixel(i * Spacing) + Margin;
        if (horizontal) {
            painter.drawLine(p, height, p, height - MajorLength);
            // Labels read i × LabelStep (0, 8, 16 …) and shift left 3 pixels per character to sit
            // roughly centred on the tick.
            if (i > 0 || LabelZero)
                label(p - 3 * n, height - MajorLength - 15, text);
        } else {
            painter.drawLine(width, p, width - MajorLength, p);
            if (i > 0 || LabelZero)
                label(width - 3 * n - MajorLength - 10, p - 6, text);
        }
        if (ShowMinor && MinorCount > 0) {
            for (int k = 1; k <= MinorCount; ++k) {
                // k runs to MinorCount inclusive, so the last minor tick lands on the next major
                // tick's place.
                const float step = float(Spacing) / float(MinorCount);
                const int q = pixel(step * k + p);
                if (horizontal)
                    painter.drawLine(q, height, q, height - MinorLength);
                else
                    painter.drawLine(width, q, width - MinorLength, q);
            }
        }
    }
    return image;
}

// Ticks whole centimetres of Cloth over a picture Length pixels long (clamped to 1..100000),
// stopping at the first centimetre that falls past the end.
QImage TRuler::drawCloth() const
{
    const bool horizontal = Orientation != 2;
    const int length = std::clamp(Length, 1, 100000);
    const int depth = std::max(MajorLength + 20, 1);
    QImage image = blankRuler(horizontal ? length : depth, horizontal ? depth : length);
    QPainter painter(&image);
    startTicks(painter);
    const int width = image.width();
    const int height = image.height();
    const auto tick = [&](double at, int size) {
        // Floor puts the tick on the pixel containing the centimetre's position.
        const int p = int(std::floor(at)) + Margin;
        if (horizontal)
            painter.drawLine(p, height, p, height - size);
        else
            painter.drawLine(width, p, width - size, p);
        return p;
    };
    // Whole centimetres while they fall on the picture; a picture of under a pixel a
    // centimetre gets no ticks rather than a solid bar.
    if (Cloth->PixelAt(1) - Cloth->PixelAt(0) < 2)
        return image;
    for (int i = 0; i < 100000; ++i) {
        const double at = Cloth->PixelAt(i);
        if (at + Margin > length)
            break;
        const int p = tick(at, MajorLength);
        const QString text = QString::number(qint64(i) * LabelStep);
        const int n = int(text.size());
        if (i > 0 || LabelZero) {
            if (horizontal)
                painter.drawText(QRect(p - 3 * n, height - MajorLength - 15, 200, 20), Qt::AlignLeft | Qt::AlignTop, text);
            else
                painter.drawText(QRect(width - 3 * n - MajorLength - 10, p - 6, 200, 20), Qt::AlignLeft | Qt::AlignTop, text);
        }
        // A MinorCount of zero or less counts as 1, which draws no minor ticks; minor ticks are
        // drawn only when at least 3 pixels apart.
        const int minors = MinorCount > 0 ? MinorCount : 1;
        const double step = (Cloth->PixelAt(i + 1) - at) / minors;
        if (ShowMinor && step >= 3)
            for (int k = 1; k < minors; ++k)
                tick(Cloth->PixelAt(i + double(k) / minors), MinorLength);
    }
    return image;
}

} // namespace qarna
