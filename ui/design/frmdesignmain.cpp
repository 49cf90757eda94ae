/*
 * Builds the fabric design main window: an MDI area of design instances, the menus and toolbar,
 * the status bar and the tool windows that act on the design shown. addCommand registers every
 * action by object name in m_actions, and connectCommands later looks each one up by that name, so
 * menus must be built before commands are wired. FormActivate and InstanceClosed keep m_active,
 * the span state, the tick windows and the command states in step with the MDI area. The first
 * design instance is made on first show, and closing asks about unsaved work before autosaves are
 * dropped.
 */
#include "ui/design/frmdesignmain.h"

#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/globals.h"
#include "core/app/inputfile.h"
#include "core/app/interfacetexts.h"
#include "core/app/writelogs.h"
#include "core/fabric/caretaker.h"
#include "core/fabric/fabriccalculator.h"
#include "core/fabric/fabricfile.h"
#include "core/fabric/fabricstore.h"
#include "core/fabric/imagelab.h"
#include "core/fabric/realisticfabric.h"
#include "core/fabric/technic.h"
#include "core/fabric/yarnediting.h"
#include "core/weave/loomdraft.h"
#include "core/weave/wiffile.h"
#include "ui/app/frmdbback.h"
#include "ui/app/frmhelp.h"
#include "ui/app/frmsysset.h"
#include "ui/app/language.h"
#include "ui/app/printing.h"
#include "ui/app/uiobj.h"
#include "ui/app/uiresources.h"
#include "ui/app/virtualprinter.h"
#include "ui/colour/frmcolorcardex.h"
#include "ui/colour/frmcolorset.h"
#include "ui/design/frmafabric.h"
#include "ui/design/frmauto.h"
#include "ui/design/frmautogezi.h"
#include "ui/design/frmfabricdensity.h"
#include "ui/design/frminputyarnwidths.h"
#include "ui/design/frmorvelleprsetdlgex.h"
#include "ui/design/frmrealisticset.h"
#include "ui/design/frmsavefabric.h"
#include "ui/design/frmyarnchoise.h"
#include "ui/design/frmyarncolorpercent.h"
#include "ui/design/frmyarnsorder.h"
#include "ui/design/frmyarnsorderdouble.h"
#include "ui/design/frmyarnsorderpro.h"
#include "ui/library/formtoolquery.h"
#include "ui/library/frmfabricstore.h"
#include "ui/library/frmfindfabric.h"
#include "ui/library/frmsavetuxing.h"
#include "ui/technic/frmprocesssheet.h"
#include "ui/widgets/commandicons.h"
#include "ui/widgets/prompts.h"

#include <QAction>
#include <QActionGroup>
#include <QPainter>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPrinter>
#include <QDate>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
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

// The MDI area, the hidden Panel1 and the status bar are made in the initializer list because
// FormCreate hands all three to the workbench interface.
TFrmDeSignMain::TFrmDeSignMain(QWidget *parent)
    : TJqMainForm(parent), m_mdiArea(new QMdiArea(this)), m_panel1(new QWidget(this)),
      m_statusBar1(new QStatusBar(this))
{
    initUiResources();
    setObjectName(QStringLiteral("FrmDeSignMain"));
    setWindowTitle(Tx(QStringLiteral("Qarna织物设计系统")));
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

TFrmDeSignMain::~TFrmDeSignMain()
{
    // The design instances go first, while this window and the windows that borrowed their
    // weaves are still whole; then nothing of theirs calls back into a half-destroyed window.
    // Closed instances may still wait for their deferred deletion.
    for (TFrmAFabric *instance : findChildren<TFrmAFabric *>())
        delete instance;
    // After the instances are gone, their autosave records are dropped, and the area's signals are
    // cut so that its own teardown no longer calls FormActivate.
    forgetAllAutosaves();
    disconnect(m_mdiArea, nullptr, this, nullptr);
}

void TFrmDeSignMain::FormCreate()
{
    // The menus and toolbar extras fill m_actions before connectCommands looks actions up by name.
    buildMenus();
    buildToolBarExtras();
    buildYarnEditing();
    ApplyLanguage(LanguageTexts().Language, FormClassName(this), this);
    startAutosave();
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &TFrmDeSignMain::FormActivate);
    // The workbench interface receives the area, the panel and the status bar made in the
    // constructor.
    m_workbenches = std::make_unique<TInterface>(this, m_mdiArea, m_panel1, m_statusBar1);
    // The program starts in fabric design, whatever an earlier main window left current.
    SetCurrentWorkbench(wbFabricDesign);
    WorkMenu = menuBar();
    connectCommands();

    // Minimum pixel widths of the four status panels, kept in m_statusPanels at indexes 0 to 3.
    const int widths[] = {30, 120, 120, 50};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(this);
        panel->setMinimumWidth(widths[i]);
        m_statusBar1->addWidget(panel);
        m_statusPanels[size_t(i)] = panel;
    }
    // The permanent right-hand label names the connected library, or says none is connected when
    // App is missing or not connected.
    auto *library = new QLabel(this);
    library->setText(App && App->IsConnected()
                         ? Tx(QStringLiteral("数据库: %1")).arg(App->LibraryName())
                         : QStringLiteral("数据库未连接"));
    m_statusBar1->addPermanentWidget(library);
}

