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

TFrmDeSignMain::TFrmDeSignMain(QWidget *parent)
    : TJqMainForm(parent), m_mdiArea(new QMdiArea(this)), m_panel1(new QWidget(this)),
      m_statusBar1(new QStatusBar(this))
{
    initUiResources();
    setObjectName(QStringLiteral("FrmDeSignMain"));
    setWindowTitle(Tx(QStringLiteral("QarnaOrvelle--织物设计系统")));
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
    disconnect(m_mdiArea, nullptr, this, nullptr);
}

void TFrmDeSignMain::FormCreate()
{
    buildMenus();
    buildToolBarExtras();
    buildYarnEditing();
    ApplyLanguage(LanguageTexts().Language, FormClassName(this), this);
    m_noHistory = makeHistory();
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &TFrmDeSignMain::FormActivate);
    m_workbenches = std::make_unique<TInterface>(this, m_mdiArea, m_panel1, m_statusBar1);
    WorkMenu = menuBar();
    connectCommands();

    const int widths[] = {30, 120, 120, 50};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(this);
        panel->setMinimumWidth(widths[i]);
        m_statusBar1->addWidget(panel);
        m_statusPanels[size_t(i)] = panel;
    }
    auto *library = new QLabel(this);
    library->setText(App && App->IsConnected()
                         ? Tx(QStringLiteral("数据库: %1")).arg(App->LibraryName())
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
    action->setIcon(commandIcon(name));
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
    for (int i = 1; i <= 3; ++i)
        addCommand(effect, QStringLiteral("EffectFuzz%1").arg(i), Tx(QStringLiteral("起毛%1")).arg(i),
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
        // The process sheet opens over the fabric design; it is no workbench of its own.
        if (QStringView(name) == u"SysTechnicDesign")
            continue;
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
    addCommand(help, QStringLiteral("HelpContents"), QStringLiteral("帮助主题(&F1)"),
               QKeySequence::HelpContents);
    addCommand(help, QStringLiteral("HelpSysSet"), QStringLiteral("系统设置"));
    addCommand(help, QStringLiteral("HelpDbBack"), QStringLiteral("数据备份"));
    QMenu *language = help->addMenu(QStringLiteral("语言"));
    language->setObjectName(QStringLiteral("MenuLanguage"));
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
    on(QStringLiteral("FileSaveImage"), [this] { savePictureCommand(0); });
    // The hidden variants save the cloth as printed: the whole print area, or one repeat.
    on(QStringLiteral("FileSaveImageTiled"), [this] { savePictureCommand(2); });
    on(QStringLiteral("FileSaveImageRepeat"), [this] { savePictureCommand(3); });
    on(QStringLiteral("FileExit"), [this] { close(); });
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
        QPageSetupDialog dialog(&printer(), this);
        dialog.exec();
    });
    on(QStringLiteral("FilePrint"), [this] { printFabric(false); });
    on(QStringLiteral("FilePrintWeave"), [this] {
        if (m_active)
            PrintDraft(this, m_active->Weaves(), weaveName(*m_active));
    });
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
    for (int mode = 0; mode < 3; ++mode)
        on(QStringLiteral("EffectFuzz%1").arg(mode + 1), [this, mode] { ApplyEffect(mode); });
    on(QStringLiteral("EffectRealistic"), [this] { ShowRealistic(0); });
    on(QStringLiteral("EffectRealisticBack"), [this] { ShowRealistic(1); });
    on(QStringLiteral("EffectRealisticSet"), [this] {
        TYarnNames names;
        if (m_active)
            names = m_active->FabricView().YarnName;
        TFrmRealisticSet dialog(m_realistic, names, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        m_realistic = dialog.Options();
        if (m_active && m_active->PictureKind == pkRealistic)
            ShowRealistic(m_realisticSide);
    });
    // The realistic cloth is drawn anew at twice the zoom, back to the start after eight times.
    on(QStringLiteral("BtnZoom"), [this] {
        if (m_active && m_active->PictureKind == pkRealistic) {
            m_realisticZoom = m_realisticZoom >= 8 ? 1 : m_realisticZoom * 2;
            ShowRealistic(m_realisticSide);
        } else {
            ZoomQuarter();
        }
    });
    on(QStringLiteral("BtnUndo"), [this] {
        m_undo->setEnabled(History().Undo());
        m_redo->setEnabled(true);
    });
    on(QStringLiteral("BtnRedo"), [this] {
        m_redo->setEnabled(History().Redo());
        m_undo->setEnabled(true);
    });
    on(QStringLiteral("SysFabricDesign"), [this] {
        m_workbenches->ShowFabricDesign();
        fillFollowWeaves();
    });
    on(QStringLiteral("WindowCascade"), [this] { m_mdiArea->cascadeSubWindows(); });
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
    const bool english = App && App->Language == QLatin1String("English");
    m_actions.value(english ? QStringLiteral("HelpLanguageEnglish")
                            : QStringLiteral("HelpLanguageChinese"))
        ->setChecked(true);
    for (const char *menu : {"MenuFile", "MenuView", "MenuEffect"})
        m_workbenches->UIObj().FabricMenus.append(
            findChild<QMenu *>(QLatin1String(menu))->menuAction());
    m_workbenches->UIObj().MenuAnchor = findChild<QMenu *>(QStringLiteral("MenuSwitch"))->menuAction();
    m_workbenches->UIObj().FabricDesignShown = [this] {
        // The weave editor worked on the active design's weave: the record takes its id.
        if (!m_active)
            return;
        m_active->FabricView().Tex.WeaveId = m_active->Weaves().Weave.Id;
        GetFabricImg(0);
    };
    m_undo->setEnabled(false);
    m_redo->setEnabled(false);
}

void TFrmDeSignMain::reportError(const QString &text)
{
    statusBar()->showMessage(text, 10000);
}

TScChangeFabricShow *TFrmDeSignMain::FabricView() const
{
    return m_active ? &m_active->FabricView() : nullptr;
}

