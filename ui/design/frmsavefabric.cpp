/*
 * Asks for a fabric's name and its library set before saving. The set list always starts with a
 * no-set entry whose data is an empty string, followed by the sets read when the application is
 * connected. libraryId returns the chosen entry's data. The overridden accept refuses a blank
 * name, so OK closes the dialog only once a name is given.
 */
#include "ui/design/frmsavefabric.h"

#include "core/app/app.h"
#include "core/app/interfacetexts.h"
#include "ui/widgets/prompts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace qarna {

TFrmSaveFabric::TFrmSaveFabric(QWidget *parent)
    : QDialog(parent), m_name(new QLineEdit(this)), m_chapter(new QComboBox(this))
{
    setObjectName(QStringLiteral("FrmSaveFabric"));
    setWindowTitle(Tx(QStringLiteral("保存布样")));
    m_name->setObjectName(QStringLiteral("EdtTexName"));
    m_name->setMaxLength(100);
    m_name->setMinimumWidth(260);
    m_chapter->setObjectName(QStringLiteral("CmbChapter"));
    m_chapter->addItem(QStringLiteral("（不分库）"), QString());
    // Without a connection, or when LoadKuSet throws, no sets are added, and the dialog still
    // opens with the no-set entry.
    if (App && App->IsConnected()) {
        try {
            App->LoadKuSet();
            // KuSetNames is read with the same index as KuSetIds, so both lists must be the same
            // length.
            for (qsizetype i = 0; i < App->KuSetIds.size(); ++i)
                m_chapter->addItem(App->KuSetNames[i], App->KuSetIds[i]);
        } catch (const std::exception &) {
            // Without the list the fabric is saved outside any set.
        }
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("Buttons"));
    auto *layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("布样名称(编号)："), m_name);
    layout->addRow(QStringLiteral("面料库："), m_chapter);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmSaveFabric::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFrmSaveFabric::reject);
}

QString TFrmSaveFabric::name() const
{
    return m_name->text().trimmed();
}

void TFrmSaveFabric::setName(const QString &name)
{
    m_name->setText(name);
}

QString TFrmSaveFabric::libraryId() const
{
    return m_chapter->currentData().toString();
}

void TFrmSaveFabric::setLibraryId(const QString &id)
{
    // An id that is not in the list leaves the current choice as it was.
    const int index = m_chapter->findData(id.trimmed());
    if (index >= 0)
        m_chapter->setCurrentIndex(index);
}

void TFrmSaveFabric::accept()
{
    // The name is trimmed, so a name made only of spaces counts as empty.
    if (name().isEmpty()) {
        TPrompts::warning(this, windowTitle(), QStringLiteral("请输入布样名称。"));
        m_name->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace qarna
