/*
 * Builds the weave editor workbench: four TWeaveShow grids (weave, drafting, lifting plan, reed)
 * on a central panel, with actions, menus, toolbars, a status bar, scroll bars and the commands
 * that change the matrices. Each grid draws and edits the TWeaveData it points to, so Weave(),
 * ChuanZong(), WenBan() and ChuanKou() return what the grids show. Commands edit a matrix,
 * repaint, and call PushSnapshot on the grid. Grids report history text through AddHistroy to
 * OnHistory, and TEditBatch groups several changes into one step. Relayout ties the side matrices'
 * sizes to the weave and sizes the visible window to the panel.
 */
#include "ui/weaveeditor/frmzzmain.h"

#include "core/app/app.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/app/writelogs.h"
#include "core/fabric/caretaker.h"
#include "core/fabric/designdocument.h"
#include "core/weave/loomdraft.h"
#include "ui/app/language.h"
#include "ui/weaveeditor/frminputchuanzongorder.h"
#include "ui/weaveeditor/frmnowenban.h"
#include "ui/weaveeditor/frmzzchuanzong.h"
#include "ui/weaveeditor/frmzzcopycol.h"
#include "ui/weaveeditor/frmzzcopyhang.h"
#include "ui/weaveeditor/frmzzcopyseries.h"
#include "ui/weaveeditor/frmzzdoubleset.h"
#include "ui/weaveeditor/frmzzframe.h"
#include "ui/weaveeditor/frmzzinputchuankou.h"
#include "ui/weaveeditor/frmzzshowweavee.h"
#include "ui/weaveeditor/frmzzwenban.h"
#include "ui/weaveeditor/showjorder.h"
#include "ui/widgets/commandicons.h"
#include "ui/widgets/inputbox.h"
#include "ui/widgets/jumpline.h"
#include "ui/widgets/prompts.h"
#include "ui/widgets/weaveshow.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace qarna {

QCursor PenCursor()
{
    // A pencil whose tip, at the lower left, is the hot spot.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The origin is moved to pixel (2,29) and the axes are turned 45° so the pencil's tip, drawn
    // at the local origin, lands on the hot spot passed to QCursor, with the body running up and
    // to the right.
    painter.translate(2, 29);
    painter.rotate(-45);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(250, 210, 80));
    painter.drawRect(QRectF(7, -3, 22, 6));
    painter.setBrush(QColor(240, 200, 160));
    painter.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(7, -3), QPointF(7, 3)}));
    painter.setBrush(QColor(230, 120, 140));
    painter.drawRect(QRectF(29, -3, 3, 6));
    painter.end();
    return QCursor(pixmap, 2, 29);
}