QList<TFrmAFabric *> TFrmDeSignMain::Instances() const
{
    QList<TFrmAFabric *> list;
    for (QMdiSubWindow *window : m_mdiArea->subWindowList())
        if (auto *instance = qobject_cast<TFrmAFabric *>(window->widget()))
            list.append(instance);
    return list;
}

TFrmAFabric *TFrmDeSignMain::NewInstance()
{
    auto *instance = new TFrmAFabric;
    instance->FabricView().Reporter = [this](const QString &text) {
        TPrompts::warning(this, LanguageTexts().MessageCaption, text);
    };
    instance->SwatchClicked = [this, instance](int yarn) {
        if (instance == m_active)
            ShowColorSet(instance->Swatches()[size_t(yarn)]);
    };
    instance->PictureMouseDown = [this, instance](Qt::MouseButton button, QPoint at) {
        Image1MouseDown(instance, button, at);
    };
    instance->PictureMouseMove = [this, instance](QPoint at) { Image1MouseMove(instance, at); };
    instance->Image1()->setCursor(YarnOperation != 0 ? Qt::CrossCursor : Qt::ArrowCursor);
    connect(instance, &TFrmAFabric::closing, this, &TFrmDeSignMain::InstanceClosed);
    QMdiSubWindow *window = m_mdiArea->addSubWindow(instance);
    window->setWindowTitle(instance->windowTitle());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->installEventFilter(this);
    window->showMaximized();
    m_mdiArea->setActiveSubWindow(window);
    FormActivate(window);
    // A new design shows its default fabric at once.
    GetFabricImg(0);
    return instance;
}

void TFrmDeSignMain::InstanceClosed(TFrmAFabric *closed)
{
    if (InstanceClosing)
        InstanceClosing(closed->Weaves());
    m_histories.erase(closed);
    // The follow weave must never edit the weave of a design that is gone.
    if (m_yarnEditor && m_yarnEditor->Operator.Target == &closed->Weaves().Weave)
        m_yarnEditor->Reset();
    if (m_active == closed) {
        m_active = nullptr;
        SpanOpen = false;
    }
    bool othersOpen = false;
    for (TFrmAFabric *instance : Instances())
        othersOpen = othersOpen || instance != closed;
    if (othersOpen)
        return; // the next active instance takes over when the area activates it
    SpanOpen = false;
    updateCommandStates();
    RefreshStatusbar();
    refreshYarnsOrder();
}

int TFrmDeSignMain::ActiveFabricId() const
{
    return m_active && m_active->FabricView().Tex.TexId > 0 ? m_active->FabricView().Tex.TexId : -1;
}

void TFrmDeSignMain::EnsureInstance()
{
    if (!m_active && Instances().isEmpty())
        NewInstance();
}

void TFrmDeSignMain::FormActivate(QMdiSubWindow *window)
{
    auto *instance = window ? qobject_cast<TFrmAFabric *>(window->widget()) : nullptr;
    if (!instance) {
        if (Instances().isEmpty()) {
            m_active = nullptr;
            SpanOpen = false;
        }
        updateCommandStates();
        return;
    }
    const bool changed = m_active != instance;
    m_active = instance;
    if (changed) {
        m_yarnEditor->Reset();
        SpanOpen = false;
        ClearSpan(YarnOperation);
    }
    if (InstanceActivated)
        InstanceActivated(instance->Weaves());
    updateCommandStates();
    if (changed)
        updateHistoryCommands();
    RefreshStatusbar();
    if (changed)
        refreshYarnsOrder();
}

void TFrmDeSignMain::updateCommandStates()
{
    const bool open = m_active != nullptr;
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
        m_undo->setEnabled(false);
        m_redo->setEnabled(false);
    }
}

void TFrmDeSignMain::GetFabricImg(int face)
{
    if (!m_active || CurrentWorkbench() != wbFabricDesign)
        return;
    try {
        QSize screen(1920, 1080);
        if (const QScreen *s = this->screen())
            screen = s->size();
        const QSize size(std::max(m_active->Picture.width(), screen.width()),
                         std::max(m_active->Picture.height(), screen.height()));
        TScChangeFabricShow &view = m_active->FabricView();
        view.SingleRepeat = m_chkSingle->isChecked();
        QImage picture;
        if (view.GetFabricImg(picture, size, face))
            m_active->ShowPicture(picture, view.BackSide ? pkBack : pkFace);
        else
            explainEmptyPicture(view.Tex);
        m_active->ScrollBox1()->horizontalScrollBar()->setValue(0);
        m_active->ScrollBox1()->verticalScrollBar()->setValue(0);
        RefreshStatusbar();
        SetViewYarnColor();
        NotifyInstance(QString());
        SaveMemento();
    } catch (const std::exception &e) {
        TWriteLogs::LogError(QStringLiteral("TFrmDeSignMain"), QStringLiteral("TFrmDeSignMain"), e,
                             QString(), QStringLiteral("GetFabricImg"));
        recountThreads();
        RefreshStatusbar();
        reportError(Tx(QStringLiteral("无法模拟织物: %1")).arg(exceptionMessage(e)));
    }
}

namespace {

// Threads of one arrangement as the renderer would expand it, 0 when it cannot be drawn.
int threadCount(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    try {
        TFabricCalculator calculator;
        calculator.ShowErrors = false;
        calculator.SetExpression(text);
        const QString letters = calculator.Expand().toUpper();
        if (calculator.HadError)
            return 0;
        for (QChar c : letters)
            if (c < u'A' || c > u'O')
                return 0;
        return int(letters.size());
    } catch (const std::exception &) {
        return 0;
    }
}

} // namespace

// The thread counts of the active record's arrangements as they stand, drawn or not.
void TFrmDeSignMain::recountThreads()
{
    if (!m_active)
        return;
    TBasicTex &record = m_active->FabricView().Tex;
    const bool layered = record.LayerKind == 1 || record.LayerKind == 2;
    record.WarpCount = threadCount(layered ? record.FaceWarpOrder : record.WarpOrder);
    record.WeftCount = threadCount(layered ? record.FaceWeftOrder : record.WeftOrder);
}