QMenu *TFrmDeSignMain::addMenu(const QString &name, const QString &caption)
{
    QMenu *menu = menuBar()->addMenu(caption);
    // The object name lets connectCommands find the menu again with findChild.
    menu->setObjectName(name);
    return menu;
}

QAction *TFrmDeSignMain::addCommand(QMenu *menu, const QString &name, const QString &caption,
                                    const QKeySequence &shortcut, bool toolButton)
{
    // One QAction serves both the menu and the toolbar, so enabling or checking it shows in both
    // places.
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    menu->addAction(action);
    // The icon is looked up by the same name that keys m_actions.
    action->setIcon(commandIcon(name));
    if (toolButton)
        ToolBand->addAction(action);
    m_actions.insert(name, action);
    return action;
}

void TFrmDeSignMain::buildMenus()
{
    // The toolbar must exist before any addCommand with toolButton set.
    ToolBand = addToolBar(QStringLiteral("工具栏"));
    ToolBand->setObjectName(QStringLiteral("CoolBar1"));
    ToolBand->setMovable(false);
    ToolBand->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBand->setIconSize(QSize(22, 22));

    QMenu *file = addMenu(QStringLiteral("MenuFile"), QStringLiteral("文件"));
    addCommand(file, QStringLiteral("FileNew"), QStringLiteral("新建"), QKeySequence::New, true);
    addCommand(file, QStringLiteral("FileOpen"), QStringLiteral("打开"), QKeySequence::Open, true);
    addCommand(file, QStringLiteral("FileOpenTechnic"), QStringLiteral("打开工艺"));
    addCommand(file, QStringLiteral("FileSave"), QStringLiteral("保存"), QKeySequence::Save, true);
    addCommand(file, QStringLiteral("FileSaveAs"), QStringLiteral("另存为(&A)"));
    file->addSeparator();
    addCommand(file, QStringLiteral("FileOpenFile"), QStringLiteral("打开文件"));
    addCommand(file, QStringLiteral("FileSaveFile"), QStringLiteral("存为文件"));
    addCommand(file, QStringLiteral("FileQuery"), QStringLiteral("数据查询"));
    addCommand(file, QStringLiteral("FileSaveImage"), QStringLiteral("存为图片"));
    // These items are built hidden but still registered by name; connectCommands wires only some
    // of them.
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
        ->setToolTip(Tx(QStringLiteral("打印豫览")));
    addCommand(file, QStringLiteral("FilePrint"), QStringLiteral("打印..."), QKeySequence::Print, true);
    addCommand(file, QStringLiteral("FilePrintTechnic"), QStringLiteral("打印上机工艺"));
    addCommand(file, QStringLiteral("FilePrintWeave"), QStringLiteral("打印组织图"));
    file->addSeparator();
    addCommand(file, QStringLiteral("FileExit"), QStringLiteral("退出"));

    // The edit menu is made but never shown.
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
    addCommand(view, QStringLiteral("ViewColorCard"), QStringLiteral("色卡"));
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
    addCommand(effect, QStringLiteral("EffectRealistic"), QStringLiteral("真实感效果"), QKeySequence(Qt::Key_F7));
    addCommand(effect, QStringLiteral("EffectRealisticBack"), QStringLiteral("真实感效果(反面)"),
               QKeySequence(Qt::SHIFT | Qt::Key_F7));
    addCommand(effect, QStringLiteral("EffectRealisticSet"), QStringLiteral("真实感设置..."));
    // EffectFuzz1 to EffectFuzz3; connectCommands builds the same names from mode + 1.
    for (int i = 1; i <= 3; ++i)
        addCommand(effect, QStringLiteral("EffectFuzz%1").arg(i), Tx(QStringLiteral("起毛%1")).arg(i),
                   {}, true);
    addCommand(effect, QStringLiteral("EffectWeftFuzz"), QStringLiteral("纬向起毛"))->setVisible(false);
    addCommand(effect, QStringLiteral("EffectTowel1"), QStringLiteral("毛巾效果1"))->setVisible(false);
    addCommand(effect, QStringLiteral("EffectTowel2"), QStringLiteral("毛巾效果2"))->setVisible(false);

    QMenu *switcher = addMenu(QStringLiteral("MenuSwitch"), QStringLiteral("功能切换"));
    // Only one workbench item can be checked at a time; the process sheet item is left outside the
    // group.
    m_switchGroup = new QActionGroup(this);
    for (const auto &[name, text] :
         {std::pair{u"SysYarnDesign", u"纱线设计"}, std::pair{u"SysWeaveDesign", u"组织设计"},
          std::pair{u"SysFabricDesign", u"面料设计"}, std::pair{u"SysModule", u"模特着装"},
          std::pair{u"SysTechnicDesign", u"工艺设计"}}) {
        QAction *action = addCommand(switcher, QString::fromUtf16(name), QString::fromUtf16(text));
        // The process sheet opens over the fabric design; it is no workbench of its own.
        if (QStringView(name) == u"SysTechnicDesign")
            continue;
        action->setCheckable(true);
        m_switchGroup->addAction(action);
    }
    // Matches the fabric design workbench that FormCreate makes current.
    m_actions.value(QStringLiteral("SysFabricDesign"))->setChecked(true);

    QMenu *window = addMenu(QStringLiteral("MenuWindow"), QStringLiteral("窗口"));
    addCommand(window, QStringLiteral("WindowCascade"), QStringLiteral("层叠窗口"));
    addCommand(window, QStringLiteral("WindowTileHorizontal"), QStringLiteral("水平平铺"));
    addCommand(window, QStringLiteral("WindowTileVertical"), QStringLiteral("垂直平铺"));
    addCommand(window, QStringLiteral("WindowMinimizeAll"), QStringLiteral("最小化所有窗口"));
    addCommand(window, QStringLiteral("WindowArrangeAll"), QStringLiteral("排列图标"))->setVisible(false);

    QMenu *help = addMenu(QStringLiteral("MenuHelp"), QStringLiteral("帮助"));
    addCommand(help, QStringLiteral("HelpContents"), QStringLiteral("帮助主题(&F1)"),
               QKeySequence::HelpContents);
    addCommand(help, QStringLiteral("HelpSysSet"), QStringLiteral("系统设置"));
    addCommand(help, QStringLiteral("HelpDbBack"), QStringLiteral("数据备份"));
    QMenu *language = help->addMenu(QStringLiteral("语言"));
    language->setObjectName(QStringLiteral("MenuLanguage"));
    // An exclusive pair; which one is checked at start is set in connectCommands from
    // App->Language.
    auto *languages = new QActionGroup(this);
    for (const auto &[name, caption] : {std::pair{"HelpLanguageChinese", "中文"},
                                        std::pair{"HelpLanguageEnglish", "English"}}) {
        QAction *choice = addCommand(language, QLatin1String(name), QString::fromUtf8(caption));
        choice->setCheckable(true);
        languages->addAction(choice);
    }
    addCommand(help, QStringLiteral("HelpAbout"), QStringLiteral("关于软件"));
}

