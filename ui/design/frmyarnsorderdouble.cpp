/*
 * Edits the arrangements of a two-layer fabric, one direction at a time. Load copies the record
 * into m_texts and shows the texts of the direction whose radio button is checked. Switching
 * direction first stores the three edited texts back into m_texts and then shows the other
 * direction's, so edits in both directions survive while the window stays open. For the layered
 * display kinds, apply checks that a layer can be taken from a copy of the weave. It then sends
 * the shown direction's three texts, both ratio values and the display kind through Callback.
 */
#include "ui/design/frmyarnsorderdouble.h"

#include "core/app/interfacetexts.h"
#include "core/weave/weavedata.h"
#include "core/weave/weaveoperator.h"
#include "ui/app/language.h"
#include "ui/widgets/prompts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qarna {

namespace {

QPlainTextEdit *textEdit(QWidget *parent, const char *name)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setFixedHeight(48);
    QFont font = edit->font();
    font.setBold(true);
    edit->setFont(font);
    return edit;
}

} // namespace

TFrmYarnsOrderDouble::TFrmYarnsOrderDouble(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmYarnsOrderDouble"));
    setWindowTitle(Tx(QStringLiteral("纱线排列-双层")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    RadioWarp = new QRadioButton(QStringLiteral("经纱"), this);
    RadioWarp->setObjectName(QStringLiteral("RadioWarp"));
    RadioWarp->setChecked(true);
    RadioWeft = new QRadioButton(QStringLiteral("纬纱"), this);
    RadioWeft->setObjectName(QStringLiteral("RadioWeft"));
    EdtOrder = textEdit(this, "EdtOrder");
    EdtFace = textEdit(this, "EdtFace");
    EdtBack = textEdit(this, "EdtBack");
    SpinFace = new QSpinBox(this);
    SpinFace->setObjectName(QStringLiteral("SpinFace"));
    // Both ratios run from 1 to 64, so neither side of face:back can be zero.
    SpinFace->setRange(1, 64);
    SpinBack = new QSpinBox(this);
    SpinBack->setObjectName(QStringLiteral("SpinBack"));
    SpinBack->setRange(1, 64);
    CmbLayerKind = new QComboBox(this);
    CmbLayerKind->setObjectName(QStringLiteral("CmbLayerKind"));
    // The item data is the display kind that apply sends. Load selects the item by using the
    // record's LayerKind as an index, so each item's index and data must stay equal.
    CmbLayerKind->addItem(QStringLiteral("单层显示"), 0);
    CmbLayerKind->addItem(QStringLiteral("分层显示(正面或反面)"), 1);
    CmbLayerKind->addItem(QStringLiteral("正反面组合"), 2);
    BtnApply = new QPushButton(QStringLiteral("应用"), this);
    BtnApply->setObjectName(QStringLiteral("BtnApply"));
    BtnApply->setDefault(true);
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));

    auto *directions = new QHBoxLayout;
    directions->addWidget(RadioWarp);
    directions->addWidget(RadioWeft);
    directions->addStretch();
    auto *ratio = new QHBoxLayout;
    ratio->addWidget(SpinFace);
    ratio->addWidget(new QLabel(QStringLiteral(":"), this));
    ratio->addWidget(SpinBack);
    ratio->addStretch();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("纱线排列："), EdtOrder);
    form->addRow(QStringLiteral("表层排列："), EdtFace);
    form->addRow(QStringLiteral("里层排列："), EdtBack);
    form->addRow(QStringLiteral("表里排列比："), ratio);
    form->addRow(QStringLiteral("显示方式："), CmbLayerKind);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnApply);
    buttons->addWidget(BtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(directions);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(460, 330);

    // toggled fires when the weft button is checked and when it is unchecked, so this one
    // connection covers switching in either direction.
    connect(RadioWeft, &QRadioButton::toggled, this, [this](bool weft) { showDirection(weft); });
    connect(BtnApply, &QPushButton::clicked, this, &TFrmYarnsOrderDouble::apply);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmYarnsOrderDouble"), this);
}