TFrmZZMain::TFrmZZMain(QWidget *parent) : TJqMainForm(parent)
{
    setObjectName(QStringLiteral("FrmZZMain"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowTitle(Tx(QStringLiteral("新建组织 - Qarna织物设计系统")));

    PanelMain = new QWidget(this);
    PanelMain->setObjectName(QStringLiteral("PanelMain"));
    PanelMain->setAutoFillBackground(true);
    PanelMain->installEventFilter(this);
    setCentralWidget(PanelMain);

    StaticText1 = new QLabel(PanelMain);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setStyleSheet(QStringLiteral("background: #ffffe1; border: 1px solid gray;"));
    StaticText1->hide();

    ScrollW = new QScrollBar(Qt::Horizontal, PanelMain);
    ScrollW->setObjectName(QStringLiteral("ScrollW"));
    ScrollH = new QScrollBar(Qt::Vertical, PanelMain);
    ScrollH->setObjectName(QStringLiteral("ScrollH"));
    // The vertical bar works inverted: applyScrollH turns value v into FirstRow kMaxY−1−v. The
    // start value kMaxY−1 shows rows from 0, and the minimum ViewRows−1 keeps FirstRow at or below
    // kMaxY−ViewRows.
    ScrollH->setRange(ViewRows - 1, TWeaveData::kMaxY - 1);
    ScrollH->setValue(TWeaveData::kMaxY - 1);
    ImgTmp = new QLabel(PanelMain);
    ImgTmp->setObjectName(QStringLiteral("ImgTmp"));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1);
    // These are the minimum widths of the four status panels; only the last one also stretches
    // (see the loop).
    const int widths[] = {120, 120, 120, 50};
    const QString texts[]
        = {QStringLiteral("综框数，纹板数"), QStringLiteral("经，纬纱（位置）"),
           QStringLiteral("经循环=4，纬循环=4"), QStringLiteral("鼠标所在位置。。。")};
    for (int i = 0; i < 4; ++i) {
        StatusPanels[i] = new QLabel(texts[i], StatusBar1);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanels[i]->setMinimumWidth(widths[i]);
        StatusBar1->addWidget(StatusPanels[i], i == 3 ? 1 : 0);
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    // buildMenus and buildToolBars look actions up by name, so buildActions must run first. The
    // toolbars attach the drop-down menus buildMenus creates, and PlaceGrids needs the grids
    // CreateGrids makes.
    buildActions();
    buildMenus();
    buildToolBars();
    WorkMenu->hide();
    CreateGrids();
    connectActions();
    PlaceGrids();
    DrawCorner();

    // The history stores TOriginator snapshots of the shown draft's state text; the factory
    // supplies an empty originator for each step. OnRestore writes a restored state back into the
    // four matrices.
    m_history = std::make_unique<TCareTaker>(&m_originator,
                                             [] { return std::make_unique<TOriginator>(); });
    // The editor keeps a fixed number of steps; the fabric design's history has its own setting.
    m_history->Capacity = kHistorySteps;
    m_history->OnRestore = [this] { RestoreSnapshot(); };
    // The weave grid starts as the active grid and as the marquee's canvas; SetActiveGrid moves
    // both later.
    ActiveGrid = WeaveGrid;
    Marquee = new TJumpLine(Timer1, WeaveGrid, this);
    for (TWeaveShow *grid : {WeaveGrid, ChuanZongGrid, WenBanGrid, ChuanKouGrid})
        grid->JumpLine = Marquee;
    // The starting state becomes the first history step and is marked saved, so a fresh editor
    // reports no unsaved changes.
    ResetHistory();
    markWeaveSaved();
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmZZMain"), this);
}

TFrmZZMain::~TFrmZZMain() = default;


// The four accessors follow whatever the grids point to, either the editor's own matrices or a
// design's after SetWeaves. They dereference without a check, so they need the grids from
// CreateGrids.
TWeaveData &TFrmZZMain::Weave() const
{
    return *WeaveGrid->WeaveData();
}

TWeaveData &TFrmZZMain::ChuanZong() const
{
    return *ChuanZongGrid->WeaveData();
}

TWeaveData &TFrmZZMain::WenBan() const
{
    return *WenBanGrid->WeaveData();
}

TWeaveData &TFrmZZMain::ChuanKou() const
{
    return *ChuanKouGrid->WeaveData();
}

// The action is registered under its object name, and commandIcon looks up its icon by the same
// name. A second action with an equal name would replace the first in m_actions.
QAction *TFrmZZMain::addAction(const QString &name, const QString &caption,
                               const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setIcon(commandIcon(name));
    m_actions.insert(name, action);
    return action;
}

void TFrmZZMain::buildActions()
{
    addAction(QStringLiteral("DelNew"), QStringLiteral("新建"),
              QKeySequence(QStringLiteral("Ctrl+N")));
    addAction(QStringLiteral("DelOpen"), QStringLiteral("打开"),
              QKeySequence(QStringLiteral("Ctrl+O")));
    addAction(QStringLiteral("DelSaveAS"), QStringLiteral("保存"),
              QKeySequence(QStringLiteral("Ctrl+S")));
    addAction(QStringLiteral("N15"), QStringLiteral("另存为(&A)"));
    addAction(QStringLiteral("N29"), QStringLiteral("打开文件"));
    addAction(QStringLiteral("N30"), QStringLiteral("存为文件"));
    addAction(QStringLiteral("Excel1"), QStringLiteral("读取Excel纹板"));
    addAction(QStringLiteral("DelPrintSet"), QStringLiteral("页面设置(&U)"));
    addAction(QStringLiteral("DelPrint"), QStringLiteral("打印..."));
    addAction(QStringLiteral("DelExit"), QStringLiteral("退出(&X)"))->setVisible(false);
    addAction(QStringLiteral("actDrawPoint"), QStringLiteral("画笔"),
              QKeySequence(QStringLiteral("Ctrl+P")));
    // N55 (edit menu) and N63 (context menu) share one caption and both select pen value 2.
    addAction(QStringLiteral("N55"), QStringLiteral("黑色画笔"));
    addAction(QStringLiteral("N63"), QStringLiteral("黑色画笔"));
    addAction(QStringLiteral("actDrawArea"), QStringLiteral("选区"),
              QKeySequence(QStringLiteral("Ctrl+A")));
    addAction(QStringLiteral("ActCopyArea"), QStringLiteral("复制选区"),
              QKeySequence(QStringLiteral("Ctrl+C")));
    addAction(QStringLiteral("actCutArea"), QStringLiteral("剪切选区"),
              QKeySequence(QStringLiteral("Ctrl+X")));
    addAction(QStringLiteral("actPasteArea"), QStringLiteral("粘贴选区"),
              QKeySequence(QStringLiteral("Ctrl+V")));
    addAction(QStringLiteral("actClearArea"), QStringLiteral("清除选区内容"),
              QKeySequence(Qt::Key_Delete));
    addAction(QStringLiteral("actClearRange"), QStringLiteral("清除选区范围"),
              QKeySequence(QStringLiteral("Ctrl+D")));
    addAction(QStringLiteral("actCopyAreaEx"), QStringLiteral("连续复制(↑)"),
              QKeySequence(QStringLiteral("Ctrl+L")));
    addAction(QStringLiteral("ActCopySeries"), QStringLiteral("连续复制"));
    addAction(QStringLiteral("ActCopyRow"), QStringLiteral("复制行(纬向)"));
    addAction(QStringLiteral("ActCopyCol"), QStringLiteral("复制列(经向)"));
    addAction(QStringLiteral("DelInputWeishaShunpai"), QStringLiteral("清除组织图 "));
    addAction(QStringLiteral("N5"), QStringLiteral("清除纹板图"));
    addAction(QStringLiteral("N2"), QStringLiteral("清除穿综图"));
    addAction(QStringLiteral("N14"), QStringLiteral("清除穿筘图"));
    addAction(QStringLiteral("N3"), QStringLiteral("输入纹板数(&W)"))->setVisible(false);
    addAction(QStringLiteral("W1"), QStringLiteral("输入棕框数(&Z)"))->setVisible(false);
    addAction(QStringLiteral("DelEfect3"), QStringLiteral("上机图参数(&S)"));
    addAction(QStringLiteral("N56"), QStringLiteral("显示经排"));
    addAction(QStringLiteral("N57"), QStringLiteral("显示纬排"));
    addAction(QStringLiteral("ActNumChuan"), QStringLiteral("数字穿综"));
    addAction(QStringLiteral("ActChuanKou"), QStringLiteral("数字穿筘"));
    addAction(QStringLiteral("ActNumWenBan"), QStringLiteral("数字纹板"));
    addAction(QStringLiteral("actAutoChuan"), QStringLiteral("自动穿综"));
    addAction(QStringLiteral("actShunChuan"), QStringLiteral("顺穿"));
    addAction(QStringLiteral("actFeiChuan"), QStringLiteral("飞穿"));
    addAction(QStringLiteral("actShanXingChuan"), QStringLiteral("山形穿"));
    addAction(QStringLiteral("ActMakeChuanZong"), QStringLiteral("组织图,纹版图-＞穿综图"));
    addAction(QStringLiteral("actMakeWenban"), QStringLiteral("组织图,穿综图-＞纹版图"));
    addAction(QStringLiteral("ActMakeZuzhi"), QStringLiteral("纹版图,穿综图-＞组织图"));
    addAction(QStringLiteral("actMakeWenbanChuanZong"), QStringLiteral("组织图-＞纹版图,穿综图"));
    addAction(QStringLiteral("ActBig"), QStringLiteral("放大"));
    addAction(QStringLiteral("ActSmall"), QStringLiteral("缩小"));
    addAction(QStringLiteral("ActUndo"), QStringLiteral("撤销"));
    addAction(QStringLiteral("ActRedo"), QStringLiteral("恢复"));
    // N53 and N54 start checked because the toolbar and status bar start visible; their triggered
    // signal carries the new checked state.
    QAction *toolBar = addAction(QStringLiteral("N53"), QStringLiteral("工具栏"));
    toolBar->setCheckable(true);
    toolBar->setChecked(true);
    toolBar->setVisible(false);
    QAction *statusBar = addAction(QStringLiteral("N54"), QStringLiteral("状态栏"));
    statusBar->setCheckable(true);
    statusBar->setChecked(true);
    statusBar->setVisible(false);
    addAction(QStringLiteral("N59"), QStringLiteral("旋转组织(&R)"))->setVisible(false);
    addAction(QStringLiteral("N60"), QStringLiteral("曲线斜纹(&C)"));
    addAction(QStringLiteral("N61"), QStringLiteral("二重组织"));
    addAction(QStringLiteral("N62"), QStringLiteral("二重组织参数"));
    addAction(QStringLiteral("N64"), QStringLiteral("假重组织"));
    addAction(QStringLiteral("N1121"), QStringLiteral("112"))->setVisible(false);
}

void TFrmZZMain::buildMenus()
{
    WorkMenu = new QMenuBar(this);
    WorkMenu->setObjectName(QStringLiteral("MainMenu1"));
    // Items are action object names, and "-" stands for a separator; the menu's title action is
    // named after the menu plus "Item".
    auto menu = [this](const QString &name, const QString &caption,
                       std::initializer_list<const char16_t *> items) {
        QMenu *m = WorkMenu->addMenu(caption);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name + QStringLiteral("Item"));
        for (const char16_t *item : items) {
            if (QStringView(item) == u"-")
                m->addSeparator();
            else
                m->addAction(m_actions.value(QString::fromUtf16(item)));
        }
        return m;
    };
    menu(QStringLiteral("MenuFile"), QStringLiteral("文件(&F)"),
         {u"DelNew", u"DelOpen", u"DelSaveAS", u"N15", u"-", u"N29", u"N30", u"-", u"Excel1", u"-",
          u"DelPrintSet", u"DelPrint", u"-", u"DelExit"});
    menu(QStringLiteral("MenuEdit"), QStringLiteral("编辑(&E)"),
         {u"actDrawPoint", u"actDrawArea", u"actCopyAreaEx", u"N55", u"-", u"ActCopyArea",
          u"actCutArea", u"actPasteArea", u"actClearArea", u"actClearRange", u"N3", u"W1", u"-",
          u"DelInputWeishaShunpai", u"N5", u"N2", u"N14"});
    menu(QStringLiteral("MenuView"), QStringLiteral("视图(&V)"),
         {u"N53", u"N54", u"-", u"DelEfect3", u"-", u"N56", u"N57", u"ActNumChuan", u"ActNumWenBan",
          u"ActChuanKou", u"-", u"actAutoChuan", u"actShunChuan", u"actFeiChuan",
          u"actShanXingChuan"});
    menu(QStringLiteral("MenuConvert"), QStringLiteral("转换(&D)"),
         {u"actMakeWenbanChuanZong", u"ActMakeZuzhi", u"actMakeWenban", u"ActMakeChuanZong"});
    // The complex weave menu is built but its title is hidden, so these commands are not reached
    // from the menu bar.
    menu(QStringLiteral("MenuComplex"), QStringLiteral("复杂组织(&Z)"),
         {u"N59", u"N60", u"N61", u"N62", u"N64", u"N1121"})
        ->menuAction()
        ->setVisible(false);
    menu(QStringLiteral("MenuWindow"), QStringLiteral("窗口"), {})->menuAction()->setVisible(false);

    // PmEdit pops up on every grid's right click (see CreateGrids). PMCopys and PmChuanZong become
    // drop-downs on toolbar buttons.
    PmEdit = new QMenu(this);
    PmEdit->setObjectName(QStringLiteral("PmEdit"));
    for (const char16_t *item :
         {u"actDrawPoint", u"actDrawArea", u"actCopyAreaEx", u"N63", u"-", u"ActCopyArea",
          u"actCutArea", u"actPasteArea", u"actClearArea", u"actClearRange"}) {
        if (QStringView(item) == u"-")
            PmEdit->addSeparator();
        else
            PmEdit->addAction(m_actions.value(QString::fromUtf16(item)));
    }
    PMCopys = new QMenu(this);
    PMCopys->setObjectName(QStringLiteral("PMCopys"));
    for (const char16_t *item : {u"ActCopySeries", u"ActCopyRow", u"ActCopyCol"})
        PMCopys->addAction(m_actions.value(QString::fromUtf16(item)));
    PmChuanZong = new QMenu(this);
    PmChuanZong->setObjectName(QStringLiteral("PmChuanZong"));
    for (const char16_t *item :
         {u"ActNumChuan", u"actAutoChuan", u"actShunChuan", u"actFeiChuan", u"actShanXingChuan"})
        PmChuanZong->addAction(m_actions.value(QString::fromUtf16(item)));
    PMAuto = new QMenu(this);
    PMAuto->setObjectName(QStringLiteral("PMAuto"));
    for (const char16_t *item :
         {u"actMakeWenbanChuanZong", u"ActMakeZuzhi", u"actMakeWenban", u"ActMakeChuanZong"})
        PMAuto->addAction(m_actions.value(QString::fromUtf16(item)));
}

void TFrmZZMain::buildToolBars()
{
    CoolBar1 = new QToolBar(this);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    addToolBar(Qt::TopToolBarArea, CoolBar1);
    ToolBand = CoolBar1;

    ToolBar1 = new QToolBar(CoolBar1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // The helper adds the action, then names the QToolButton the bar made for it and copies the
    // caption into its tooltip. With a drop-down, MenuButtonPopup lets a click trigger the action
    // while the arrow opens the menu. It returns null if the bar made no tool button.
    auto button
        = [](QToolBar *bar, QAction *action, const QString &name, QMenu *dropDown = nullptr) {
              bar->addAction(action);
              auto *tool = qobject_cast<QToolButton *>(bar->widgetForAction(action));
              if (tool) {
                  tool->setObjectName(name);
                  tool->setToolTip(action->text());
                  if (dropDown) {
                      tool->setMenu(dropDown);
                      tool->setPopupMode(QToolButton::MenuButtonPopup);
                  }
              }
              return tool;
          };
    button(ToolBar1, action(QStringLiteral("DelNew")), QStringLiteral("ToolButton1"));
    button(ToolBar1, action(QStringLiteral("DelOpen")), QStringLiteral("ToolButton2"));
    button(ToolBar1, action(QStringLiteral("DelSaveAS")), QStringLiteral("ToolButton3"));
    ToolBar1->addSeparator();
    button(ToolBar1, action(QStringLiteral("ActUndo")), QStringLiteral("ToolButton5"));
    button(ToolBar1, action(QStringLiteral("ActRedo")), QStringLiteral("ToolButton6"));
    ToolBar1->addSeparator();
    button(ToolBar1, action(QStringLiteral("ActSmall")), QStringLiteral("ToolButton7"));
    button(ToolBar1, action(QStringLiteral("ActBig")), QStringLiteral("ToolButton8"));
    ToolBar1->addSeparator();
    button(ToolBar1, action(QStringLiteral("ActCopySeries")), QStringLiteral("ToolButton9"),
           PMCopys);
    button(ToolBar1, action(QStringLiteral("ActNumWenBan")), QStringLiteral("ToolButton10"));
    button(ToolBar1, action(QStringLiteral("ActNumChuan")), QStringLiteral("ToolButton11"),
           PmChuanZong);
    // The digital reed button is kept but hidden; the command is in the view menu.
    auto *reed = new QAction(action(QStringLiteral("ActChuanKou"))->text(), ToolBar1);
    connect(reed, &QAction::triggered, action(QStringLiteral("ActChuanKou")), &QAction::trigger);
    button(ToolBar1, reed, QStringLiteral("ToolButton12"));
    reed->setVisible(false);
    ToolBar1->addSeparator();
    button(ToolBar1, action(QStringLiteral("DelPrintSet")), QStringLiteral("ToolButton13"));
    button(ToolBar1, action(QStringLiteral("DelPrint")), QStringLiteral("ToolButton14"));

    ToolBar2 = new QToolBar(CoolBar1);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    button(ToolBar2, action(QStringLiteral("actDrawPoint")), QStringLiteral("ToolButton21"));
    button(ToolBar2, action(QStringLiteral("actDrawArea")), QStringLiteral("ToolButton22"));
    button(ToolBar2, action(QStringLiteral("actCopyAreaEx")), QStringLiteral("ToolButton23"));
    button(ToolBar2, action(QStringLiteral("ActCopyArea")), QStringLiteral("ToolButton24"));
    button(ToolBar2, action(QStringLiteral("actCutArea")), QStringLiteral("ToolButton25"));
    button(ToolBar2, action(QStringLiteral("actPasteArea")), QStringLiteral("ToolButton26"));
    button(ToolBar2, action(QStringLiteral("actClearArea")), QStringLiteral("ToolButton27"));

    // Both toolbars sit inside CoolBar1, so N53 hiding CoolBar1 hides them together.
    CoolBar1->addWidget(ToolBar1);
    CoolBar1->addSeparator();
    CoolBar1->addWidget(ToolBar2);
}

void TFrmZZMain::CreateGrids()
{
    // grid is a reference to the member pointer, so assigning setup.grid fills WeaveGrid,
    // ChuanZongGrid, WenBanGrid and ChuanKouGrid themselves.
    struct Setup
    {
        TWeaveShow *&grid;
        const char16_t *name;
        QPoint at;
        bool oneInCol;
    };
    // The reed grid's start point equals the drafting's; it is moved below the drafting later here
    // and again by PlaceGrids.
    Setup setups[] = {{WeaveGrid, u"组织图", {30, 70}, false},
                      {ChuanZongGrid, u"穿综图", {290, 70}, true},
                      {WenBanGrid, u"纹板图", {580, 70}, false},
                      {ChuanKouGrid, u"穿筘图", {290, 70}, true}};
    const QCursor pen = PenCursor();
    const char *objectNames[] = {"WeaveGrid", "ChuanZongGrid", "WenBanGrid", "ChuanKouGrid"};
    int index = 0;
    for (Setup &setup : setups) {
        auto *grid = new TWeaveShow(PanelMain);
        grid->setObjectName(QString::fromLatin1(objectNames[index++]));
        setup.grid = grid;
        // The chain works because setup.grid aliases the member just assigned, while the members
        // compared before it hold the grids made on earlier passes. Each grid therefore starts on
        // its own matrix in m_own.
        grid->SetWeaveData(&(setup.grid == WeaveGrid           ? m_own.Weave
                                 : setup.grid == ChuanZongGrid ? m_own.ChuanZong
                                 : setup.grid == WenBanGrid    ? m_own.WenBan
                                                               : m_own.ChuanKou));
        grid->SetGridName(QString::fromUtf16(setup.name));
        grid->IsOneInCol = setup.oneInCol;
        grid->move(setup.at);
        grid->setCursor(pen);
        grid->MousePos = StaticText1;
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this,
                [this, grid](const QPoint &at) { PmEdit->popup(grid->mapToGlobal(at)); });
        // A mouse press makes the grid active, a move updates the status bar, and history text
        // from the grid goes to OnHistory.
        grid->OnMouseDown = [this](TWeaveShow *g) { SetActiveGrid(g); };
        grid->OnMouseMove = [this](TWeaveShow *g) { ShowStatus(g); };
        grid->AddHistroy = [this](const QString &text) { OnHistory(text); };
    }
    // These are the initial visible sizes. The drafting has kShafts rows, the lifting plan kShafts
    // columns and the reed 2 rows, and Relayout keeps these fixed sizes.
    WeaveGrid->Col = ViewCols;
    WeaveGrid->Row = ViewRows;
    ChuanZongGrid->Col = ViewCols;
    ChuanZongGrid->Row = kShafts;
    WenBanGrid->Col = kShafts;
    WenBanGrid->Row = ViewRows;
    ChuanKouGrid->Col = ViewCols;
    ChuanKouGrid->Row = 2;
    ChuanKou().WeaveY = 2;
    ChuanKouGrid->move(290, ChuanZongGrid->y() + ChuanZongGrid->width());
    for (TWeaveShow *grid : {WeaveGrid, ChuanZongGrid, WenBanGrid, ChuanKouGrid})
        grid->Repaint();
}

// The lifting plan sits at the top-left margin with the weave to its right, and the drafting below
// the weave with the reed 5 px under it. The vertical bar sits just right of the lifting plan, the
// horizontal bar under the weave, and the corner picture fills the space below the lifting plan
// beside the drafting.
void TFrmZZMain::PlaceGrids()
{
    WenBanGrid->move(kMarginLeft, kMarginTop);
    WeaveGrid->move(WenBanGrid->width() + kMarginLeft + kGapX, WenBanGrid->y());
    ChuanZongGrid->move(WeaveGrid->x(), WenBanGrid->height() + kMarginTop + kGapY);
    ChuanKouGrid->move(ChuanZongGrid->x(), ChuanZongGrid->y() + ChuanZongGrid->height() + 5);
    ScrollH->setGeometry(WenBanGrid->x() + WenBanGrid->width() + 1, WenBanGrid->y(), 15,
                         WenBanGrid->height());
    ScrollW->setGeometry(WenBanGrid->x() + WenBanGrid->width() + kGapX,
                         WeaveGrid->y() + WeaveGrid->height() + 1, WeaveGrid->width(), 15);
    ImgTmp->setGeometry(WenBanGrid->x(), ChuanZongGrid->y(), WenBanGrid->width(),
                        ChuanZongGrid->height());
}

// The size ties are set first: lifting plan rows follow weave picks, and drafting and reed widths
// follow weave ends, with the reed held at 2 rows. The ties apply even when the panel is too
// narrow to lay out (under 200 px, for example before first show), where the function returns
// early.
void TFrmZZMain::Relayout()
{
    WenBan().WeaveY = Weave().WeaveY;
    ChuanZong().WeaveX = Weave().WeaveX;
    ChuanKou().WeaveX = Weave().WeaveX;
    ChuanKou().WeaveY = 2;
    if (PanelMain->width() < 200)
        return;
    const int cellW = Weave().RowWidth;
    const int cellH = Weave().RowHeight;
    // The visible column count is the panel width left after the lifting plan's x position, its
    // kShafts columns, the gap and the right margin, divided by the cell width. For example, 700
    // px left with 5 px cells gives 140 columns; rows are found the same way from the height.
    ViewCols
        = std::abs(PanelMain->width()
                   - (WenBanGrid->x() + kShafts * WenBanGrid->RowWidth() + kGapX + kMarginRight))
        / cellW;
    ViewRows = std::abs(PanelMain->height()
                        - (kMarginTop + kShafts * ChuanZongGrid->RowHeight() + kGapY + kMarginBottom
                           + 2 * ChuanKouGrid->RowHeight()))
        / cellH;
    // The view never shows more columns or rows than a matrix holds, so the scroll ranges stay
    // valid.
    ViewCols = std::clamp(ViewCols, 1, TWeaveData::kMaxX);
    ViewRows = std::clamp(ViewRows, 1, TWeaveData::kMaxY);
    WeaveGrid->Row = ViewRows;
    WeaveGrid->Col = ViewCols;
    ChuanZongGrid->Row = kShafts;
    ChuanZongGrid->Col = ViewCols;
    WenBanGrid->Row = ViewRows;
    WenBanGrid->Col = kShafts;
    ChuanKouGrid->Row = 2;
    ChuanKouGrid->Col = ViewCols;
    // The horizontal range is the number of ends past the view, for example 400 − 140 = 260, and
    // it is never negative.
    ScrollW->setMaximum(std::max(0, Weave().MaxX - WeaveGrid->Col));
    ScrollH->setMinimum(ViewRows - 1);
    // The scroll values are applied again because Col and Row may have changed above.
    applyScrollW();
    applyScrollH();
    PlaceGrids();
    DrawCorner();
}

void TFrmZZMain::applyScrollW()
{
    // The weave, drafting and reed share warp columns, so they scroll together; the lifting plan's
    // columns are shafts and do not scroll.
    for (TWeaveShow *grid : {ChuanZongGrid, WeaveGrid, ChuanKouGrid}) {
        grid->FirstCol = ScrollW->value();
        grid->Repaint();
    }
}

void TFrmZZMain::applyScrollH()
{
    for (TWeaveShow *grid : {WenBanGrid, WeaveGrid}) {
        // The bar's value is inverted into a first row, so the value kMaxY−1 gives row 0. The max
        // keeps the row from going negative.
        grid->FirstRow = std::max(0, TWeaveData::kMaxY - 1 - ScrollH->value());
        grid->Repaint();
    }
    // The lifting plan shows no scrolled columns: its shafts always start at 1.
    ChuanZongGrid->Repaint();
}

void TFrmZZMain::DrawCorner()
{
    // The size is at least 1 px so the pixmap is not null before the label has a size.
    const int width = std::max(1, ImgTmp->width());
    const int height = std::max(1, ImgTmp->height());
    QPixmap picture(width, height);
    picture.fill(palette().color(QPalette::Window));
    QPainter painter(&picture);
    const int w = Weave().RowWidth;
    const int h = Weave().RowHeight;
    // For each shaft i, a vertical line at x = w·i runs down to the diagonal and a horizontal line
    // runs from there to the right edge. A green cell sits on the diagonal, counted from the
    // bottom left, and every 8th line is red. With w = h = 5 and i = 1, the green cell spans x 0–4
    // and y from height−5 to height−1.
    for (int i = 1; i <= kShafts; ++i) {
        painter.setPen(i % 8 == 0 ? QColor(255, 0, 0) : QColor(192, 192, 192));
        painter.drawLine(w * i, 0, w * i, height - h * i);
        painter.drawLine(w * i, height - h * i, width, height - h * i);
        painter.fillRect(
            QRect(QPoint(w * (i - 1), height - h * i), QPoint(w * i - 1, height - h * i + h - 1)),
            QColor(0, 128, 0));
    }
    painter.setPen(QColor(255, 0, 0));
    painter.drawRect(0, 0, width - 1, height - 1);
    painter.end();
    ImgTmp->setPixmap(picture);
}

void TFrmZZMain::SetCellSize(int size)
{
    // Cell size is limited to 3–10 px, so zooming past a limit repeats the same size.
    CellSize = std::clamp(size, 3, 10);
    for (TWeaveShow *grid : {WeaveGrid, ChuanZongGrid, WenBanGrid, ChuanKouGrid}) {
        grid->WeaveData()->RowHeight = CellSize;
        grid->WeaveData()->RowWidth = CellSize;
        grid->Repaint();
    }
    // Relayout recomputes how many cells fit. DrawCorner is called again because Relayout skips it
    // when the panel is narrow.
    Relayout();
    DrawCorner();
}

void TFrmZZMain::ShowStatus(TWeaveShow *grid)
{
    // Shafts are the drafting's rows and lifting columns are the lifting plan's WeaveX. Positions
    // are shown 1-based from the grid's 0-based MouseCol and MouseRow.
    StatusPanels[0]->setText(
        Tx(QStringLiteral("综框数：%1,纹板数：%2")).arg(ChuanZong().WeaveY).arg(WenBan().WeaveX));
    StatusPanels[1]->setText(
        Tx(QStringLiteral("经：%1,纬：%2")).arg(grid->MouseCol + 1).arg(grid->MouseRow + 1));
    StatusPanels[2]->setText(Tx(QStringLiteral("经循环=%1,纬循环=%2"))
                                 .arg(grid->WeaveData()->WeaveX)
                                 .arg(grid->WeaveData()->WeaveY));
    StatusPanels[3]->setText(Tx(QStringLiteral("鼠标所在位置：")) + Tx(grid->GridName));
}

void TFrmZZMain::SetActiveGrid(TWeaveShow *grid)
{
    // One marquee is shared by all grids, so switching grids clears the selection from the
    // previous canvas and repaints it; only one grid ever shows a selection.
    if (Marquee->Canvas && Marquee->Canvas != grid) {
        Marquee->Clear();
        Marquee->Canvas->update();
    }
    ActiveGrid = grid;
    Marquee->Canvas = grid;
    grid->JumpLine = Marquee;
}

TWeaveShow *TFrmZZMain::GridByName(const QString &gridName) const
{
    for (TWeaveShow *grid : {WeaveGrid, WenBanGrid, ChuanZongGrid, ChuanKouGrid})
        if (grid->GridName == gridName)
            return grid;
    // Returns null when no grid has the given name.
    return nullptr;
}

void TFrmZZMain::AutoDraft()
{
    // The answer must be an integer from 1 to kMaxY, and the default is 4; cancel returns without
    // a change.
    const std::optional<QString> answer = TInputBox::ask(
        this, QStringLiteral("自动穿综"), QStringLiteral("请输入平纹纹板数 "), QStringLiteral("4"));
    if (!answer)
        return;
    bool ok = false;
    const int shafts = answer->trimmed().toInt(&ok);
    if (!ok) {
        TPrompts::warning(this, windowTitle(), QStringLiteral("纹板数必须为数字！"));
        return;
    }
    if (shafts < 1 || shafts > TWeaveData::kMaxY) {
        TPrompts::warning(this, windowTitle(),
                          Tx(QStringLiteral("平纹纹板数必须在 1 到 %1 之间，穿综图没有改变。"))
                              .arg(TWeaveData::kMaxY));
        return;
    }
    // An empty result means the weave has nothing to draft from. The drafting is then applied with
    // an empty reed, which leaves the reed plan alone.
    const QString text = AutoChuanZong(Weave(), shafts);
    if (text.isEmpty()) {
        TPrompts::warning(this, windowTitle(), QStringLiteral("组织图是空的，无法自动穿综。"));
        return;
    }
    ApplyDigitalDrafting(text, QString());
}

void TFrmZZMain::ApplyDigitalDrafting(const QString &drafting, const QString &reed)
{
    // The batch makes the drafting and reed snapshots pushed below commit as one step.
    TEditBatch batch(*this);
    try {
        ChuanZongGrid->Clear();
        NumChuanZong(drafting, ChuanZong(), WenBan(),
                     [this](const QString &text) { reportError(text); });
        ChuanZongGrid->Repaint();
        ChuanZongGrid->PushSnapshot();
        const QString trimmed = reed.trimmed();
        // A one-character entry such as "3" is taken as a uniform dent count. Anything longer,
        // including "10" or "12*2,10*3", is parsed as a reed code, and empty leaves the reed plan
        // unchanged.
        if (trimmed.size() == 1) {
            ChuanKouGrid->Clear();
            UniformChuanKou(trimmed, ChuanKou());
            ChuanKouGrid->Repaint();
            ChuanKouGrid->PushSnapshot();
        } else if (!trimmed.isEmpty()) {
            ChuanKouGrid->Clear();
            NumChuanKou(reed, ChuanKou());
            ChuanKouGrid->Repaint();
            ChuanKouGrid->PushSnapshot();
        }
        // The entry texts are stored on the weave only after both fills succeed, so the dialogs
        // reopen with the last accepted entry.
        Weave().NoZong = drafting;
        Weave().NoKou = reed;
    } catch (const std::exception &e) {
        reportError(Tx(QStringLiteral("穿综格式有错：%1")).arg(exceptionMessage(e)));
        // The drafting grid is repainted to show the drafting as the failed parse left it.
        ChuanZongGrid->Repaint();
    }
}

void TFrmZZMain::ApplyUniformReed(const QString &dents)
{
    // Unlike ApplyNumReed, the uniform path does not store its text in NoKou.
    applyReed([&dents](TWeaveData &reed) { UniformChuanKou(dents, reed); });
}

void TFrmZZMain::ApplyNumReed(const QString &text)
{
    if (applyReed([&text](TWeaveData &reed) { NumChuanKou(text, reed); }))
        Weave().NoKou = text;
}

// Fills the reed plan by entry; a refused entry is said and changes nothing.
bool TFrmZZMain::applyReed(const std::function<void(TWeaveData &)> &fill)
{
    // The fill runs on a copy. Only on success does the assignment replace the whole reed matrix,
    // sizes included, and push one snapshot.
    TWeaveData reed = ChuanKou();
    try {
        fill(reed);
    } catch (const std::exception &e) {
        TPrompts::warning(this, windowTitle(),
                          Tx(QStringLiteral("穿筘没有改变：%1")).arg(exceptionMessage(e)));
        return false;
    }
    ChuanKou() = reed;
    ChuanKouGrid->Repaint();
    ChuanKouGrid->PushSnapshot();
    return true;
}

void TFrmZZMain::ApplyDigitalLifting(const QString &text)
{
    try {
        // The lifting plan is bounded to kShafts columns and kMaxY rows.
        NumWenBan(text, WenBan(), kShafts, TWeaveData::kMaxY);
    } catch (const std::exception &e) {
        TPrompts::warning(
            this, windowTitle(),
            Tx(QStringLiteral("数字纹板有误：%1。纹板图没有改变。")).arg(exceptionMessage(e)));
        return;
    }
    Weave().NoWenBan = text;
    WenBanGrid->Repaint();
    WenBanGrid->PushSnapshot();
}

void TFrmZZMain::setTool(int drawState, int penValue)
{
    // Every grid gets the same tool, so the tool stays the same when another grid becomes active.
    // Selection mode shows a cross cursor and drawing shows the pencil.
    for (TWeaveShow *grid : {WeaveGrid, ChuanZongGrid, WenBanGrid, ChuanKouGrid}) {
        grid->DrawState = TDrawState(drawState);
        grid->PenValue = penValue;
        grid->setCursor(drawState == dsCopy ? QCursor(Qt::CrossCursor) : PenCursor());
    }
}

void TFrmZZMain::connectActions()
{
    // The helper connects by action name; the slot may take triggered's checked flag (see N53 and
    // N54).
    auto on = [this](const char16_t *name, auto slot) {
        connect(m_actions.value(QString::fromUtf16(name)), &QAction::triggered, this, slot);
    };
    on(u"DelNew", [this] { NewWeave(); });
    on(u"DelOpen", [this] { openLibrary(); });
    on(u"DelSaveAS", [this] { SaveWeave(false); });
    on(u"N15", [this] { SaveWeave(true); });
    on(u"N29", [this] { openFileCommand(); });
    on(u"N30", [this] { saveFileCommand(); });
    on(u"Excel1", [this] { readExcelCommand(); });
    on(u"DelPrintSet", [this] { pageSetupCommand(); });
    on(u"DelPrint", [this] { printCommand(); });
    on(u"DelExit", [this] { close(); });
    on(u"actDrawPoint", [this] { setTool(dsPoint, 1); });
    on(u"N55", [this] { setTool(dsPoint, 2); });
    on(u"N63", [this] { setTool(dsPoint, 2); });
    // Switching to selection keeps the active grid's current pen value.
    on(u"actDrawArea", [this] { setTool(dsCopy, ActiveGrid->PenValue); });
    on(u"ActCopyArea", [this] { ActiveGrid->Copy(); });
    on(u"actCutArea", [this] { ActiveGrid->Cut(); });
    on(u"actPasteArea", [this] { ActiveGrid->Paste(); });
    on(u"actClearArea", [this] { ActiveGrid->ClearSelection(); });
    on(u"actClearRange", [this] { ActiveGrid->ClearMarquee(); });
    on(u"actCopyAreaEx", [this] { showSeriesCopy(true); });
    on(u"ActCopySeries", [this] { showSeriesCopy(false); });
    on(u"ActCopyRow", [this] { showRowCopy(); });
    on(u"ActCopyCol", [this] { showColumnCopy(); });
    on(u"DelInputWeishaShunpai", [this] {
        WeaveGrid->Clear();
        WeaveGrid->PushSnapshot();
    });
    on(u"N5", [this] {
        WenBanGrid->Clear();
        WenBanGrid->PushSnapshot();
    });
    on(u"N2", [this] {
        ChuanZongGrid->Clear();
        ChuanZongGrid->PushSnapshot();
    });
    on(u"N14", [this] {
        ChuanKouGrid->Clear();
        ChuanKouGrid->PushSnapshot();
    });
    on(u"N3", [this] { showLiftingColumns(); });
    on(u"W1", [this] { showShafts(); });
    on(u"DelEfect3", [this] { showLoomParameters(); });
    on(u"N56", [this] { showOrderViewer(0); });
    on(u"N57", [this] { showOrderViewer(1); });
    on(u"ActNumChuan", [this] { showDigitalDrafting(); });
    on(u"ActChuanKou", [this] { showDigitalReed(); });
    on(u"ActNumWenBan", [this] { showDigitalLifting(); });
    on(u"actAutoChuan", [this] { AutoDraft(); });
    // Each threading style needs a minimum number of drafting rows: 1 for straight, 3 for skip and
    // 2 for pointed.
    auto threading = [this](void (*style)(TWeaveData &), int minShafts, const QString &name) {
        // Say why nothing happens instead of clearing the drafting for nothing.
        if (ChuanZong().WeaveY < minShafts) {
            TPrompts::warning(this, windowTitle(),
                              Tx(QStringLiteral("%1至少需要 %2 片综框，穿综图现在只有 %3 片。"))
                                  .arg(name)
                                  .arg(minShafts)
                                  .arg(ChuanZong().WeaveY));
            return;
        }
        ChuanZongGrid->Clear();
        style(ChuanZong());
        ChuanZongGrid->Repaint();
        ChuanZongGrid->PushSnapshot();
    };
    on(u"actShunChuan", [threading] { threading(&ShunChuan, 1, Tx(QStringLiteral("顺穿"))); });
    on(u"actFeiChuan", [threading] { threading(&FeiChuan, 3, Tx(QStringLiteral("飞穿"))); });
    on(u"actShanXingChuan",
       [threading] { threading(&ShanXingChuan, 2, Tx(QStringLiteral("山形穿"))); });
    on(u"ActMakeChuanZong", [this] {
        ChuanZongGrid->Clear();
        MakeChuanZong(Weave(), WenBan(), ChuanZong());
        ChuanZongGrid->Repaint();
        ChuanZongGrid->PushSnapshot();
    });
    on(u"actMakeWenban", [this] {
        WenBanGrid->Clear();
        MakeWenban(Weave(), WenBan(), ChuanZong());
        WenBanGrid->Repaint();
        WenBanGrid->PushSnapshot();
    });
    on(u"ActMakeZuzhi", [this] {
        WeaveGrid->Clear();
        MakeZuzhi(Weave(), WenBan(), ChuanZong());
        WeaveGrid->Repaint();
        WeaveGrid->PushSnapshot();
    });
    on(u"actMakeWenbanChuanZong", [this] {
        // Inside one batch, the drafting from AutoDraft and the lifting plan derived from the
        // weave and drafting become a single step.
        TEditBatch batch(*this);
        AutoDraft();
        WenBanGrid->Clear();
        MakeWenban(Weave(), WenBan(), ChuanZong());
        WenBanGrid->Repaint();
        WenBanGrid->PushSnapshot();
    });
    on(u"ActBig", [this] { SetCellSize(CellSize + 1); });
    on(u"ActSmall", [this] { SetCellSize(CellSize - 1); });
    on(u"ActUndo", [this] { Undo(); });
    on(u"ActRedo", [this] { Redo(); });
    on(u"N53", [this](bool checked) {
        // ToolBandWanted keeps the user's choice apart from the bar's current visibility.
        ToolBandWanted = checked;
        CoolBar1->setVisible(checked);
    });
    on(u"N54", [this](bool checked) { StatusBar1->setVisible(checked); });
    on(u"N62", [this] { showDoubleWeave(); });
    connect(ScrollW, &QScrollBar::valueChanged, this, [this] { applyScrollW(); });
    connect(ScrollH, &QScrollBar::valueChanged, this, [this] { applyScrollH(); });
}

bool TFrmZZMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PanelMain) {
        // A panel resize relays out the grids. A press on the panel background applies the
        // vertical scroll again.
        if (event->type() == QEvent::Resize)
            Relayout();
        else if (event->type() == QEvent::MouseButtonPress)
            applyScrollH();
    }
    return TJqMainForm::eventFilter(watched, event);
}

