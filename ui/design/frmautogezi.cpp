/*
 * Builds the automatic check-changing window and, at each tick, makes random warp and/or weft
 * arrangements for the active design. Tick draws one arrangement per checked direction, passes it
 * through Callback with its direction code, then runs AfterTick. The arrangement is kept in the
 * hidden Edit1 before it is handed on.
 */
#include "ui/design/frmautogezi.h"

#include "core/app/interfacetexts.h"
#include "ui/app/language.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace qarna {

TFrmAutogezi::TFrmAutogezi(QWidget *parent)
    : TTickWindow(parent), Seed([] { return quint32(QDateTime::currentMSecsSinceEpoch()); })
{
    setObjectName(QStringLiteral("FrmAutogezi"));
    setWindowTitle(Tx(QStringLiteral("自动变格")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *label1 = new QLabel(QStringLiteral("选  择  时  间  间  隔："), this);
    label1->setObjectName(QStringLiteral("Label1"));
    jingsha = new QSpinBox(this);
    jingsha->setObjectName(QStringLiteral("jingsha"));
    // 1 to 10 seconds; the interval lambda below turns this into 1000 to 10000 ms on Timer1.
    jingsha->setRange(1, 10);
    jingsha->setValue(1);
    auto *label2 = new QLabel(QStringLiteral("秒"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    auto *label3 = new QLabel(QStringLiteral("输入最大色纱根数："), this);
    label3->setObjectName(QStringLiteral("Label3"));
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(2, 100);
    // The largest thread count of one group in GenerateArrangement; 40 threads unless changed.
    SpinEdit1->setValue(40);
    CheckBox1 = new QCheckBox(QStringLiteral("经向格型变换"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    CheckBox2 = new QCheckBox(QStringLiteral("纬向格型变换"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Kept only as the holder of the arrangement text that Tick passes to Callback.
    Edit1->hide();

    auto *grid = new QGridLayout;
    grid->addWidget(label1, 0, 0);
    grid->addWidget(jingsha, 0, 1);
    grid->addWidget(label2, 0, 2);
    grid->addWidget(label3, 1, 0);
    grid->addWidget(SpinEdit1, 1, 1);
    grid->addWidget(CheckBox1, 2, 0);
    grid->addWidget(CheckBox2, 2, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Both spin boxes reset the timer, and both resets read only jingsha.
    const auto interval = [this] { Timer1->setInterval(jingsha->value() * 1000); };
    connect(jingsha, &QSpinBox::valueChanged, this, interval);
    connect(SpinEdit1, &QSpinBox::valueChanged, this, interval);
    // Runs after every labelled widget exists, keyed by this class name.
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmAutogezi"), this);
}

QString TFrmAutogezi::GenerateArrangement(QRandomGenerator &random, int maxCount)
{
    QString text;
    // bounded(10) gives 0 to 9, so 3 to 12 groups.
    const int groups = int(random.bounded(10)) + 3;
    for (int g = 0; g < groups; ++g) {
        const QChar letter(u'A' + random.bounded(10));
        // With maxCount 40, bounded(40) gives 0 to 39, so 1 to 40 threads; max(1, …) keeps a zero
        // or negative maxCount at a count of 1.
        const int count = int(random.bounded(std::max(1, maxCount))) + 1;
        // Each group is the count followed by the letter, so the text reads like "12C3A7J".
        text += QString::number(count) + letter;
    }
    return text;
}

void TFrmAutogezi::Tick()
{
    // One generator a tick, so warp and weft of one tick differ.
    QRandomGenerator random(Seed ? Seed() : 0);
    // "0" tags a warp arrangement and "1" a weft one; with neither box checked, only AfterTick
    // runs.
    const std::pair<QCheckBox *, const char *> directions[] = {{CheckBox1, "0"}, {CheckBox2, "1"}};
    for (const auto &[box, kind] : directions) {
        if (!box->isChecked())
            continue;
        Edit1->setText(GenerateArrangement(random, SpinEdit1->value()));
        if (Callback)
            Callback({QLatin1String(kind), {Edit1->text()}}, 1);
    }
    if (AfterTick)
        AfterTick();
}

} // namespace qarna
