#include "ui/design/frmdesignmain.h"

#include "core/app/app.h"
#include "ui/app/language.h"
#include "ui/app/uiobj.h"
#include "ui/app/uiresources.h"
#include "ui/widgets/prompts.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace qarna {

TFrmDeSignMain::TFrmDeSignMain(QWidget *parent)
    : TJqMainForm(parent), m_mdiArea(new QMdiArea(this)), m_panel1(new QWidget(this)),
      m_statusBar1(new QStatusBar(this))
{
    initUiResources();
    setObjectName(QStringLiteral("FrmDeSignMain"));
    setWindowTitle(QStringLiteral("QarnaOrvelle--织物设计系统"));
    setWindowIcon(QIcon(QStringLiteral(":/images/qarna.png")));
    resize(1280, 720);

    auto *client = new QWidget(this);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    m_mdiArea->setBackground(QColor(0x80, 0x80, 0x80));
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    auto *panelLayout = new QVBoxLayout(m_panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_panel1->hide();
    layout->addWidget(m_mdiArea);
    layout->addWidget(m_panel1);
    setCentralWidget(client);
    m_statusBar1->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(m_statusBar1);

    FormCreate();
}

TFrmDeSignMain::~TFrmDeSignMain() = default;

void TFrmDeSignMain::FormCreate()
{
    buildMenus();
    ApplyLanguage(LanguageTexts().Language, FormClassName(this), this);
    m_workbenches = std::make_unique<TInterface>(this, m_mdiArea, m_panel1, m_statusBar1);
    WorkMenu = menuBar();
    connectCommands();

    const int widths[] = {30, 120, 120, 50};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(this);
        panel->setMinimumWidth(widths[i]);
        m_statusBar1->addWidget(panel);
    }
    auto *library = new QLabel(this);
    library->setText(App && App->IsConnected()
                         ? QStringLiteral("数据库: %1").arg(App->DatabaseFile())
                         : QStringLiteral("数据库未连接"));
    m_statusBar1->addPermanentWidget(library);
}

QMenu *TFrmDeSignMain::addMenu(const QString &name, const QString &caption)
{
    QMenu *menu = menuBar()->addMenu(caption);
    menu->setObjectName(name);
    return menu;
}

QAction *TFrmDeSignMain::addCommand(QMenu *menu, const QString &name, const QString &caption,
                                    const QKeySequence &shortcut, bool toolButton)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    menu->addAction(action);
    if (toolButton)
        ToolBand->addAction(action);
    m_actions.insert(name, action);
    return action;
}