void TFrmZZMain::closeEvent(QCloseEvent *event)
{
    // The workbench lives as long as the program; only the switch hides it.
    event->ignore();
}

void TFrmZZMain::hideEvent(QHideEvent *event)
{
    TJqMainForm::hideEvent(event);
    // The modeless tool windows are hidden with the workbench; the modal ones end before it can be
    // hidden.
    for (QWidget *tool : std::initializer_list<QWidget *>{m_digitalDrafting, m_orderViewer,
                                                          m_seriesCopy, m_rowCopy, m_columnCopy})
        if (tool)
            tool->hide();
}

void TFrmZZMain::reportError(const QString &text)
{
    TPrompts::warning(this, windowTitle(), text);
}

void TFrmZZMain::showOrderViewer(int direction)
{
    // The viewer is created once and kept. Its callbacks read WarpOrder and WeftOrder at call time
    // and give empty text while those are unset.
    if (!m_orderViewer) {
        m_orderViewer = new TShowJOrder(this);
        m_orderViewer->WarpOrder = [this] { return WarpOrder ? WarpOrder() : QString(); };
        m_orderViewer->WeftOrder = [this] { return WeftOrder ? WeftOrder() : QString(); };
    }
    m_orderViewer->Direction = direction;
    if (m_orderViewer->isVisible())
        m_orderViewer->Refresh();
    // The viewer is placed centred on the workbench's width, 80 px below its top.
    m_orderViewer->move(mapToGlobal(QPoint(width() / 2 - m_orderViewer->width() / 2, 80)));
    m_orderViewer->show();
    m_orderViewer->raise();
}