// Nothing could be drawn from the record: the thread counts follow its arrangements, and the
// user learns which one is missing.
void TFrmDeSignMain::explainEmptyPicture(const TBasicTex &tex)
{
    recountThreads();
    const bool layered = tex.LayerKind == 1 || tex.LayerKind == 2;
    const QString warp = layered ? tex.FaceWarpOrder : tex.WarpOrder;
    const QString weft = layered ? tex.FaceWeftOrder : tex.WeftOrder;
    if (warp.trimmed().isEmpty() && weft.trimmed().isEmpty())
        reportError(Tx(QStringLiteral("经纱和纬纱排列都是空的，无法模拟织物：请在纱线排列中输入。")));
    else if (warp.trimmed().isEmpty())
        reportError(Tx(QStringLiteral("经纱排列是空的，无法模拟织物：请在纱线排列中输入经纱排列。")));
    else if (weft.trimmed().isEmpty())
        reportError(Tx(QStringLiteral("纬纱排列是空的，无法模拟织物：请在纱线排列中输入纬纱排列。")));
    else
        reportError(Tx(QStringLiteral("纱线排列有错，织物没有重新模拟。")));
}

void TFrmDeSignMain::ShowTrueSize(int face)
{
    EnsureInstance();
    TScChangeFabricShow &view = m_active->FabricView();
    const QSize client = m_mdiArea->viewport()->size();
    const TGlobalSettings &g = Globals();
    const QSize size(
        std::max(m_active->Picture.width(),
                 int(client.width() * view.Tex.DensityX / std::max(1, g.PixelsPerInchX))),
        std::max(m_active->Picture.height(),
                 int(client.height() * view.Tex.DensityY / std::max(1, g.PixelsPerInchY))));
    QImage picture;
    view.SingleRepeat = m_chkSingle->isChecked();
    view.GetTrueSizeFabricImg(picture, size, face);
    if (!picture.isNull())
        m_active->ShowPicture(picture, pkTrueSize);
    NotifyInstance(QStringLiteral("truesize"));
}

void TFrmDeSignMain::ShowRealistic(int side)
{
    EnsureInstance();
    TFrmAFabric *instance = m_active;
    TRealisticOptions options = m_realistic;
    options.Side = side;
    options.PixelsPerCm = 120.0 * m_realisticZoom;
    // The yarn counts of the fabric's order data give the threads their widths.
    const TBasicTex &tex = instance->FabricView().Tex;
    if (App && App->IsConnected() && tex.TechnicId > 0) {
        TTechnicRecord order;
        if (order.Load(App->Q, tex.TechnicId))
            TakeYarnCounts(options, order);
    }
    QSize size = m_mdiArea->viewport()->size();
    if (!instance->Picture.isNull())
        size = size.expandedTo(instance->Picture.size());
    QString why;
    const QImage picture = TRealisticFabric::Render(instance->Design(), options, size, &why);
    if (picture.isNull()) {
        reportError(Tx(QStringLiteral("无法画出真实感效果: %1")).arg(why));
        return;
    }
    m_realisticSide = side;
    instance->ShowPicture(picture, pkRealistic);
    statusBar()->showMessage(Tx(QStringLiteral("真实感效果%1  放大 ×%2（放大按钮：再放大一倍）"))
                                 .arg(side == 1 ? Tx(QStringLiteral("（反面）")) : QString())
                                 .arg(m_realisticZoom),
                             10000);
    NotifyInstance(QStringLiteral("realistic"));
}

void TFrmDeSignMain::ReloadFabricImg()
{
    if (!m_active)
        return;
    TScChangeFabricShow &view = m_active->FabricView();
    TWeaveDatas &weaves = m_active->Weaves();
    if (App && App->IsConnected() && view.Tex.WeaveId > 0)
        LoadLoomDraft(view.Tex.WeaveId, App->Q, weaves.Weave, weaves.ChuanKou, weaves.ChuanZong,
                      weaves.WenBan);
    QImage picture;
    view.SingleRepeat = m_chkSingle->isChecked();
    if (view.GetFabricImg(picture, m_active->Picture.size(), 0))
        m_active->ShowPicture(picture, pkFace);
    SetViewYarnColor();
    RefreshStatusbar();
    NotifyInstance(QString());
}

void TFrmDeSignMain::SetViewYarnColor()
{
    if (!m_active)
        return;
    if (m_yarnsOrderPro && m_yarnsOrderPro->isVisible())
        m_yarnsOrderPro->RefreshColors();
    try {
        m_active->SetViewYarnColor();
    } catch (const std::exception &e) {
        TWriteLogs::LogError(QStringLiteral("TFrmDeSignMain"), QStringLiteral("TFrmDeSignMain"), e,
                             QString(), QStringLiteral("SetViewYarnColor"));
        throw;
    }
}

void TFrmDeSignMain::RefreshStatusbar()
{
    const TScChangeFabricShow *view = FabricView();
    m_statusPanels[1]->setText(Tx(QStringLiteral("经纱排列根数：%1")).arg(view ? view->Tex.WarpCount : 0));
    m_statusPanels[2]->setText(Tx(QStringLiteral("纬纱排列根数：%1")).arg(view ? view->Tex.WeftCount : 0));
}

void TFrmDeSignMain::NotifyInstance(const QString &text)
{
    if (m_active)
        m_active->Notify(text);
}

void TFrmDeSignMain::SaveMemento()
{
    if (!m_active)
        return;
    m_snapshot.Assign(m_active->FabricView().Tex);
    History().CreateMemenot();
    m_undo->setEnabled(true);
    m_redo->setEnabled(true);
}

std::unique_ptr<TCareTaker> TFrmDeSignMain::makeHistory()
{
    auto history = std::make_unique<TCareTaker>(&m_snapshot, [] { return std::make_unique<TBasicTex>(); });
    history->OnRestore = [this] { RestoreMemento(); };
    history->Capacity = App ? std::max(1, App->RedoTimes) : 10;
    return history;
}