void TFrmDeSignMain::buildMenus()
{
    ToolBand = addToolBar(QStringLiteral("工具栏"));
    ToolBand->setObjectName(QStringLiteral("CoolBar1"));
    ToolBand->setMovable(false);
    ToolBand->setToolButtonStyle(Qt::ToolButtonTextOnly);

    QMenu *file = addMenu(QStringLiteral("MenuFile"), QStringLiteral("文件"));
    addCommand(file, QStringLiteral("FileNew"), QStringLiteral("新建"), QKeySequence::New, true);
    addCommand(file, QStringLiteral("FileOpen"), QStringLiteral("打开"), QKeySequence::Open, true);
    addCommand(file, QStringLiteral("FileOpenTechnic"), QStringLiteral("打开工艺"))->setVisible(false);
    addCommand(file, QStringLiteral("FileSave"), QStringLiteral("保存"), QKeySequence::Save, true);
    addCommand(file, QStringLiteral("FileSaveAs"), QStringLiteral("另存为(&A)"));
    file->addSeparator();
    addCommand(file, QStringLiteral("FileOpenFile"), QStringLiteral("打开文件"));
    addCommand(file, QStringLiteral("FileSaveFile"), QStringLiteral("存为文件"));
    addCommand(file, QStringLiteral("FileQuery"), QStringLiteral("数据查询"));
    addCommand(file, QStringLiteral("FileSaveImage"), QStringLiteral("存为图片"));
    const char16_t *hiddenFileItems[][2] = {
        {u"FileSaveImageTiled", u"存为图片(整循环)"}, {u"FileSaveImageRepeat", u"存为图片(单循环)"},
        {u"FileSavePrintImage", u"保存打印图片"},     {u"FileOpenOther", u"打开其他文件"},
        {u"FileMakeSampleSrc", u"生成样机文件(源)"},  {u"FileMakeSampleDa", u"生成样机文件(达)"}};
    for (const auto &item : hiddenFileItems)
        addCommand(file, QString::fromUtf16(item[0]), QString::fromUtf16(item[1]))->setVisible(false);
    file->addSeparator();
    addCommand(file, QStringLiteral("FilePageSetup"), QStringLiteral("页面设置"));
    addCommand(file, QStringLiteral("FilePrintArea"), QStringLiteral("打印范围"), {}, true);
    addCommand(file, QStringLiteral("FilePrintPreview"), QStringLiteral("打印预览"), {}, true)
        ->setToolTip(QStringLiteral("打印豫览"));
    addCommand(file, QStringLiteral("FilePrint"), QStringLiteral("打印..."), QKeySequence::Print, true);
    addCommand(file, QStringLiteral("FilePrintTechnic"), QStringLiteral("打印上机工艺"));
    file->addSeparator();
    addCommand(file, QStringLiteral("FileExit"), QStringLiteral("退出"));

    addMenu(QStringLiteral("MenuEdit"), QStringLiteral("编辑"))->menuAction()->setVisible(false);

    QMenu *view = addMenu(QStringLiteral("MenuView"), QStringLiteral("视图"));
    QAction *toolBar = addCommand(view, QStringLiteral("ViewToolBar"), QStringLiteral("工具栏"));
    toolBar->setCheckable(true);
    toolBar->setChecked(true);
    QAction *statusBar = addCommand(view, QStringLiteral("ViewStatusBar"), QStringLiteral("状态栏"));
    statusBar->setCheckable(true);
    statusBar->setChecked(true);
    view->addSeparator();
    addCommand(view, QStringLiteral("ViewOpenWeave"), QStringLiteral("读入组织"), {}, true);
    addCommand(view, QStringLiteral("ViewYarnOrder"), QStringLiteral("纱线排列"), {}, true);
    addCommand(view, QStringLiteral("ViewFabricdensity"), QStringLiteral("经纬密度"), {}, true);
    addCommand(view, QStringLiteral("ViewYarnOrderPro"), QStringLiteral("纱线排列-专业"));
    addCommand(view, QStringLiteral("ViewYarnOrderDouble"), QStringLiteral("纱线排列-双层"));
    addCommand(view, QStringLiteral("ViewFabricFanyang"), QStringLiteral("织物翻样"));
    addCommand(view, QStringLiteral("ViewColorSet"), QStringLiteral("颜色调节"), {}, true);
    addCommand(view, QStringLiteral("ViewChangeColor"), QStringLiteral("自动配色"), {}, true);
    addCommand(view, QStringLiteral("ViewChangeGexing"), QStringLiteral("自动变格"));
    addCommand(view, QStringLiteral("ViewWYarnColor"), QStringLiteral("纬纱显色度"));
    addCommand(view, QStringLiteral("ViewYarnChange"), QStringLiteral("纱线选择"));
    addCommand(view, QStringLiteral("viewYarnWidth"), QStringLiteral("纱线宽度"));
    view->addSeparator();
    addCommand(view, QStringLiteral("ViewFabricStore"), QStringLiteral("维护面料库"));
    addCommand(view, QStringLiteral("ViewWeaveStore"), QStringLiteral("基础组织库"));

    QMenu *effect = addMenu(QStringLiteral("MenuEffect"), QStringLiteral("效果"));
    addCommand(effect, QStringLiteral("ViewFabric"), QStringLiteral("模拟效果"), {}, true);
    addCommand(effect, QStringLiteral("ViewTrueFabrice"), QStringLiteral("1:1效果"), {}, true);
    for (int i = 1; i <= 3; ++i)
        addCommand(effect, QStringLiteral("EffectFuzz%1").arg(i), QStringLiteral("起毛%1").arg(i),
                   {}, true);
    addCommand(effect, QStringLiteral("EffectWeftFuzz"), QStringLiteral("纬向起毛"))->setVisible(false);
    addCommand(effect, QStringLiteral("EffectTowel1"), QStringLiteral("毛巾效果1"))->setVisible(false);
    addCommand(effect, QStringLiteral("EffectTowel2"), QStringLiteral("毛巾效果2"))->setVisible(false);

    QMenu *switcher = addMenu(QStringLiteral("MenuSwitch"), QStringLiteral("功能切换"));
    m_switchGroup = new QActionGroup(this);
    for (const auto &[name, text] :
         {std::pair{u"SysYarnDesign", u"纱线设计"}, std::pair{u"SysWeaveDesign", u"组织设计"},
          std::pair{u"SysFabricDesign", u"面料设计"}, std::pair{u"SysModule", u"模特着装"},
          std::pair{u"SysTechnicDesign", u"工艺设计"}}) {
        QAction *action = addCommand(switcher, QString::fromUtf16(name), QString::fromUtf16(text));
        action->setCheckable(true);
        m_switchGroup->addAction(action);
    }
    m_actions.value(QStringLiteral("SysFabricDesign"))->setChecked(true);

    QMenu *window = addMenu(QStringLiteral("MenuWindow"), QStringLiteral("窗口"));
    addCommand(window, QStringLiteral("WindowCascade"), QStringLiteral("层叠窗口"));
    addCommand(window, QStringLiteral("WindowTileHorizontal"), QStringLiteral("水平平铺"));
    addCommand(window, QStringLiteral("WindowTileVertical"), QStringLiteral("垂直平铺"));
    addCommand(window, QStringLiteral("WindowMinimizeAll"), QStringLiteral("最小化所有窗口"));
    addCommand(window, QStringLiteral("WindowArrangeAll"), QStringLiteral("排列图标"))->setVisible(false);

    QMenu *help = addMenu(QStringLiteral("MenuHelp"), QStringLiteral("帮助"));
    addCommand(help, QStringLiteral("HelpContents"), QStringLiteral("帮助主题(&F1)"))->setVisible(false);
    addCommand(help, QStringLiteral("HelpSysSet"), QStringLiteral("系统设置"));
    addCommand(help, QStringLiteral("HelpDbBack"), QStringLiteral("数据备份"))->setVisible(false);
    addCommand(help, QStringLiteral("HelpAbout"), QStringLiteral("关于软件"));
}