void TFrmZZMain::showDigitalDrafting()
{
    if (!m_digitalDrafting) {
        m_digitalDrafting = new TFrmInPutChuanZongOrder(this);
        // Only kind "1" applies the entry; other kinds are ignored here.
        m_digitalDrafting->Callback
            = [this](const QString &kind, const QString &drafting, const QString &reed) {
                  if (kind == u"1")
                      ApplyDigitalDrafting(drafting, reed);
              };
        m_digitalDrafting->WarpOrder = [this] { return WarpOrder ? WarpOrder() : QString(); };
        m_digitalDrafting->Drafting = [this] { return &ChuanZong(); };
    }
    // A stored drafting code is loaded only when non-empty, so a weave without one keeps the
    // dialog's current text; the reed code is always set.
    if (!Weave().NoZong.trimmed().isEmpty())
        m_digitalDrafting->SetDrafting(Weave().NoZong);
    m_digitalDrafting->SetReed(Weave().NoKou);
    if (m_digitalDrafting->isVisible())
        m_digitalDrafting->Refresh();
    m_digitalDrafting->show();
    m_digitalDrafting->raise();
}

void TFrmZZMain::showDigitalReed()
{
    // The dialog is modal and built on the stack, so its callbacks can capture only this.
    TFrmZZInputChuanKou dialog(this);
    dialog.SetText(Weave().NoKou);
    dialog.OnApply = [this](const QString &text) { ApplyUniformReed(text); };
    dialog.OnConfirm = [this](const QString &text) { ApplyNumReed(text); };
    dialog.exec();
}