TCareTaker &TFrmDeSignMain::History()
{
    if (!m_active)
        return *m_noHistory;
    std::unique_ptr<TCareTaker> &history = m_histories[m_active.data()];
    if (!history)
        history = makeHistory();
    return *history;
}

void TFrmDeSignMain::updateHistoryCommands()
{
    const TCareTaker &history = History();
    m_undo->setEnabled(m_active && history.Current > 0);
    m_redo->setEnabled(m_active && history.Current + 1 < int(history.Snapshots.size()));
}

void TFrmDeSignMain::RestoreMemento()
{
    if (!m_active)
        return;
    TScChangeFabricShow &view = m_active->FabricView();
    // An undo step changes the design, not which save of the library row it was based on.
    const int changeCount = view.Tex.ChangeCount;
    view.Tex.Assign(m_snapshot);
    view.Tex.ChangeCount = changeCount;
    view.InitParameter();
    ReloadFabricImg();
    refreshYarnsOrder();
}

void TFrmDeSignMain::ApplyEffect(int mode)
{
    if (!m_active || m_active->Picture.isNull())
        return;
    QImage picture = m_active->Picture;
    TImageLab::GetImageEfact(picture, mode);
    m_active->ShowPicture(picture, m_active->PictureKind);
}

void TFrmDeSignMain::ZoomQuarter()
{
    if (!m_active || m_active->Picture.isNull())
        return;
    const QImage &picture = m_active->Picture;
    const QImage quarter
        = picture.copy(0, 0, std::max(1, picture.width() / 2), std::max(1, picture.height() / 2));
    m_active->ShowPicture(quarter.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                              .convertToFormat(QImage::Format_RGB888),
                          pkZoomed);
}

void TFrmDeSignMain::SetFabricById(int fabricId, int flag)
{
    if (flag != 0)
        return;
    try {
        EnsureInstance();
        TScChangeFabricShow &view = m_active->FabricView();
        if (!App || !App->IsConnected()) {
            TPrompts::warning(this, LanguageTexts().MessageCaption,
                              Tx(QStringLiteral("数据库没有打开，无法打开布样 %1。")).arg(fabricId));
            return;
        }
        // The same loader as the batch renderer, so both show the same cloth.
        bool found = false;
        try {
            found = m_active->Design().LoadFromLibrary(App->Q, fabricId);
            m_yarnEditor->Reset();
        } catch (const Exception &e) {
            if (e.className() != QLatin1String("EFabricError"))
                throw;
            TPrompts::warning(this, LanguageTexts().MessageCaption, e.message());
            return;
        }
        if (!found) {
            TPrompts::warning(this, LanguageTexts().MessageCaption,
                              Tx(QStringLiteral("库中没有编号为 %1 的布样。")).arg(fabricId));
            return;
        }
        m_active->parentWidget()->setWindowTitle(view.Tex.TexName);
        TWeaveDatas &weaves = m_active->Weaves();
        if (InstanceActivated)
            InstanceActivated(weaves);
        SetViewYarnColor();
        NotifyInstance(QString());
        GetFabricImg(0);
        refreshYarnsOrder();
        if (AfterFabricLoad)
            AfterFabricLoad();
        AfterFabricLoad = nullptr;
    } catch (const std::exception &e) {
        TWriteLogs::LogError(QStringLiteral("TFrmDeSignMain"), QStringLiteral("TFrmDeSignMain"), e,
                             QString(), QStringLiteral("SetFabricById"));
        throw;
    }
}

void TFrmDeSignMain::SetWeaveById(int weaveId)
{
    EnsureInstance();
    TScChangeFabricShow &view = m_active->FabricView();
    view.Tex.WeaveId = weaveId;
    view.Tex.WeaveIdEx = -1;
    m_yarnEditor->Reset();
    if (App && App->IsConnected()) {
        TWeaveDatas &weaves = m_active->Weaves();
        LoadLoomDraft(weaveId, App->Q, weaves.Weave, weaves.ChuanKou, weaves.ChuanZong, weaves.WenBan);
        if (InstanceActivated)
            InstanceActivated(weaves);
    }
    GetFabricImg(0);
}

void TFrmDeSignMain::SetYarnOrder(const TYarnOrderRecord &record, int flag)
{
    if (flag <= 0)
        return;
    EnsureInstance();
    TBasicTex &tex = m_active->FabricView().Tex;
    const QString kind = record.Kind.trimmed();
    const auto t = [&](int i) { return record.Texts.value(i); };
    const auto number = [&](int i) { return t(i).trimmed().toInt(); };
    if (kind == QLatin1String("0")) {
        tex.WarpOrder = t(0);
        tex.LayerKind = 0;
    } else if (kind == QLatin1String("1")) {
        tex.WeftOrder = t(0);
        tex.LayerKind = 0;
    } else if (kind == QLatin1String("2")) {
        tex.WarpOrder = t(0);
        tex.FaceWarpOrder = t(1);
        tex.BackWarpOrder = t(2);
        tex.FaceRatio = number(3);
        tex.BackRatio = number(4);
        tex.LayerKind = number(5);
    } else if (kind == QLatin1String("3")) {
        tex.WeftOrder = t(0);
        tex.FaceWeftOrder = t(1);
        tex.BackWeftOrder = t(2);
        tex.FaceRatio = number(3);
        tex.BackRatio = number(4);
        tex.LayerKind = number(5);
    }
    GetFabricImg(0);
    // The table keeps its layout when the threads are still the same.
    if (m_yarnsOrderPro && m_yarnsOrderPro->isVisible())
        m_yarnsOrderPro->Load(tex);
}

void TFrmDeSignMain::SetYarnColor(const TYarnColorRecord &record, int flag)
{
    if (flag != 1 || !m_active)
        return;
    m_active->FabricView().ChangeYarnColor(record.Yarn, record.Color);
    SetViewYarnColor();
    GetFabricImg(0);
}

void TFrmDeSignMain::SetYarnColorQuiet(const TYarnColorRecord &record, int flag)
{
    if (flag != 1 || !m_active)
        return;
    m_active->FabricView().ChangeYarnColor(record.Yarn, record.Color);
    SetViewYarnColor();
}