void TFrmDeSignMain::buildToolBarExtras()
{
    ToolBand->addSeparator();
    // Undo, redo and zoom appear only on the toolbar, but they are registered in m_actions so they
    // can be wired and enabled by name.
    m_undo = new QAction(QStringLiteral("撤销"), this);
    m_undo->setObjectName(QStringLiteral("BtnUndo"));
    m_undo->setShortcut(QKeySequence::Undo);
    m_redo = new QAction(QStringLiteral("重做"), this);
    m_redo->setObjectName(QStringLiteral("BtnRedo"));
    m_redo->setShortcut(QKeySequence::Redo);
    m_undo->setIcon(commandIcon(m_undo->objectName()));
    m_redo->setIcon(commandIcon(m_redo->objectName()));
    ToolBand->addAction(m_undo);
    ToolBand->addAction(m_redo);
    m_actions.insert(m_undo->objectName(), m_undo);
    m_actions.insert(m_redo->objectName(), m_redo);
    ToolBand->addSeparator();
    // A toolbar widget rather than an action, so it is not in m_actions.
    m_chkSingle = new QCheckBox(QStringLiteral("单循环"), this);
    m_chkSingle->setObjectName(QStringLiteral("ChkSingleRepeat"));
    ToolBand->addWidget(m_chkSingle);
    QAction *zoom = new QAction(QStringLiteral("放大"), this);
    zoom->setObjectName(QStringLiteral("BtnZoom"));
    zoom->setIcon(commandIcon(zoom->objectName()));
    ToolBand->addAction(zoom);
    m_actions.insert(zoom->objectName(), zoom);
}

