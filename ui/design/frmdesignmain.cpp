#include "ui/design/frmdesignmain.h"

#include "core/app/app.h"
#include "ui/app/uiresources.h"

#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

namespace qarna {

TFrmDeSignMain::TFrmDeSignMain(QWidget *parent) : QMainWindow(parent), m_mdiArea(new QMdiArea(this))
{
    initUiResources();
    setObjectName(QStringLiteral("FrmDeSignMain"));
    setWindowTitle(QStringLiteral("QarnaOrvelle--织物设计系统"));
    setWindowIcon(QIcon(QStringLiteral(":/images/qarna.png")));
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(m_mdiArea);
    resize(1280, 800);

    auto *library = new QLabel(this);
    library->setObjectName(QStringLiteral("LblLibrary"));
    if (App && App->IsConnected())
        library->setText(QStringLiteral("数据库: %1").arg(App->DatabaseFile()));
    else
        library->setText(QStringLiteral("数据库未连接"));
    statusBar()->addWidget(library);
}

} // namespace qarna