void TFrmDeSignMain::SetYarnName(const TYarnNameRecord &record, int flag)
{
    bool isIndex = false;
    const int yarn = record.Yarn.trimmed().toInt(&isIndex);
    if (flag != 1 || !isIndex || !m_active)
        return;
    m_active->FabricView().ChangeYarnName(yarn, record.Name);
}

void TFrmDeSignMain::SetDensity(const TDensityRecord &record, int flag)
{
    if (flag != 1 || !m_active)
        return;
    m_active->FabricView().Tex.DensityX = record.Warp;
    m_active->FabricView().Tex.DensityY = record.Weft;
    NotifyInstance(QString());
}

QString TFrmDeSignMain::GetWarpOrder() const
{
    return m_active ? m_active->FabricView().Tex.WarpOrder : QString();
}

QString TFrmDeSignMain::GetWeftOrder() const
{
    return m_active ? m_active->FabricView().Tex.WeftOrder : QString();
}

// The colour adjustment works on the active design's yarns; a click on a swatch opens it on
// that yarn.
void TFrmDeSignMain::ShowColorSet(QObject *sender)
{
    const QVariant tag = sender ? sender->property("Tag") : QVariant();
    if (tag.isValid())
        CurrentYarn = tag.toInt();
    if (!m_active)
        return;
    if (!m_colorSet) {
        m_colorSet = new TFrmColorSet(this);
        m_colorSet->YarnColor = [this](int yarn) {
            return FabricView() ? FabricView()->GetYarnColor(yarn) : 0xFFFFFF;
        };
        m_colorSet->YarnInUse = [this](int yarn) { return FabricView() && FabricView()->IsYarnInUse(yarn); };
        m_colorSet->YarnName = [this](int yarn) {
            return FabricView() ? FabricView()->YarnNameAt(yarn) : QString();
        };
        m_colorSet->ColorChanged = [this](const TYarnColorRecord &record, int flag) {
            SetYarnColor(record, flag);
        };
        m_colorSet->NameChanged = [this](const TYarnNameRecord &record, int flag) {
            SetYarnName(record, flag);
        };
        m_colorSet->CurrentYarnChanged = [this](int yarn) { CurrentYarn = yarn; };
    }
    m_colorSet->DialogMode = true;
    m_colorSet->SetCurrentYarn(CurrentYarn);
    m_colorSet->show();
    m_colorSet->LayoutBoxes();
    m_colorSet->raise();
}

void TFrmDeSignMain::showYarnsOrder()
{
    EnsureInstance();
    if (!m_yarnsOrder)
        m_yarnsOrder = new TFrmYarnsOrder(this);
    m_yarnsOrder->Callback = [this](const TYarnOrderRecord &record, int flag) {
        SetYarnOrder(record, flag);
    };
    m_yarnsOrder->YarnColor = [this](int yarn) {
        return FabricView() ? FabricView()->GetYarnColor(yarn) : 0xFFFFFF;
    };
    m_yarnsOrder->show();
    refreshYarnsOrder();
    m_yarnsOrder->raise();
}

// The dialogs of the densities, the weft cover and the yarn widths work on the active design;
// with none open their commands are disabled.
void TFrmDeSignMain::showFabricDensity()
{
    if (!m_active)
        return;
    TFrmFabricdensity dialog(this);
    const TBasicTex &tex = m_active->FabricView().Tex;
    dialog.SetDensities(tex.DensityX, tex.DensityY);
    dialog.Callback = [this](const TDensityRecord &record, int flag) { SetDensity(record, flag); };
    dialog.exec();
}

void TFrmDeSignMain::showWeftCover()
{
    if (!m_active)
        return;
    TfrmYarnColorPercent dialog(this);
    dialog.ScrollBar1->setValue(m_active->FabricView().WeftCover);
    if (dialog.exec() != QDialog::Accepted || !m_active)
        return;
    m_active->FabricView().WeftCover = dialog.ScrollBar1->value();
    GetFabricImg(0);
}

void TFrmDeSignMain::showYarnWidths()
{
    if (!m_active)
        return;
    TFrmInputYarnWidths dialog(m_active->FabricView(), this);
    if (dialog.exec() == QDialog::Accepted)
        GetFabricImg(0);
}

void TFrmDeSignMain::showYarnChoice()
{
    if (!m_active || !App || !App->IsConnected())
        return;
    TFrmYarnChoise dialog(m_active->FabricView(), this);
    if (dialog.exec() != QDialog::Accepted || !m_active)
        return;
    // The picked library yarns are drawn with their pictures from now on.
    m_active->FabricView().LoadYarns(App->Q);
    m_active->FabricView().InitParameter();
    GetFabricImg(0);
}

void TFrmDeSignMain::showYarnsOrderDouble()
{
    EnsureInstance();
    if (!m_yarnsOrderDouble) {
        m_yarnsOrderDouble = new TFrmYarnsOrderDouble(this);
        m_yarnsOrderDouble->Weave = [this]() -> const TWeaveData * {
            return m_active ? &m_active->Weaves().Weave : nullptr;
        };
    }
    m_yarnsOrderDouble->Callback = [this](const TYarnOrderRecord &record, int flag) {
        if (m_active)
            SetYarnOrder(record, flag);
    };
    m_yarnsOrderDouble->Load(m_active->FabricView().Tex);
    m_yarnsOrderDouble->show();
    m_yarnsOrderDouble->raise();
}

void TFrmDeSignMain::showYarnsOrderPro()
{
    EnsureInstance();
    if (!m_yarnsOrderPro) {
        m_yarnsOrderPro = new TFrmYarnsOrderPro(this);
        m_yarnsOrderPro->YarnColor = [this](int yarn) {
            return FabricView() ? FabricView()->GetYarnColor(yarn) : 0xFFFFFF;
        };
        m_yarnsOrderPro->YarnName = [this](int yarn) {
            return FabricView() ? FabricView()->YarnName[size_t(yarn)] : QString();
        };
        m_yarnsOrderPro->Callback = [this](const TYarnOrderRecord &record, int flag) {
            if (m_active)
                SetYarnOrder(record, flag);
        };
    }
    m_yarnsOrderPro->Load(m_active->FabricView().Tex);
    m_yarnsOrderPro->show();
    m_yarnsOrderPro->raise();
}