void TFrmDeSignMain::connectCommands()
{
    // Commands whose windows do not exist yet stay visible but disabled.
    for (QAction *action : std::as_const(m_actions))
        action->setEnabled(false);
    // Every name passed here must have been registered by addCommand or buildToolBarExtras; each
    // such action is enabled and connected.
    auto on = [this](const QString &name, auto slot) {
        QAction *action = m_actions.value(name);
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, slot);
    };
    on(QStringLiteral("FileNew"), [this] { NewInstance(); });
    on(QStringLiteral("FileSave"), [this] { SaveFabric(false); });
    on(QStringLiteral("FileSaveAs"), [this] { SaveFabric(true); });
    on(QStringLiteral("FileOpenFile"), [this] { openFabricFileCommand(); });
    on(QStringLiteral("FileSaveFile"), [this] { saveFabricFileCommand(); });
    // Picture mode 0 saves the view as shown; the modes 2 and 3 below are the print-based
    // variants.
    on(QStringLiteral("FileSaveImage"), [this] { savePictureCommand(0); });
    // The hidden variants save the cloth as printed: the whole print area, or one repeat.
    on(QStringLiteral("FileSaveImageTiled"), [this] { savePictureCommand(2); });
    on(QStringLiteral("FileSaveImageRepeat"), [this] { savePictureCommand(3); });
    on(QStringLiteral("FileExit"), [this] { close(); });
    // The wanted state is kept apart from the visibility itself.
    on(QStringLiteral("ViewToolBar"), [this](bool checked) {
        ToolBandWanted = checked;
        ToolBand->setVisible(checked);
    });
    on(QStringLiteral("ViewStatusBar"), [this](bool checked) {
        StatusBarWanted = checked;
        m_statusBar1->setVisible(checked);
    });
    on(QStringLiteral("ViewYarnOrder"), [this] { showYarnsOrder(); });
    on(QStringLiteral("ViewFabricdensity"), [this] { showFabricDensity(); });
    on(QStringLiteral("ViewWYarnColor"), [this] { showWeftCover(); });
    on(QStringLiteral("viewYarnWidth"), [this] { showYarnWidths(); });
    on(QStringLiteral("ViewYarnChange"), [this] { showYarnChoice(); });
    on(QStringLiteral("ViewChangeColor"), [this] { showAutoColouring(); });
    on(QStringLiteral("ViewYarnOrderDouble"), [this] { showYarnsOrderDouble(); });
    on(QStringLiteral("ViewYarnOrderPro"), [this] { showYarnsOrderPro(); });
    on(QStringLiteral("FileOpen"), [this] { showFabricBrowser(); });
    on(QStringLiteral("FileOpenTechnic"), [this] { showTechnicQuery(); });
    on(QStringLiteral("FileQuery"), [this] { showFabricSearch(); });
    on(QStringLiteral("ViewFabricStore"), [this] { showFabricStore(); });
    on(QStringLiteral("SysTechnicDesign"), [this] { showProcessSheet(); });
    on(QStringLiteral("ViewColorSet"), [this] { ShowColorSet(nullptr); });
    on(QStringLiteral("FilePrintArea"), [this] {
        if (m_active)
            EditPrintArea(this, m_active->PageSettings);
    });
    on(QStringLiteral("FilePageSetup"), [this] {
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            TPrompts::warning(this, LanguageTexts().MessageCaption, QStringLiteral("请首先安装打印机"));
            return;
        }
        // The dialog edits the shared printer() that printing later uses.
        QPageSetupDialog dialog(&printer(), this);
        dialog.exec();
    });
    on(QStringLiteral("FilePrint"), [this] { printFabric(false); });
    on(QStringLiteral("FilePrintWeave"), [this] {
        if (m_active)
            PrintDraft(this, m_active->Weaves(), weaveName(*m_active));
    });
    // Uses the same mode 2 as the tiled image item.
    on(QStringLiteral("FileSavePrintImage"), [this] { savePictureCommand(2); });
    on(QStringLiteral("FilePrintPreview"), [this] { printFabric(true); });
    on(QStringLiteral("HelpSysSet"), [this] {
        TFrmSysSet settings(this);
        settings.exec();
    });
    on(QStringLiteral("HelpDbBack"), [this] {
        TFrmDbBack backups(this);
        backups.exec();
    });
    on(QStringLiteral("ViewColorCard"), [this] {
        // The card to leaf through and print; as a picker it is opened by the colour adjustment.
        if (!m_colorCard)
            m_colorCard = new TFrmColorCardEx(this);
        m_colorCard->show();
        m_colorCard->raise();
    });
    on(QStringLiteral("ViewFabricFanyang"), [this] { showProcessSheet(); });
    on(QStringLiteral("FilePrintTechnic"), [this] {
        if (TFrmProcessSheet *sheet = showProcessSheet())
            sheet->Print();
    });
    on(QStringLiteral("ViewChangeGexing"), [this] { showAutoChecks(); });
    on(QStringLiteral("ViewFabric"), [this] { GetFabricImg(0); });
    on(QStringLiteral("ViewTrueFabrice"), [this] {
        if (m_active)
            ShowTrueSize(0);
    });
    // mode 0, 1 and 2 serve EffectFuzz1, EffectFuzz2 and EffectFuzz3.
    for (int mode = 0; mode < 3; ++mode)
        on(QStringLiteral("EffectFuzz%1").arg(mode + 1), [this, mode] { ApplyEffect(mode); });
    on(QStringLiteral("EffectRealistic"), [this] { ShowRealistic(0); });
    on(QStringLiteral("EffectRealisticBack"), [this] { ShowRealistic(1); });
    on(QStringLiteral("EffectRealisticSet"), [this] {
        // With no active design the dialog gets an empty name list.
        TYarnNames names;
        if (m_active)
            names = m_active->FabricView().YarnName;
        TFrmRealisticSet dialog(m_realistic, names, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        m_realistic = dialog.Options();
        // Only a realistic picture already on screen is redrawn, on the side last shown.
        if (m_active && m_active->PictureKind == pkRealistic)
            ShowRealistic(m_realisticSide);
    });
    // The realistic cloth is drawn anew at twice the zoom, back to the start after eight times.
    on(QStringLiteral("BtnZoom"), [this] {
        if (m_active && m_active->PictureKind == pkRealistic) {
            // The zoom runs 1, 2, 4, 8, then back to 1.
            m_realisticZoom = m_realisticZoom >= 8 ? 1 : m_realisticZoom * 2;
            ShowRealistic(m_realisticSide);
        } else {
            // Any picture other than a realistic one takes the ordinary quarter zoom.
            ZoomQuarter();
        }
    });
    on(QStringLiteral("BtnUndo"), [this] { Undo(); });
    on(QStringLiteral("BtnRedo"), [this] { Redo(); });
    on(QStringLiteral("SysFabricDesign"), [this] {
        m_workbenches->ShowFabricDesign();
        // Returning to fabric design refills the follow weaves and redraws the design only if its
        // picture is out of date.
        fillFollowWeaves();
        redrawIfStale();
    });
    on(QStringLiteral("WindowCascade"), [this] { m_mdiArea->cascadeSubWindows(); });
    // The horizontal tiling item stacks the windows one above the other, which tileSubWindows does
    // for Qt::Vertical.
    on(QStringLiteral("WindowTileHorizontal"), [this] { tileSubWindows(Qt::Vertical); });
    on(QStringLiteral("WindowTileVertical"), [this] { tileSubWindows(Qt::Horizontal); });
    on(QStringLiteral("WindowMinimizeAll"), [this] {
        for (QMdiSubWindow *child : m_mdiArea->subWindowList())
            child->showMinimized();
    });
    on(QStringLiteral("HelpAbout"), [this] { showAbout(); });
    on(QStringLiteral("HelpContents"), [this] { showHelp(); });
    on(QStringLiteral("HelpLanguageChinese"), [this] { chooseLanguage(QStringLiteral("Chinese")); });
    on(QStringLiteral("HelpLanguageEnglish"), [this] { chooseLanguage(QStringLiteral("English")); });
    // Without App the Chinese item is checked.
    const bool english = App && App->Language == QLatin1String("English");
    m_actions.value(english ? QStringLiteral("HelpLanguageEnglish")
                            : QStringLiteral("HelpLanguageChinese"))
        ->setChecked(true);
    // The menus are found by the object names set in addMenu, and these three are recorded as the
    // fabric workbench's menus.
    for (const char *menu : {"MenuFile", "MenuView", "MenuEffect"})
        m_workbenches->UIObj().FabricMenus.append(
            findChild<QMenu *>(QLatin1String(menu))->menuAction());
    m_workbenches->UIObj().MenuAnchor = findChild<QMenu *>(QStringLiteral("MenuSwitch"))->menuAction();
    // The weave editor's edits went to the active design's document: show it as it is now.
    m_workbenches->UIObj().FabricDesignShown = [this] { ShowDocument(); };
    // The tool windows act on the design shown: they hide with the workbench.
    m_workbenches->UIObj().FabricDesignLeft = [this] {
        stopTickWindows();
        for (QWidget *tool : std::initializer_list<QWidget *>{
                 m_yarnsOrder, m_yarnsOrderPro, m_yarnsOrderDouble, m_colorSet, m_auto,
                 m_autoChecks, m_processSheet})
            if (tool)
                tool->hide();
    };
    // The `on` calls above enabled undo and redo; they stay off until the active design's history
    // turns them on.
    m_undo->setEnabled(false);
    m_redo->setEnabled(false);
}

