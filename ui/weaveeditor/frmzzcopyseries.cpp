/*
 * A series-copy dialog that repeats a rectangle, given as 1-based inclusive ranges Bgx..Egx by
 * BgY..EgY. The copies are stacked along the weft (RadWei, the default) or the warp (RadJing)
 * until SRepeat blocks exist, counting the original. PrefillFromSelection takes the rectangle from
 * the active grid's marquee, checks that grid's diagram and moves the dialog next to it. OkClick
 * then writes into whichever grid the radio buttons name.
 */
#include "ui/weaveeditor/frmzzcopyseries.h"

#include "ui/weaveeditor/dialogparts.h"
#include "ui/weaveeditor/frmzzmain.h"
#include "ui/widgets/weaveshow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace qarna {

TFrmZzCopySeries::TFrmZzCopySeries(TFrmZZMain &editor)
    : TFrmZzCopyBase(editor, QStringLiteral("连续复制"), 1)
{
    setObjectName(QStringLiteral("FrmZzCopySeries"));
    Bgx = spin("Bgx", 1);
    Egx = spin("Egx", 1);
    BgY = spin("BgY", 1);
    EgY = spin("EgY", 1);
    SRepeat = spin("SRepeat", 2);
    RadJing = new QRadioButton(QStringLiteral("经"), this);
    RadJing->setObjectName(QStringLiteral("RadJing"));
    RadWei = new QRadioButton(QStringLiteral("纬"), this);
    RadWei->setObjectName(QStringLiteral("RadWei"));
    RadWei->setChecked(true);
    auto *direction = new QGroupBox(this);
    auto *directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(RadJing);
    directionLayout->addWidget(RadWei);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(spinRow(this, QStringLiteral("经向："), Bgx, QStringLiteral("→"), Egx, {}));
    layout->addLayout(spinRow(this, QStringLiteral("纬向："), BgY, QStringLiteral("→"), EgY, {}));
    layout->addLayout(spinRow(this, QStringLiteral("次数："), SRepeat, {}, nullptr, {}));
    layout->addWidget(direction);
    layout->addWidget(diagramBox());
    layout->addLayout(buttonRow(BtnOk, BtnClose));
}

void TFrmZzCopySeries::OkClick()
{
    TWeaveShow *grid = TargetGrid();
    TWeaveData &data = *grid->WeaveData();
    const int left = Bgx->value() - 1;
    const int bottom = BgY->value() - 1;
    // Ranges are inclusive, so Bgx=3 and Egx=5 give w=3. A reversed range copies nothing, but the
    // repaint, snapshot and marquee clearing still happen.
    const int w = Egx->value() - Bgx->value() + 1;
    const int h = EgY->value() - BgY->value() + 1;
    if (w > 0 && h > 0) {
        // t starts at 1 because block 0 is the source itself. With BgY=1, EgY=4 and SRepeat=3 in
        // the weft direction, 0-based rows 0..3 are copied to rows 4..7 and 8..11.
        for (int t = 1; t < SRepeat->value(); ++t)
            for (int x = left; x < left + w; ++x)
                for (int y = bottom; y < bottom + h; ++y) {
                    // The direction is read for every cell, so both kinds of copy share one loop.
                    if (RadWei->isChecked())
                        data.SetCell(x, y + t * h, data.Cell(x, y));
                    else
                        data.SetCell(x + t * w, y, data.Cell(x, y));
                }
    }
    grid->Repaint();
    grid->PushSnapshot();
    grid->ClearMarquee();
}

void TFrmZzCopySeries::PrefillFromSelection()
{
    TWeaveShow *grid = m_editor.ActiveGrid;
    const TWeaveRect s = grid->Selection;
    // An all-zero selection counts as none, and the spin boxes keep their previous values.
    if (s.Left != 0 || s.Top != 0 || s.Right != 0 || s.Bottom != 0) {
        // min and max order the corners whatever direction the marquee was dragged in.
        Bgx->setValue(std::min(s.Left, s.Right) + 1);
        Egx->setValue(std::max(s.Left, s.Right) + 1);
        BgY->setValue(std::min(s.Top, s.Bottom) + 1);
        EgY->setValue(std::max(s.Top, s.Bottom) + 1);
    }
    CheckGrid(grid);
    // The size is fitted to the layout first, so frameGeometry gives the real size used for
    // placing the dialog.
    adjustSize();
    const QPoint topLeft = grid->mapToGlobal(QPoint(0, 0));
    const QSize size = frameGeometry().size();
    // For the weave diagram the dialog is centred on the available area of the grid's screen, and
    // nothing moves if the grid has no screen.
    if (grid == m_editor.WeaveGrid) {
        if (const QScreen *screen = grid->screen())
            move(screen->availableGeometry().center()
                 - QPoint(size.width() / 2, size.height() / 2));
    } else if (grid == m_editor.WenBanGrid) {
        // Lifting plan: the left edge sits 10 px inside the grid's right edge, and the bottom
        // lines up with the grid's bottom.
        move(topLeft.x() + grid->width() - 10, topLeft.y() + grid->height() - size.height());
    } else if (grid == m_editor.ChuanZongGrid) {
        // Drafting: 50 px above the grid's top-left corner. Otherwise, for the reed diagram, the
        // dialog sits directly above the grid.
        move(topLeft.x(), topLeft.y() - 50);
    } else {
        move(topLeft.x(), topLeft.y() - size.height());
    }
}

} // namespace qarna