// The draft's heading: the weave's own name, else the fabric's.
QString TFrmDeSignMain::weaveName(TFrmAFabric &instance)
{
    const QString caption = instance.Weaves().Weave.WeaveCaption.trimmed();
    return caption.isEmpty() ? instance.FabricView().Tex.TexName : caption;
}

QPrinter &TFrmDeSignMain::printer()
{
    return VirtualPrinter().Printer();
}

// The active design at its real size within its print area: on the printer, in the preview, or
// into a PDF file when no printer is installed. An area off the paper is said first.
void TFrmDeSignMain::printFabric(bool preview)
{
    if (!m_active)
        return;
    TFrmAFabric *instance = m_active;
    const TPageSettings settings = instance->PageSettings;
    if (QPrinterInfo::availablePrinters().isEmpty() && !preview) {
        const QString path = AskPdfPath(this, instance->FabricView().Tex.TexName + QStringLiteral(".pdf"));
        if (path.isEmpty())
            return;
        try {
            WriteFabricPdf(instance->Design(), settings, path);
        } catch (const std::exception &e) {
            TPrompts::warning(this, LanguageTexts().MessageCaption, exceptionMessage(e));
        }
        return;
    }
    QPrinter &target = printer();
    const QSizeF paper = target.pageLayout().fullRect(QPageLayout::Millimeter).size();
    const QString problem = PrintAreaProblem(settings, paper);
    if (!problem.isEmpty()) {
        TPrompts::warning(this, LanguageTexts().MessageCaption, problem);
        return;
    }
    const auto paint = [this, instance, settings](QPrinter *device) {
        if (!Instances().contains(instance))
            return;
        device->setFullPage(true);
        QString why;
        const QImage picture = FabricPrintPicture(instance->Design(), settings, device->resolution(), &why);
        QPainter painter;
        if (picture.isNull() || !painter.begin(device)) {
            TPrompts::warning(this, LanguageTexts().MessageCaption, why.isEmpty() ? QStringLiteral("无法打印") : why);
            return;
        }
        PaintFabricPage(painter, device->resolution(),
                        device->pageLayout().fullRect(QPageLayout::Millimeter).size(), settings, picture);
        painter.end();
    };
    if (preview) {
        QPrintPreviewDialog dialog(&target, this);
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this, paint);
        dialog.exec();
        return;
    }
    QPrintDialog dialog(&target, this);
    if (dialog.exec() == QDialog::Accepted)
        paint(&target);
}

bool TFrmDeSignMain::libraryOpen()
{
    if (App && App->IsConnected())
        return true;
    TPrompts::warning(this, LanguageTexts().MessageCaption, QStringLiteral("数据库没有打开，无法使用面料库。"));
    return false;
}

// The browser is kept between uses; a chosen fabric opens in the active design.
void TFrmDeSignMain::showFabricBrowser()
{
    if (!libraryOpen())
        return;
    if (!m_fabricBrowser) {
        m_fabricBrowser = new TFrmSaveTuxing(this);
        m_fabricBrowser->Callback = [this](int id, int flag) { SetFabricById(id, flag); };
    }
    m_fabricBrowser->show();
    m_fabricBrowser->raise();
    m_fabricBrowser->activateWindow();
}

void TFrmDeSignMain::showTechnicQuery()
{
    if (!libraryOpen())
        return;
    auto *query = new TFormToolQuery(this);
    query->Callback = [this](int id, int flag) { SetFabricById(id, flag); };
    query->show();
}

void TFrmDeSignMain::showFabricSearch()
{
    if (!libraryOpen())
        return;
    TFrmFindFabric search(this);
    search.Callback = [this](int id, int flag) { SetFabricById(id, flag); };
    search.exec();
}

void TFrmDeSignMain::showFabricStore()
{
    if (!libraryOpen())
        return;
    TfrmFabricStore store(this);
    store.exec();
}

// The process sheet of the active design's fabric, with the order data the library holds for it.
TFrmProcessSheet *TFrmDeSignMain::showProcessSheet()
{
    if (!m_active)
        return nullptr;
    if (!m_processSheet) {
        m_processSheet = new TFrmProcessSheet(this);
        // The design learns of its order data, so that saving the fabric keeps the link.
        m_processSheet->Saved = [this](int technicId) {
            const int texId = m_processSheet->Sheet().Tex.TexId;
            for (TFrmAFabric *instance : Instances())
                if (instance->FabricView().Tex.TexId == texId)
                    instance->FabricView().Tex.TechnicId = technicId;
        };
    }
    const TBasicTex &tex = m_active->FabricView().Tex;
    TTechnicRecord order;
    const bool stored = App && App->IsConnected() && tex.TechnicId > 0 && order.Load(App->Q, tex.TechnicId);
    if (!stored) {
        order = TTechnicRecord();
        order.TakeDensities(tex);
        order.CreateDate = QDate::currentDate().toString(Qt::ISODate);
    }
    m_processSheet->Load(tex, m_active->Weaves(), order);
    m_processSheet->show();
    m_processSheet->raise();
    return m_processSheet;
}

// The automatic colouring and check variation windows act on whichever design is active at
// each tick; with none open a tick does nothing.
void TFrmDeSignMain::showAutoColouring()
{
    if (!m_active)
        return;
    if (!m_auto) {
        m_auto = new TFrmAuto(this);
        m_auto->YarnColor = [this](int yarn) {
            return FabricView() ? FabricView()->GetYarnColor(yarn) : 0xFFFFFF;
        };
        m_auto->YarnInUse = [this](int yarn) {
            return FabricView() && FabricView()->IsYarnInUse(yarn);
        };
        m_auto->AfterTick = [this] { GetFabricImg(0); };
    }
    m_auto->Callback = [this](const TYarnColorRecord &record, int flag) {
        SetYarnColorQuiet(record, flag);
    };
    m_auto->show();
    m_auto->raise();
}