void TFrmDeSignMain::reportError(const QString &text)
{
    // The message clears itself after ten seconds.
    statusBar()->showMessage(text, 10000);
}

TScChangeFabricShow *TFrmDeSignMain::FabricView() const
{
    // Null whenever no design is active.
    return m_active ? &m_active->FabricView() : nullptr;
}

QList<TFrmAFabric *> TFrmDeSignMain::Instances() const
{
    QList<TFrmAFabric *> list;
    // Only subwindows that hold a design instance count, in the area's list order.
    for (QMdiSubWindow *window : m_mdiArea->subWindowList())
        if (auto *instance = qobject_cast<TFrmAFabric *>(window->widget()))
            list.append(instance);
    return list;
}

TFrmAFabric *TFrmDeSignMain::NewInstance()
{
    auto *instance = new TFrmAFabric;
    // Said once the drawing is done: a message box inside it would let other events use the
    // view half drawn.
    instance->FabricView().Reporter = [this](const QString &text) {
        QMetaObject::invokeMethod(
            this, [this, text] { TPrompts::warning(this, LanguageTexts().MessageCaption, text); },
            Qt::QueuedConnection);
    };
    // Clicks on the swatches of a design that is not active are ignored.
    instance->SwatchClicked = [this, instance](int yarn) {
        if (instance == m_active)
            ShowColorSet(instance->Swatches()[size_t(yarn)]);
    };
    instance->PictureMouseDown = [this, instance](Qt::MouseButton button, QPoint at) {
        Image1MouseDown(instance, button, at);
    };
    instance->PictureMouseMove = [this, instance](QPoint at) { Image1MouseMove(instance, at); };
    // Closing a design first asks whether to save it.
    instance->MayClose = [this, instance] { return MaySave(instance); };
    // A yarn operation in progress gives the new picture a cross cursor.
    instance->Image1()->setCursor(YarnOperation != 0 ? Qt::CrossCursor : Qt::ArrowCursor);
    connect(instance, &TFrmAFabric::closing, this, &TFrmDeSignMain::InstanceClosed);
    QMdiSubWindow *window = m_mdiArea->addSubWindow(instance);
    instance->UpdateTitle();
    // The subwindow is deleted when it closes; the event filter sends its events to this window
    // too.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->installEventFilter(this);
    window->showMaximized();
    m_mdiArea->setActiveSubWindow(window);
    // Called directly so that m_active is the new instance before GetFabricImg draws for it, even
    // if the area's own activation signal has already come.
    FormActivate(window);
    // A new design shows its default fabric at once.
    GetFabricImg(0);
    return instance;
}