void TFrmZZMain::showDigitalLifting()
{
    TFrmNoWenBan dialog(this);
    dialog.SetText(Weave().NoWenBan);
    dialog.OnConfirm = [this](const QString &text) { ApplyDigitalLifting(text); };
    dialog.exec();
}

void TFrmZZMain::showSeriesCopy(bool fromSelection)
{
    if (!m_seriesCopy)
        m_seriesCopy = new TFrmZzCopySeries(*this);
    // PrefillFromSelection runs only for the Ctrl+L command, on each open.
    if (fromSelection)
        m_seriesCopy->PrefillFromSelection();
    m_seriesCopy->show();
    m_seriesCopy->raise();
}

void TFrmZZMain::showRowCopy()
{
    if (!m_rowCopy)
        m_rowCopy = new TFrmZzCopyhang(*this);
    m_rowCopy->show();
    m_rowCopy->raise();
}

void TFrmZZMain::showColumnCopy()
{
    if (!m_columnCopy)
        m_columnCopy = new TFrmZzCopyCol(*this);
    m_columnCopy->show();
    m_columnCopy->raise();
}

void TFrmZZMain::showLoomParameters()
{
    // The loom parameter dialog is rebuilt for each call, and its constructor loads the editor's
    // current sizes.
    TFrmZZFrame dialog(*this);
    dialog.exec();
}