void TFrmDeSignMain::showAutoChecks()
{
    if (!m_active)
        return;
    if (!m_autoChecks) {
        m_autoChecks = new TFrmAutogezi(this);
        m_autoChecks->AfterTick = [this] { GetFabricImg(0); };
    }
    m_autoChecks->Callback = [this](const TYarnOrderRecord &record, int flag) {
        if (m_active)
            SetYarnOrder(record, flag);
    };
    m_autoChecks->show();
    m_autoChecks->raise();
}

// The arrangement window always shows the active design: a 确定 must never hand the texts of a
// fabric that is no longer shown to another one.
void TFrmDeSignMain::refreshYarnsOrder()
{
    if (m_colorSet && m_colorSet->isVisible()) {
        m_colorSet->setEnabled(m_active != nullptr);
        if (m_active) {
            m_colorSet->Refresh();
            m_colorSet->LayoutBoxes();
        }
    }
    if (m_yarnsOrderPro && m_yarnsOrderPro->isVisible()) {
        if (m_active)
            m_yarnsOrderPro->Load(m_active->FabricView().Tex);
        m_yarnsOrderPro->setEnabled(m_active != nullptr);
    }
    if (m_yarnsOrderDouble && m_yarnsOrderDouble->isVisible()) {
        if (m_active)
            m_yarnsOrderDouble->Load(m_active->FabricView().Tex);
        m_yarnsOrderDouble->setEnabled(m_active != nullptr);
    }
    if (!m_yarnsOrder || !m_yarnsOrder->isVisible())
        return;
    m_yarnsOrder->EdtJorder->setPlainText(GetWarpOrder());
    m_yarnsOrder->EdtWorder->setPlainText(GetWeftOrder());
    m_yarnsOrder->RefreshColors();
    m_yarnsOrder->setEnabled(m_active != nullptr);
}

bool TFrmDeSignMain::SaveFabric(bool asNew)
{
    if (!m_active)
        return false;
    const TBasicTex &tex = m_active->FabricView().Tex;
    if (!asNew && tex.TexId > 0)
        return SaveFabric(false, tex.TexName, tex.LibraryId);
    TFrmSaveFabric dialog(this);
    dialog.setName(tex.TexName);
    dialog.setLibraryId(tex.LibraryId);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return SaveFabric(true, dialog.name(), dialog.libraryId());
}

bool TFrmDeSignMain::SaveFabric(bool asNew, const QString &name, const QString &libraryId)
{
    return saveFabric(asNew, name, libraryId, TSaveMode::Checked);
}

bool TFrmDeSignMain::saveFabric(bool asNew, const QString &name, const QString &libraryId,
                                TSaveMode mode)
{
    if (!m_active)
        return false;
    if (!App || !App->IsConnected()) {
        TPrompts::error(this, LanguageTexts().MessageCaption,
                        QStringLiteral("保存记录出错\n数据库未连接。"));
        return false;
    }
    TFabricDesign &design = m_active->Design();
    // Work on copies: a failed save leaves the design exactly as it was.
    TBasicTex tex = design.View.Tex;
    TTexYarns yarns = design.View.TexYarns;
    TWeaveDatas weaves = design.Weaves;
    try {
        tex.TexName = name;
        tex.LibraryId = libraryId;
        if (asNew)
            tex.TexId = -1;
        // The design is drawn before anything is written: a design that cannot be drawn is
        // refused with the library unchanged.
        const QByteArray sample = design.SamplePicture();
        // The weave, the fancy yarns and the fabric are written in one transaction.
        inTransaction(App->Connection1, [&] {
            // The fabric is stored with the weave the window shows, never an older library row.
            StoreShownWeave(App->Q, weaves, tex);
            // Fancy yarns of a fabric file become library yarns.
            if (!design.DocumentYarns().empty())
                yarns = design.StoreDocumentYarns(App->Q);
            qarna::SaveFabric(App->Connection1, tex, yarns, sample, mode);
        });
    } catch (const TChangedElsewhere &e) {
        // Someone saved this fabric since it was opened here: never overwrite that silently.
        switch (TPrompts::changedElsewhere(
            this, LanguageTexts().MessageCaption,
            e.message() + u'\n' + Tx(QStringLiteral("覆盖：用这里的设计替换它；另存为：存为新的布样；取消：不保存。")))) {
        case TPrompts::ChangedElsewhere::Overwrite:
            return saveFabric(asNew, name, libraryId, TSaveMode::Overwrite);
        case TPrompts::ChangedElsewhere::SaveAs:
            return SaveFabric(true);
        case TPrompts::ChangedElsewhere::Cancel:
            return false;
        }
        return false;
    } catch (const std::exception &e) {
        TWriteLogs::LogMessage(QStringLiteral("TFrmDeSignMain"), QStringLiteral("TFrmDeSignMain"),
                               QStringLiteral("保存记录出错:") + exceptionMessage(e),
                               QStringLiteral("SaveFabric"));
        TPrompts::error(this, LanguageTexts().MessageCaption,
                        Tx(QStringLiteral("保存记录出错\n%1")).arg(exceptionMessage(e)));
        return false;
    }
    design.Weaves.Weave.Id = weaves.Weave.Id;
    design.View.Tex = tex;
    design.AdoptLibraryYarns(yarns);
    m_active->parentWidget()->setWindowTitle(tex.TexName);
    statusBar()->showMessage(Tx(QStringLiteral("已保存: %1 (编号 %2)")).arg(tex.TexName).arg(tex.TexId), 5000);
    return true;
}