void TFrmDeSignMain::InstanceClosed(TFrmAFabric *closed)
{
    // Outside listeners hear of the closing before any local state is cleared.
    if (InstanceClosing)
        InstanceClosing(closed->Document());
    // A running tick window that works on this design stops.
    if (m_tickTarget == closed)
        stopTickWindows();
    // Closed designs were saved or let go: their autosave goes with them.
    forgetAutosave(closed);
    // The follow weave must never edit the weave of a design that is gone.
    if (m_yarnEditor && m_yarnEditor->Operator.Target == &closed->Weaves().Weave)
        m_yarnEditor->Reset();
    if (m_active == closed) {
        m_active = nullptr;
        SpanOpen = false;
    }
    bool othersOpen = false;
    // The closed instance may still be listed while it waits for deletion, so it is skipped:
    // closing A with A and B open gives true, closing the only A gives false.
    for (TFrmAFabric *instance : Instances())
        othersOpen = othersOpen || instance != closed;
    if (othersOpen)
        return; // the next active instance takes over when the area activates it
    // With no design left, the commands, status bar and yarn order window are brought to the empty
    // state.
    SpanOpen = false;
    updateCommandStates();
    RefreshStatusbar();
    refreshYarnsOrder(true);
}

int TFrmDeSignMain::ActiveFabricId() const
{
    // -1 when no design is active or its TexId is 0 or below.
    return m_active && m_active->FabricView().Tex.TexId > 0 ? m_active->FabricView().Tex.TexId : -1;
}

