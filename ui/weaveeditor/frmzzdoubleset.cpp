/*
 * Builds the double weave dialog: three radio buttons choose the weave kind, and two spin boxes
 * from 1 to 5 set the face to back ratio. It reads nothing from the weave and has no OK button.
 * Each user click or value change writes straight into m_editor.Weave(). Only the title passes
 * through Tx.
 */
#include "ui/weaveeditor/frmzzdoubleset.h"

#include "core/app/interfacetexts.h"
#include "ui/weaveeditor/dialogparts.h"
#include "ui/weaveeditor/frmzzmain.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qarna {

TFrmZZDoubleSet::TFrmZZDoubleSet(TFrmZZMain &editor) : QDialog(&editor), m_editor(editor)
{
    setObjectName(QStringLiteral("FrmZZDoubleSet"));
    setWindowTitle(Tx(QStringLiteral(" 重组织设定")));
    RadNormal = new QRadioButton(QStringLiteral("普通组织"), this);
    RadNormal->setObjectName(QStringLiteral("RadNormal"));
    RadNormal->setChecked(true);
    RadWeftDouble = new QRadioButton(QStringLiteral("纬二重"), this);
    RadWeftDouble->setObjectName(QStringLiteral("RadWeftDouble"));
    RadWarpDouble = new QRadioButton(QStringLiteral("经二重"), this);
    RadWarpDouble->setObjectName(QStringLiteral("RadWarpDouble"));
    SpinScaleInside = makeSpin(this, "SpinScaleInside", 1, 5, 1);
    SpinScaleSurface = makeSpin(this, "SpinScaleSurface", 1, 5, 1);
    // The array order gives the stored kind: RadNormal writes 0, RadWeftDouble 1, RadWarpDouble 2.
    // Only user action emits clicked, so the initial check writes nothing.
    const QRadioButton *kinds[] = {RadNormal, RadWeftDouble, RadWarpDouble};
    for (int kind = 0; kind < 3; ++kind)
        connect(kinds[kind], &QRadioButton::clicked, this,
                [this, kind] { m_editor.Weave().WeaveKind = kind; });
    // The box laid out first, under 表, stores ScaleSurface. Both start values are set before
    // connecting, so building the dialog changes no scale.
    connect(SpinScaleInside, &QSpinBox::valueChanged, this,
            [this](int value) { m_editor.Weave().ScaleSurface = value; });
    connect(SpinScaleSurface, &QSpinBox::valueChanged, this,
            [this](int value) { m_editor.Weave().ScaleInside = value; });
    auto *kindsRow = new QHBoxLayout;
    kindsRow->addWidget(RadNormal);
    kindsRow->addWidget(RadWeftDouble);
    kindsRow->addWidget(RadWarpDouble);
    auto *heads = new QHBoxLayout;
    heads->addSpacing(50);
    heads->addWidget(new QLabel(QStringLiteral("表"), this));
    heads->addSpacing(30);
    heads->addWidget(new QLabel(QStringLiteral("里"), this));
    heads->addStretch(1);
    auto *ratio = new QHBoxLayout;
    ratio->addWidget(new QLabel(QStringLiteral("表:里="), this));
    ratio->addWidget(SpinScaleInside);
    ratio->addWidget(new QLabel(QStringLiteral("："), this));
    ratio->addWidget(SpinScaleSurface);
    ratio->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(kindsRow);
    layout->addLayout(heads);
    layout->addLayout(ratio);
}

} // namespace qarna
