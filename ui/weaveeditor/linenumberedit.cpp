/*
 * Shows 1-based block numbers in a gutter widget placed over the left viewport margin of a plain
 * text edit. A change in block count widens the margin, and update requests scroll or repaint the
 * gutter in step with the text.
 */
#include "ui/weaveeditor/linenumberedit.h"

#include <QPainter>
#include <QTextBlock>

#include <algorithm>

namespace qarna {

// The gutter: paints the block numbers beside the text.
class TLineNumberEdit::Gutter : public QWidget
{
public:
    explicit Gutter(TLineNumberEdit *edit) : QWidget(edit), m_edit(edit) { }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(236, 236, 236));
        painter.setPen(Qt::darkGray);
        QTextBlock block = m_edit->firstVisibleBlock();
        int top = qRound(
            m_edit->blockBoundingGeometry(block).translated(m_edit->contentOffset()).top());
        // Stops at the first block below the area being repainted. Each block's height moves top
        // down, so the numbers line up with their text.
        while (block.isValid() && top <= event->rect().bottom()) {
            const int height = qRound(m_edit->blockBoundingRect(block).height());
            if (block.isVisible())
                painter.drawText(0, top, width() - 5, height, Qt::AlignRight,
                                 QString::number(block.blockNumber() + 1));
            block = block.next();
            top += height;
        }
    }

private:
    TLineNumberEdit *m_edit;
};

TLineNumberEdit::TLineNumberEdit(QWidget *parent)
    : QPlainTextEdit(parent), m_gutter(new Gutter(this))
{
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { updateMargins(); });
    // A nonzero dy is a scroll, so the gutter moves with it; otherwise only the strip of the
    // changed rect is repainted.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &rect, int dy) {
        if (dy)
            m_gutter->scroll(0, dy);
        else
            m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
    });
    updateMargins();
}

int TLineNumberEdit::gutterWidth() const
{
    const int digits = QString::number(std::max(1, blockCount())).size();
    // At least three digits are reserved: 42 blocks get 10 plus three widths of '9', while 12345
    // blocks get 10 plus five.
    return 10 + fontMetrics().horizontalAdvance(u'9') * std::max(3, digits);
}

void TLineNumberEdit::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect r = contentsRect();
    m_gutter->setGeometry(r.left(), r.top(), gutterWidth(), r.height());
}

void TLineNumberEdit::updateMargins()
{
    setViewportMargins(gutterWidth(), 0, 0, 0);
}

} // namespace qarna