void TFrmDeSignMain::EnsureInstance()
{
    // Creates a design only when none is active and none is open.
    if (!m_active && Instances().isEmpty())
        NewInstance();
}

void TFrmDeSignMain::FormActivate(QMdiSubWindow *window)
{
    // The area reports a null window when no subwindow is active.
    auto *instance = window ? qobject_cast<TFrmAFabric *>(window->widget()) : nullptr;
    if (!instance) {
        // A null activation while designs are still open keeps the current m_active.
        if (Instances().isEmpty()) {
            m_active = nullptr;
            SpanOpen = false;
        }
        updateCommandStates();
        return;
    }
    // Reactivating the same design only redraws if stale and refreshes; a different design also
    // resets the yarn editor, the span and the running ticks.
    const bool changed = m_active != instance;
    m_active = instance;
    if (changed) {
        m_yarnEditor->Reset();
        SpanOpen = false;
        ClearSpan(YarnOperation);
        // A running colouring belongs to the design it started on.
        if (m_tickTarget)
            stopTickWindows();
    }
    if (InstanceActivated)
        InstanceActivated(instance->Document());
    redrawIfStale();
    updateCommandStates();
    if (changed)
        updateHistoryCommands();
    RefreshStatusbar();
    if (changed)
        refreshYarnsOrder(true);
}

void TFrmDeSignMain::updateCommandStates()
{
    const bool open = m_active != nullptr;
    // Each of these commands needs a design; they are all enabled together when one is active.
    for (const char16_t *name :
         {u"FileSave", u"FileSaveAs", u"FileSaveFile", u"FileSaveImage", u"FileSaveImageTiled",
          u"FileSaveImageRepeat", u"BtnZoom", u"ViewTrueFabrice", u"EffectFuzz1", u"EffectFuzz2",
          u"EffectFuzz3", u"ViewFabricdensity", u"ViewWYarnColor", u"viewYarnWidth",
          u"ViewYarnChange", u"ViewChangeColor", u"ViewChangeGexing", u"SysTechnicDesign",
          u"ViewFabricFanyang", u"FilePrintTechnic", u"ViewColorSet", u"FilePrint",
          u"FilePrintPreview", u"FilePrintArea", u"FileSavePrintImage", u"FilePrintWeave",
          u"EffectRealistic", u"EffectRealisticBack", u"EffectRealisticSet"})
        m_actions.value(QString::fromUtf16(name))->setEnabled(open);
    // The history belongs to the designs; with none open there is nothing to step through.
    if (!open) {
        // Only disabled here; enabling is left to the history update when a design becomes active.
        m_undo->setEnabled(false);
        m_redo->setEnabled(false);
    }
}

