#include "core/fabric/ruler.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qarna {

QImage TRuler::Draw() const
{
    const bool horizontal = Orientation != 2;
    // Nobody needs a ruler longer than this; it keeps a wild setting from exhausting memory.
    constexpr double kMaxLength = 100000.0;
    const int length = int(std::trunc(std::clamp(TickCount * Spacing, 0.0, kMaxLength)));
    const int depth = std::max(MajorLength + 20, 1);
    const int width = std::max(horizontal ? length : depth, 1);
    const int height = std::max(horizontal ? depth : length, 1);
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::red, 0));
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    auto label = [&painter](int x, int y, const QString &text) {
        painter.drawText(QRect(x, y, 200, 20), Qt::AlignLeft | Qt::AlignTop, text);
    };
    // Positions far outside the picture (a huge spacing) are kept inside the int range.
    const auto pixel = [](double position) {
        return int(std::clamp(std::trunc(position + 0.5), -1e9, 1e9));
    };
    const int ticks = std::clamp(TickCount, 0, int(kMaxLength));
    for (int i = 0; i <= ticks; ++i) {
        const QString text = QString::number(qint64(i) * LabelStep);
        const int n = int(text.size());
        const int p = pixel(i * Spacing) + Margin;
        if (horizontal) {
            painter.drawLine(p, height, p, height - MajorLength);
            if (i > 0 || LabelZero)
                label(p - 3 * n, height - MajorLength - 15, text);
        } else {
            painter.drawLine(width, p, width - MajorLength, p);
            if (i > 0 || LabelZero)
                label(width - 3 * n - MajorLength - 10, p - 6, text);
        }
        if (ShowMinor && MinorCount > 0) {
            for (int k = 1; k <= MinorCount; ++k) {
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

} // namespace qarna