void TFrmYarnsOrderDouble::Load(const TBasicTex &record)
{
    m_texts = record;
    // Ratios below 1 are shown as 1, and a LayerKind outside 0–2 is clamped, so a LayerKind of 5
    // selects 正反面组合.
    SpinFace->setValue(std::max(1, record.FaceRatio));
    SpinBack->setValue(std::max(1, record.BackRatio));
    CmbLayerKind->setCurrentIndex(std::clamp(record.LayerKind, 0, 2));
    // m_weftShown must match the shown direction before any switch; otherwise showDirection would
    // store the texts into the wrong direction.
    m_weftShown = RadioWeft->isChecked();
    const bool weft = m_weftShown;
    EdtOrder->setPlainText(weft ? record.WeftOrder : record.WarpOrder);
    EdtFace->setPlainText(weft ? record.FaceWeftOrder : record.FaceWarpOrder);
    EdtBack->setPlainText(weft ? record.BackWeftOrder : record.BackWarpOrder);
}

// The texts shown are kept for their direction before the other direction's are shown.
void TFrmYarnsOrderDouble::showDirection(bool weft)
{
    // A repeated toggle for the direction already shown returns at once, so the shown texts are
    // not stored and reloaded for nothing.
    if (weft == m_weftShown)
        return;
    if (weft) {
        m_texts.WarpOrder = EdtOrder->toPlainText();
        m_texts.FaceWarpOrder = EdtFace->toPlainText();
        m_texts.BackWarpOrder = EdtBack->toPlainText();
    } else {
        m_texts.WeftOrder = EdtOrder->toPlainText();
        m_texts.FaceWeftOrder = EdtFace->toPlainText();
        m_texts.BackWeftOrder = EdtBack->toPlainText();
    }
    m_weftShown = weft;
    EdtOrder->setPlainText(weft ? m_texts.WeftOrder : m_texts.WarpOrder);
    EdtFace->setPlainText(weft ? m_texts.FaceWeftOrder : m_texts.FaceWarpOrder);
    EdtBack->setPlainText(weft ? m_texts.BackWeftOrder : m_texts.BackWarpOrder);
}

// The weave must hold whole repeats of the layer ratio, else no layer can be taken from it:
// said before anything changes.
void TFrmYarnsOrderDouble::apply()
{
    const int kind = CmbLayerKind->currentData().toInt();
    const TWeaveData *weave = Weave ? Weave() : nullptr;
    // Only the layered display kinds need the split, and the check is skipped when there is no
    // Weave function or it returns no weave.
    if (kind > 0 && weave) {
        // The check works on a copy, so the design's weave is never altered, and the extracted
        // layers are discarded.
        TWeaveData layers = *weave;
        TWeaveOperator splitter;
        splitter.Target = &layers;
        if (!splitter.ExtractLayer(SpinFace->value(), SpinBack->value(), false)) {
            // When the extraction fails, for example for an 8 × 8 weave with ratio 1:2, the
            // message shows 8×8 and a sum of 3. The dialog then stays open and nothing is sent.
            TPrompts::warning(this, windowTitle(),
                              Tx(QStringLiteral("组织大小应为排列比之和的倍数！组织为 %1×%2，排列比之和为 %3。"))
                                  .arg(weave->WeaveX)
                                  .arg(weave->WeaveY)
                                  .arg(SpinFace->value() + SpinBack->value()));
            return;
        }
    }
    if (!Callback)
        return;
    // Only the direction shown now is sent; the other direction's texts held in m_texts stay in
    // the dialog. The list holds the order, face and back texts, then the face ratio, back ratio
    // and display kind, and is sent with flag 1.
    Callback({m_weftShown ? QStringLiteral("3") : QStringLiteral("2"),
              {EdtOrder->toPlainText(), EdtFace->toPlainText(), EdtBack->toPlainText(),
               QString::number(SpinFace->value()), QString::number(SpinBack->value()),
               QString::number(kind)}},
             1);
}

} // namespace qarna