// Tiles the visible design instances side by side (Qt::Horizontal) or one above the other.
void TFrmDeSignMain::tileSubWindows(Qt::Orientation orientation)
{
    // Minimized windows keep their place and are left out of the division.
    QList<QMdiSubWindow *> children;
    for (QMdiSubWindow *child : m_mdiArea->subWindowList())
        if (!child->isMinimized())
            children.append(child);
    if (children.isEmpty())
        return;
    const QRect area = m_mdiArea->viewport()->rect();
    const int n = int(children.size());
    for (int i = 0; i < n; ++i) {
        // showNormal first, since a maximized window would not take the geometry set next.
        children[i]->showNormal();
        if (orientation == Qt::Horizontal) {
            // With a width of 1000 and n = 3 the columns are 0-333, 333-666 and 666-1000; integer
            // division makes the last one reach the edge exactly.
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
    // FormFirstShow runs once, on the first show only; NotifyInstance runs on every show.
    if (m_firstShow) {
        m_firstShow = false;
        FormFirstShow();
    }
    NotifyInstance(QString());
}

void TFrmDeSignMain::resizeEvent(QResizeEvent *event)
{
    TJqMainForm::resizeEvent(event);
    fitToolBar();
}

void TFrmDeSignMain::fitToolBar()
{
    if (!ToolBand)
        return;
    // The width with text is measured only while text is shown, since the icon-only hint is
    // narrower.
    if (ToolBand->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
        m_toolBarTextWidth = ToolBand->sizeHint().width();
    const Qt::ToolButtonStyle style
        = m_toolBarTextWidth <= width() ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly;
    if (style != ToolBand->toolButtonStyle())
        ToolBand->setToolButtonStyle(style);
}

void TFrmDeSignMain::FormFirstShow()
{
    // The first design is made once the window is on screen.
    NewInstance();
    // Settings that were wrong and replaced while starting are said once.
    if (App && !App->SettingsWarnings.isEmpty())
        statusBar()->showMessage(App->SettingsWarnings.join(u' '), 20000);
    // The item stays only where the yarn design workbench is installed.
    QAction *yarnDesign = m_actions.value(QStringLiteral("SysYarnDesign"));
    // Left visible only if something has enabled it by now; connectCommands itself never wires it.
    yarnDesign->setVisible(yarnDesign->isEnabled());
    if (App)
        applySystemType(App->SystemType);
}

void TFrmDeSignMain::applySystemType(int systemType)
{
    // Types 1 and 3 hide the model dressing item; 2 opens that workbench; 4 also hides the other
    // workbenches, the settings and the backup; any other type changes nothing.
    switch (systemType) {
    case 1:
    case 3:
        m_actions.value(QStringLiteral("SysModule"))->setVisible(false);
        break;
    case 2:
        m_actions.value(QStringLiteral("SysModule"))->trigger();
        break;
    case 4:
        for (const char16_t *name : {u"SysWeaveDesign", u"SysFabricDesign", u"SysYarnDesign",
                                     u"HelpSysSet", u"HelpDbBack"})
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
    // Then each changed design and workbench is asked about before anything is dropped.
    if (TPrompts::question(this, LanguageTexts().MessageCaption, LanguageTexts().QuitQuestion)
        && maySaveAll()) {
        // Ticks stop and autosaves are dropped only once the close is accepted.
        stopTickWindows();
        forgetAllAutosaves();
        event->accept();
    } else {
        event->ignore();
    }
}

void TFrmDeSignMain::showHelp()
{
    // Made once and reused on later calls.
    if (!m_help)
        m_help = new TFrmHelp(this);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void TFrmDeSignMain::chooseLanguage(const QString &language)
{
    // No App, or the language already chosen, leaves everything as it is.
    if (!App || App->Language == language)
        return;
    try {
        App->SaveLanguage(language);
    } catch (const std::exception &e) {
        TPrompts::error(this, LanguageTexts().MessageCaption, exceptionMessage(e));
        return;
    }
    // Windows take their texts when they are made, so the change shows from the next start.
    TPrompts::information(this, LanguageTexts().MessageCaption,
                          language == QLatin1String("English")
                              ? QStringLiteral("The interface will be English from the next start.")
                              : QStringLiteral("下次启动时界面将使用中文。"));
}

void TFrmDeSignMain::showAbout()
{
    // Removes one level of override cursor so that a busy cursor does not sit over the box.
    QApplication::restoreOverrideCursor();
    QMessageBox box(this);
    box.setObjectName(QStringLiteral("AboutBox"));
    box.setWindowTitle(Tx(QStringLiteral("关于软件")));
    box.setIconPixmap(windowIcon().pixmap(64, 64));
    box.setText(Tx(QStringLiteral("<b>Qarna织物设计系统</b><br>版本 %1"))
                    .arg(QCoreApplication::applicationVersion()));
    box.setInformativeText(Tx(QStringLiteral("组织与上机图、纱线排列、织物模拟、花式纱线、色卡与模特试衣。")));
    box.exec();
}
} // namespace qarna