void TFrmDeSignMain::connectCommands()
{
    // Commands whose windows do not exist yet stay visible but disabled.
    for (QAction *action : std::as_const(m_actions))
        action->setEnabled(false);
    auto on = [this](const char16_t *name, auto slot) {
        QAction *action = m_actions.value(QString::fromUtf16(name));
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, slot);
    };
    on(u"FileExit", [this] { close(); });
    on(u"ViewToolBar", [this](bool checked) { ToolBand->setVisible(checked); });
    on(u"ViewStatusBar", [this](bool checked) { m_statusBar1->setVisible(checked); });
    on(u"SysFabricDesign", [this] { m_workbenches->ShowFabricDesign(); });
    on(u"WindowCascade", [this] { m_mdiArea->cascadeSubWindows(); });
    on(u"WindowTileHorizontal", [this] { tileSubWindows(Qt::Vertical); });
    on(u"WindowTileVertical", [this] { tileSubWindows(Qt::Horizontal); });
    on(u"WindowMinimizeAll", [this] {
        for (QMdiSubWindow *child : m_mdiArea->subWindowList())
            child->showMinimized();
    });
    on(u"HelpAbout", [this] { showAbout(); });
}

// Tiles the visible design instances side by side (Qt::Horizontal) or one above the other.
void TFrmDeSignMain::tileSubWindows(Qt::Orientation orientation)
{
    QList<QMdiSubWindow *> children;
    for (QMdiSubWindow *child : m_mdiArea->subWindowList())
        if (!child->isMinimized())
            children.append(child);
    if (children.isEmpty())
        return;
    const QRect area = m_mdiArea->viewport()->rect();
    const int n = int(children.size());
    for (int i = 0; i < n; ++i) {
        children[i]->showNormal();
        if (orientation == Qt::Horizontal) {
            const int x0 = area.width() * i / n, x1 = area.width() * (i + 1) / n;
            children[i]->setGeometry(x0, 0, x1 - x0, area.height());
        } else {
            const int y0 = area.height() * i / n, y1 = area.height() * (i + 1) / n;
            children[i]->setGeometry(0, y0, area.width(), y1 - y0);
        }
    }
}

void TFrmDeSignMain::showEvent(QShowEvent *event)
{
    TJqMainForm::showEvent(event);
    if (m_firstShow) {
        m_firstShow = false;
        FormFirstShow();
    }
}

void TFrmDeSignMain::FormFirstShow()
{
    m_actions.value(QStringLiteral("SysYarnDesign"))->setVisible(false);
    if (App)
        applySystemType(App->SystemType);
}

void TFrmDeSignMain::applySystemType(int systemType)
{
    switch (systemType) {
    case 1:
    case 3:
        m_actions.value(QStringLiteral("SysModule"))->setVisible(false);
        break;
    case 2:
        m_actions.value(QStringLiteral("SysModule"))->trigger();
        break;
    case 4:
        for (const char16_t *name : {u"SysWeaveDesign", u"SysFabricDesign", u"HelpSysSet", u"HelpDbBack"})
            m_actions.value(QString::fromUtf16(name))->setVisible(false);
        m_actions.value(QStringLiteral("SysModule"))->trigger();
        break;
    default:
        break;
    }
}

void TFrmDeSignMain::closeEvent(QCloseEvent *event)
{
    // Design instances agree to close only in fabric design; then the quit question decides.
    if (CurrentWorkbench() != wbFabricDesign && !m_mdiArea->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    if (TPrompts::question(this, LanguageTexts().MessageCaption, LanguageTexts().QuitQuestion))
        event->accept();
    else
        event->ignore();
}

void TFrmDeSignMain::showAbout()
{
    QApplication::restoreOverrideCursor();
    QMessageBox box(this);
    box.setObjectName(QStringLiteral("AboutBox"));
    box.setWindowTitle(QStringLiteral("关于软件"));
    box.setIconPixmap(windowIcon().pixmap(64, 64));
    box.setText(QStringLiteral("<b>Qarna 色织物设计系统</b><br>版本 %1")
                    .arg(QCoreApplication::applicationVersion()));
    box.setInformativeText(QStringLiteral("组织与上机图、纱线排列、织物模拟、花式纱线、色卡与模特试衣。"));
    box.exec();
}

} // namespace qarna