bool TFrmDeSignMain::OpenFabricFile(const QString &path)
{
    try {
        const QByteArray bytes = ReadInputFile(path, kMaxFabricFileSize, QStringLiteral("文件"));
        EnsureInstance();
        TFabricDesign &design = m_active->Design();
        if (path.endsWith(QLatin1String(".wea"), Qt::CaseInsensitive)) {
            TWeaveDatas weaves;
            QStringList notes;
            ReadWif(bytes, weaves, &notes);
            if (!notes.isEmpty())
                statusBar()->showMessage(notes.join(u' '), 10000);
            design.Weaves = weaves;
            design.Weaves.Weave.Id = 0;
            design.View.Tex.WeaveId = 0;
            design.View.Tex.WeaveIdEx = -1;
        } else {
            design.LoadDocument(ReadFabricDocument(bytes));
            design.Weaves.Weave.Id = 0;
            design.View.Tex.TexId = -1;
            m_active->parentWidget()->setWindowTitle(design.View.Tex.TexName.isEmpty()
                                                         ? QFileInfo(path).completeBaseName()
                                                         : design.View.Tex.TexName);
        }
        if (InstanceActivated)
            InstanceActivated(design.Weaves);
        GetFabricImg(0);
        return true;
    } catch (const std::exception &e) {
        TPrompts::error(this, LanguageTexts().MessageCaption,
                        Tx(QStringLiteral("无法打开文件:\n%1")).arg(exceptionMessage(e)));
        return false;
    }
}

bool TFrmDeSignMain::SaveFabricFile(const QString &path)
{
    if (!m_active)
        return false;
    try {
        QSqlQuery none;
        TFabricDocument document = App && App->IsConnected()
                                       ? m_active->Design().ToDocument(App->Q)
                                       : m_active->Design().ToDocument(none);
        const QByteArray bytes = WriteFabricDocument(document);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw Exception(QStringLiteral("无法写入文件 %1: %2").arg(path, file.errorString()));
        return true;
    } catch (const std::exception &e) {
        TPrompts::error(this, LanguageTexts().MessageCaption,
                        Tx(QStringLiteral("无法保存文件:\n%1")).arg(exceptionMessage(e)));
        return false;
    }
}

bool TFrmDeSignMain::SavePicture(const QString &path, int kind)
{
    if (!m_active)
        return false;
    QImage picture = kind == 1 ? m_active->FabricView().RepeatImage : m_active->Picture;
    if (kind == 2 || kind == 3) {
        // The cloth as it is printed: real size and scale of the page settings, at 300 dpi.
        QString why;
        picture = kind == 2 ? FabricPrintPicture(m_active->Design(), m_active->PageSettings, 300, &why)
                            : FabricPrintRepeat(m_active->Design(), m_active->PageSettings, 300, &why);
        if (picture.isNull()) {
            TPrompts::error(this, LanguageTexts().MessageCaption, why);
            return false;
        }
        picture.setDotsPerMeterX(qRound(300 / 0.0254));
        picture.setDotsPerMeterY(qRound(300 / 0.0254));
    }
    if (picture.isNull() || !picture.save(path)) {
        TPrompts::error(this, LanguageTexts().MessageCaption,
                        Tx(QStringLiteral("无法保存图片 %1")).arg(path));
        return false;
    }
    return true;
}

void TFrmDeSignMain::openFabricFileCommand()
{
    const QString path = QFileDialog::getOpenFileName(
        this, Tx(QStringLiteral("打开文件")), App ? App->AppPath : QString(),
        Tx(QStringLiteral("花型文件(.fab) (*.fab);;组织文件(.wea) (*.wea)")));
    if (!path.isEmpty())
        OpenFabricFile(path);
}

void TFrmDeSignMain::saveFabricFileCommand()
{
    QString path = QFileDialog::getSaveFileName(this, Tx(QStringLiteral("存为文件")),
                                                App ? App->AppPath : QString(),
                                                Tx(QStringLiteral("花型文件(.fab) (*.fab)")));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".fab"), Qt::CaseInsensitive))
        path += QStringLiteral(".fab");
    SaveFabricFile(path);
}

void TFrmDeSignMain::savePictureCommand(int kind)
{
    QString selected;
    QString path = QFileDialog::getSaveFileName(
        this, Tx(QStringLiteral("存为图片")), App ? App->AppPath : QString(),
        Tx(QStringLiteral("保存为bmp (*.bmp);;保存为jpeg (*.jpg);;保存为png (*.png)")), &selected);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += selected.contains(QLatin1String("jpg")) ? QStringLiteral(".jpg")
                : selected.contains(QLatin1String("png")) ? QStringLiteral(".png")
                                                           : QStringLiteral(".bmp");
    SavePicture(path, kind);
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
    NotifyInstance(QString());
}

void TFrmDeSignMain::FormFirstShow()
{
    NewInstance();
    // Settings that were wrong and replaced while starting are said once.
    if (App && !App->SettingsWarnings.isEmpty())
        statusBar()->showMessage(App->SettingsWarnings.join(u' '), 20000);
    // The item stays only where the yarn design workbench is installed.
    QAction *yarnDesign = m_actions.value(QStringLiteral("SysYarnDesign"));
    yarnDesign->setVisible(yarnDesign->isEnabled());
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
    if (TPrompts::question(this, LanguageTexts().MessageCaption, LanguageTexts().QuitQuestion))
        event->accept();
    else
        event->ignore();
}

void TFrmDeSignMain::showHelp()
{
    if (!m_help)
        m_help = new TFrmHelp(this);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void TFrmDeSignMain::chooseLanguage(const QString &language)
{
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
    QApplication::restoreOverrideCursor();
    QMessageBox box(this);
    box.setObjectName(QStringLiteral("AboutBox"));
    box.setWindowTitle(Tx(QStringLiteral("关于软件")));
    box.setIconPixmap(windowIcon().pixmap(64, 64));
    box.setText(Tx(QStringLiteral("<b>Qarna 色织物设计系统</b><br>版本 %1"))
                    .arg(QCoreApplication::applicationVersion()));
    box.setInformativeText(Tx(QStringLiteral("组织与上机图、纱线排列、织物模拟、花式纱线、色卡与模特试衣。")));
    box.exec();
}

} // namespace qarna
