/*
 * A dialog holding a line-numbered, monospaced editor for a digital lifting plan. OK hands the
 * normalised text from Text() to OnConfirm and leaves the dialog open, while close rejects it. The
 * window flags show a title bar with no close, minimise or maximise buttons, so only the two
 * buttons end the session.
 */
#include "ui/weaveeditor/frmnowenban.h"

#include "core/app/interfacetexts.h"
#include "ui/weaveeditor/dialogparts.h"
#include "ui/weaveeditor/linenumberedit.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace qarna {

TFrmNoWenBan::TFrmNoWenBan(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmNoWenBan"));
    setWindowTitle(Tx(QStringLiteral("数字纹板")));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SynEdit1 = new TLineNumberEdit(this);
    SynEdit1->setObjectName(QStringLiteral("SynEdit1"));
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    SynEdit1->setFont(font);
    // The tab stop is eight space widths, matching the eight spaces Text() puts in place of each
    // tab.
    SynEdit1->setTabStopDistance(SynEdit1->fontMetrics().horizontalAdvance(u' ') * 8);
    BtnOk = makeButton(this, "BtnOk", QStringLiteral("确定"));
    BtnOk->setDefault(true);
    BtnOk->setAutoDefault(false);
    BtnClose = makeButton(this, "BtnClose", QStringLiteral("关闭"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SynEdit1, 1);
    layout->addLayout(buttonRow(BtnOk, BtnClose));
    resize(420, 380);
    connect(BtnOk, &QPushButton::clicked, this, [this] {
        if (OnConfirm)
            OnConfirm(Text());
    });
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmNoWenBan::~TFrmNoWenBan()
{
    OnConfirm = nullptr;
}

void TFrmNoWenBan::SetText(const QString &text)
{
    SynEdit1->setPlainText(text);
    // Focus moves into the editor so typing can start straight away.
    SynEdit1->setFocus();
}

QString TFrmNoWenBan::Text() const
{
    // Each tab becomes exactly eight spaces rather than advancing to the next tab stop. Trailing
    // whitespace is then stripped, and the lines are rejoined with CRLF. For example, "1\t2  "
    // becomes "1        2". Empty lines, including trailing ones, are kept.
    QStringList lines = SynEdit1->toPlainText().split(u'\n');
    static const QRegularExpression trailing(QStringLiteral("\\s+$"));
    for (QString &line : lines) {
        line.replace(u'\t', QStringLiteral("        "));
        line.remove(trailing);
    }
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace qarna