void TFrmZZMain::showLiftingColumns()
{
    TFrmZZWenban dialog(*this);
    dialog.exec();
}

void TFrmZZMain::showShafts()
{
    TFrmZZChuanZong dialog(*this);
    dialog.exec();
}

void TFrmZZMain::showDoubleWeave()
{
    TFrmZZDoubleSet dialog(*this);
    dialog.exec();
}

TFrmInPutChuanZongOrder *TFrmZZMain::DigitalDraftingWindow() const
{
    // These getters return null until the matching window is first opened.
    return m_digitalDrafting;
}

TShowJOrder *TFrmZZMain::OrderViewer() const
{
    return m_orderViewer;
}

TFrmZzCopySeries *TFrmZZMain::SeriesCopyWindow() const
{
    return m_seriesCopy;
}

TFrmZzCopyhang *TFrmZZMain::RowCopyWindow() const
{
    return m_rowCopy;
}

TFrmZzCopyCol *TFrmZZMain::ColumnCopyWindow() const
{
    return m_columnCopy;
}

TFrmZzShowWeaveE *TFrmZZMain::WeaveLibrary()
{
    // The library window is created on first use and parented to the workbench, so it lives until
    // the workbench is destroyed.
    if (!m_library)
        m_library = new TFrmZzShowWeaveE(this);
    return m_library;
}

void TFrmZZMain::openLibrary()
{
    if (!App || !App->IsConnected())
        return;
    TFrmZzShowWeaveE *library = WeaveLibrary();
    // OnPick is set again on every open. OpenWeaveById asks to save unsaved changes before loading
    // the chosen weave.
    library->OnPick = [this](const TPickedWeave &picked) { OpenWeaveById(picked.Id); };
    library->exec();
}

} // namespace qarna
