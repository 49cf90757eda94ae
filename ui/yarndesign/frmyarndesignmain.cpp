/*
 * Runs the yarn design window. A TWeaveShow grid edits the window's own TYarnImage. A navigator
 * strip below shows the whole yarn at one pixel per cell, with a red frame over the visible
 * columns. Panels set palette colours, fringe and body widths, and synthesize plied, slub or
 * space-dyed yarns. Each finished edit calls commitStep, which records the yarn's state text in a
 * TCareTaker history, and a second copy of that text taken at save time flags unsaved changes.
 * Relayout ties the grid, strip and scroll bar geometry to the cell size and panel width.
 */
#include "ui/yarndesign/frmyarndesignmain.h"

#include "core/app/app.h"
#include "core/app/colorref.h"
#include "core/app/exception.h"
#include "core/app/globals.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/caretaker.h"
#include "core/yarn/yarneffects.h"
#include "core/yarn/yarnfile.h"
#include "core/yarn/yarnsynthesis.h"
#include "ui/app/language.h"
#include "ui/design/frmopenyarn.h"
#include "ui/weaveeditor/frmzzmain.h"
#include "ui/widgets/commandicons.h"
#include "ui/widgets/inputbox.h"
#include "ui/widgets/jumpline.h"
#include "ui/widgets/prompts.h"
#include "ui/widgets/weaveshow.h"
#include "ui/yarndesign/yarnposview.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace qarna {

namespace {

const QString kCaption = QStringLiteral("纱线设计");
// clMedGray and clAppWorkSpace of the original palette.
const QColor kMedGray(160, 160, 164);
const QColor kAppWorkSpace(171, 171, 171);
// Pixel size of each palette box, used by placeColorBoxes.
constexpr int kBox = 18;

QSpinBox *spinBox(QWidget *parent, const QString &name, int min, int max, int value)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(min, max);
    box->setValue(value);
    return box;
}

} // namespace

TFrmYarnDesignMain::TFrmYarnDesignMain(QWidget *parent) : TJqMainForm(parent)
{
    setObjectName(QStringLiteral("FrmYarnDesignMain"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowTitle(kCaption);

    // ChooseColour and ChooseFile are replaceable hooks that here open the Qt dialogs. A cancelled
    // colour dialog gives nullopt, so callers change nothing.
    ChooseColour = [this](const QColor &initial) -> std::optional<QColor> {
        const QColor color = QColorDialog::getColor(initial, this, QStringLiteral("颜色"));
        return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
    };
    // A cancelled file dialog returns an empty path, which callers treat as no choice.
    ChooseFile = [this](bool save, const QString &suggested) {
        const QString filter = Tx(QStringLiteral("纱线文件 (*.yarn)"));
        return save
            ? QFileDialog::getSaveFileName(this, Tx(QStringLiteral("存为纱线文件")), suggested, filter)
            : QFileDialog::getOpenFileName(this, Tx(QStringLiteral("打开文件")), suggested, filter);
    };

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Order matters. Menus and the toolbar look actions up by name, and connectActions connects to
    // widgets that buildControls creates.
    buildActions();
    buildMenus();
    buildControls();
    // The menu bar stays hidden, but its actions are added to the window, so their shortcuts still
    // work.
    WorkMenu->hide();
    connectActions();

    // The yarn already has its rows from buildControls when resetHistory records it as step 0.
    m_history = std::make_unique<TCareTaker>(&m_originator,
                                             [] { return std::make_unique<TOriginator>(); });
    m_history->Capacity = kHistorySteps;
    m_history->OnRestore = [this] { restoreSnapshot(); };
    // The initial yarn becomes both the first history step and the saved state.
    resetHistory();
    RefreshColorBoxes();
    RefreshWidthFields();
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmYarnDesignMain"), this);
    // Runs after ApplyLanguage because the background label's width depends on the language.
    placeColorBoxes();
}

void TFrmYarnDesignMain::placeColorBoxes()
{
    // The boxes start after the background label, however long its text in this language.
    auto *label = plColors->findChild<QLabel *>(QStringLiteral("Label1"));
    // Example: a label hint of 60 px gives shift 24, so box 0 sits at x 64, box 1 at 112 and box 2
    // at 130. Labels up to 36 px leave shift 0.
    const int shift = std::max(0, label->sizeHint().width() + 4 - 40);
    for (int i = 0; i < kColorBoxes; ++i)
        ColorBoxes[i]->setGeometry(shift + (i == 0 ? 40 : 88 + (i - 1) * kBox), 3, kBox, kBox);
    // The panel widens by the same shift.
    plColors->setFixedSize(350 + shift, 24);
}

TFrmYarnDesignMain::~TFrmYarnDesignMain()
{
    // The grid draws into the strip painter and shows this window's yarn: both go before it.
    YarnDesign->LinkedYarnShow = nullptr;
    YarnDesign->AddHistroy = nullptr;
    YarnDesign->JumpLine = nullptr;
    // Detaching the yarn leaves the grid on a matrix of its own.
    YarnDesign->SetYarnImage(nullptr);
}

QAction *TFrmYarnDesignMain::addAction(const QString &name, const QString &caption,
                                       const QKeySequence &shortcut)
{
    // The window owns each action and files it in m_actions under its object name, which also
    // picks its icon.
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setIcon(commandIcon(name));
    m_actions.insert(name, action);
    // The qualified call reaches QWidget's overload, not this class's own addAction of the same
    // name, so the shortcut works anywhere in the window.
    QWidget::addAction(action);
    return action;
}

void TFrmYarnDesignMain::buildActions()
{
    addAction(QStringLiteral("actFileNew"), QStringLiteral("新建"));
    addAction(QStringLiteral("actFileOpen"), QStringLiteral("打开"));
    addAction(QStringLiteral("actFileSave"), QStringLiteral("保存"));
    addAction(QStringLiteral("actFileSaveAs"), QStringLiteral("另存为"));
    addAction(QStringLiteral("actFileSaveFile"), QStringLiteral("存为文件"))
        ->setToolTip(Tx(QStringLiteral("存为纱线文件")));
    addAction(QStringLiteral("actFileOpenFile"), QStringLiteral("打开文件"));
    addAction(QStringLiteral("actDrawPoint"), QStringLiteral("画笔"),
              QKeySequence(QStringLiteral("Ctrl+P")));
    addAction(QStringLiteral("actDrawBrush"), QStringLiteral("填充"),
              QKeySequence(QStringLiteral("Ctrl+F")));
    addAction(QStringLiteral("actDrawErase"), QStringLiteral("橡皮"),
              QKeySequence(QStringLiteral("Ctrl+E")));
    addAction(QStringLiteral("actDrawArea"), QStringLiteral("选区"),
              QKeySequence(QStringLiteral("Ctrl+A")));
    // The four tool actions are checkable, and setTool keeps one of them checked.
    for (const char *tool : {"actDrawPoint", "actDrawBrush", "actDrawErase", "actDrawArea"})
        m_actions.value(QLatin1String(tool))->setCheckable(true);
    addAction(QStringLiteral("ActCopyArea"), QStringLiteral("复制选区"),
              QKeySequence(QStringLiteral("Ctrl+C")));
    addAction(QStringLiteral("actCutArea"), QStringLiteral("剪切选区"),
              QKeySequence(QStringLiteral("Ctrl+X")));
    addAction(QStringLiteral("actPasteArea"), QStringLiteral("粘贴选区"),
              QKeySequence(QStringLiteral("Ctrl+V")));
    addAction(QStringLiteral("actClearArea"), QStringLiteral("清除选区"),
              QKeySequence(Qt::Key_Delete));
    addAction(QStringLiteral("actClearYarn"), QStringLiteral("清除纱线区域 "));
    addAction(QStringLiteral("ActUndo"), QStringLiteral("撤销"));
    addAction(QStringLiteral("ActRedo"), QStringLiteral("恢复"));
    addAction(QStringLiteral("ActBig"), QStringLiteral("放大"));
    addAction(QStringLiteral("ActSmall"), QStringLiteral("缩小"));
    addAction(QStringLiteral("actScrollX"), QStringLiteral("移动X"));
}

void TFrmYarnDesignMain::buildMenus()
{
    WorkMenu = new QMenuBar(this);
    WorkMenu->setObjectName(QStringLiteral("MainMenu1"));
    // With into set, fills an existing popup and adds no menu-bar entry. Otherwise adds a menu to
    // WorkMenu and names its menu action name + "Item". Each "-" becomes a separator, and other
    // entries are looked up in m_actions.
    auto menu = [this](const QString &name, const QString &caption,
                       std::initializer_list<const char16_t *> items, QMenu *into = nullptr) {
        QMenu *m = into ? into : WorkMenu->addMenu(caption);
        m->setObjectName(name);
        if (!into)
            m->menuAction()->setObjectName(name + QStringLiteral("Item"));
        for (const char16_t *item : items) {
            if (QStringView(item) == u"-")
                m->addSeparator();
            else
                m->addAction(m_actions.value(QString::fromUtf16(item)));
        }
        return m;
    };
    menu(QStringLiteral("MenuYarnFile"), QStringLiteral("文件(&F)"),
         {u"actFileNew", u"actFileOpen", u"actFileSave", u"actFileSaveAs", u"-", u"actFileOpenFile",
          u"actFileSaveFile"});
    menu(QStringLiteral("MenuYarnEdit"), QStringLiteral("编辑(&E)"),
         {u"actDrawPoint", u"actDrawBrush", u"actDrawErase", u"actDrawArea", u"ActCopyArea",
          u"actCutArea", u"actPasteArea", u"actClearArea", u"-", u"actClearYarn"});
    // PmEdit is the grid's context menu, opened from customContextMenuRequested.
    PmEdit = menu(QStringLiteral("PmEdit"), QString(),
                  {u"actDrawPoint", u"actDrawBrush", u"actDrawErase", u"actDrawArea", u"-",
                   u"ActCopyArea", u"actCutArea", u"actPasteArea", u"actClearArea"},
                  new QMenu(this));

    CoolBar1 = new QToolBar(this);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    addToolBar(Qt::TopToolBarArea, CoolBar1);
    // ToolBand is the same toolbar under a second name.
    ToolBand = CoolBar1;
    for (const char16_t *item :
         {u"actFileNew", u"actFileOpen", u"actFileSave", u"-", u"ActUndo", u"ActRedo", u"-",
          u"ActSmall", u"ActBig", u"-", u"actDrawPoint", u"actDrawBrush", u"actDrawErase",
          u"actDrawArea", u"-", u"ActCopyArea", u"actCutArea", u"actPasteArea", u"actClearArea"}) {
        if (QStringView(item) == u"-")
            CoolBar1->addSeparator();
        else
            CoolBar1->addAction(m_actions.value(QString::fromUtf16(item)));
    }
}

void TFrmYarnDesignMain::buildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("PanelMain"));
    setCentralWidget(central);
    auto *layout = new QVBoxLayout(central);

    // The grid in a panel of its own: its column count follows the panel's width.
    m_gridArea = new QWidget(central);
    m_gridArea->setObjectName(QStringLiteral("plGrid"));
    // Resize events of this panel are filtered to run Relayout.
    m_gridArea->installEventFilter(this);
    YarnDesign = new TWeaveShow(m_gridArea);
    YarnDesign->setObjectName(QStringLiteral("YarnDesign"));
    YarnDesign->IsOneInCol = false;
    YarnDesign->ColorBg = kMedGray;
    YarnDesign->ColorLine = kAppWorkSpace;
    YarnDesign->DrawState = dsPoint;
    YarnDesign->setCursor(PenCursor());
    // Attaching switches the grid to yarn mode and gives m_yarn's matrix the grid's cell size;
    // later cell-size settings write into that matrix.
    YarnDesign->SetYarnImage(&m_yarn);
    YarnDesign->WeaveData()->WeaveX = TYarnImage::kColumns;
    YarnDesign->SetRowHeight(7);
    YarnDesign->SetRowWidth(7);
    YarnDesign->Col = 140;
    YarnDesign->Row = 2;
    // No fringes and a body of 2 rows, matching Row 2.
    m_yarn.SetRows(0, 2, 0);
    YarnDesign->SetGridName(QStringLiteral("纱线图"));
    // Set again because SetYarnImage replaced the background with palette entry 0.
    YarnDesign->ColorBg = kMedGray;
    YarnDesign->installEventFilter(this);
    YarnDesign->setContextMenuPolicy(Qt::CustomContextMenu);
    // The popup opens at the clicked point, mapped to screen coordinates.
    connect(YarnDesign, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PmEdit->exec(YarnDesign->mapToGlobal(at)); });
    Marquee = new TJumpLine(Timer1, YarnDesign, this);
    YarnDesign->JumpLine = Marquee;
    // The grid redraws m_strip on each Repaint, and the Image1 paint filter draws its bitmap.
    YarnDesign->LinkedYarnShow = &m_strip;
    // Each grid snapshot becomes commitStep. The passed text is ignored, since the history stores
    // m_yarn's state text.
    YarnDesign->AddHistroy = [this](const QString &) { commitStep(); };
    layout->addWidget(m_gridArea);

    // The navigator strip: the whole picture at one pixel per cell under a red frame.
    plNavigate = new QWidget(central);
    plNavigate->setObjectName(QStringLiteral("plNavigate"));
    // The strip is one pixel per yarn column; placeNavigator sets its height to the row count.
    plNavigate->setFixedSize(TYarnImage::kColumns, 2);
    // The strip painter's bitmap is drawn as it is, so single cells set by the pen show at once.
    Image1 = new QWidget(plNavigate);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->installEventFilter(this);
    SpNavgate = new QFrame(plNavigate);
    SpNavgate->setObjectName(QStringLiteral("SpNavgate"));
    SpNavgate->setStyleSheet(QStringLiteral("border: 1px solid red; background: transparent;"));
    SpNavgate->setCursor(Qt::SizeAllCursor);
    // Mouse events on the red frame are filtered to drag the view.
    SpNavgate->installEventFilter(this);
    ScrollW = new QScrollBar(Qt::Horizontal, central);
    ScrollW->setObjectName(QStringLiteral("ScrollW"));
    // The scroll bar is as wide as the strip, so its positions line up with the strip's columns.
    ScrollW->setFixedWidth(TYarnImage::kColumns);
    auto *strip = new QVBoxLayout;
    strip->addWidget(plNavigate);
    strip->addWidget(ScrollW);
    auto *stripRow = new QHBoxLayout;
    stripRow->addLayout(strip);
    stripRow->addStretch(1);
    layout->addLayout(stripRow);

    // The fifteen palette boxes; box 0 is the background.
    plColors = new QWidget(central);
    plColors->setObjectName(QStringLiteral("plColors"));
    plColors->setFixedSize(350, 24);
    auto *bgLabel = new QLabel(QStringLiteral("背景色"), plColors);
    bgLabel->setObjectName(QStringLiteral("Label1"));
    bgLabel->move(0, 3);
    for (int i = 0; i < kColorBoxes; ++i) {
        auto *box = new QLabel(QString::number(i), plColors);
        box->setObjectName(QStringLiteral("ColorBox%1").arg(i));
        box->setAlignment(Qt::AlignCenter);
        box->setAutoFillBackground(true);
        // The "tag" property holds the box index; eventFilter treats any watched object with a tag
        // as a colour box.
        box->setProperty("tag", i);
        box->installEventFilter(this);
        ColorBoxes[i] = box;
    }

    auto *bottom = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(plColors);
    left->addWidget(buildWidthBox());
    left->addStretch(1);
    bottom->addLayout(left);
    bottom->addWidget(buildSynthesisBox());
    bottom->addStretch(1);
    layout->addLayout(bottom);
    layout->addStretch(1);
}

QWidget *TFrmYarnDesignMain::buildWidthBox()
{
    auto *box = new QGroupBox(QStringLiteral(" 纱线宽度设置"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    seUpRow = spinBox(box, QStringLiteral("seUpRow"), 0, TYarnImage::kMaxFringe, 0);
    seYarnWidth = spinBox(box, QStringLiteral("seYarnWidth"), 0, TYarnImage::kMaxBody, 0);
    seDownRow = spinBox(box, QStringLiteral("seDownRow"), 0, TYarnImage::kMaxFringe, 0);
    btnInstallAsPri = new QPushButton(QStringLiteral("确定"), box);
    btnInstallAsPri->setObjectName(QStringLiteral("btnInstallAsPri"));
    auto *form = new QFormLayout(box);
    form->addRow(QStringLiteral("上绒毛"), seUpRow);
    form->addRow(QStringLiteral("纱线宽度"), seYarnWidth);
    form->addRow(QStringLiteral("下绒毛"), seDownRow);
    form->addRow(btnInstallAsPri);
    return box;
}

QWidget *TFrmYarnDesignMain::buildSynthesisBox()
{
    auto *box = new QGroupBox(QStringLiteral("纱线合成"), this);
    box->setObjectName(QStringLiteral("GroupBox2"));
    auto *grid = new QGridLayout(box);

    cmbYarnKind = new QComboBox(box);
    cmbYarnKind->setObjectName(QStringLiteral("cmbYarnKind"));
    cmbYarnKind->addItems(
        {QStringLiteral("股线"), QStringLiteral("竹节纱"), QStringLiteral("段染纱")});
    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(QStringLiteral("花式"), box));
    kindRow->addWidget(cmbYarnKind);
    kindRow->addStretch(1);
    grid->addLayout(kindRow, 0, 0);

    pgYarnKind = new QStackedWidget(box);
    pgYarnKind->setObjectName(QStringLiteral("pgYarnKind"));

    // Plied yarn: twist, ply diameter, shading.
    auto *plied = new QWidget(pgYarnKind);
    auto *twist = new QGroupBox(QStringLiteral("捻向"), plied);
    rdZ = new QRadioButton(QStringLiteral("Z"), twist);
    rdZ->setObjectName(QStringLiteral("rdZ"));
    rdZ->setChecked(true);
    rds = new QRadioButton(QStringLiteral("S"), twist);
    rds->setObjectName(QStringLiteral("rds"));
    auto *twistRow = new QHBoxLayout(twist);
    twistRow->addWidget(rdZ);
    twistRow->addWidget(rds);
    ComboBox1 = new QComboBox(plied);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Diameters 1..9; a text change passes the value to YarnPos.
    for (int d = 1; d <= 9; ++d)
        ComboBox1->addItem(QString::number(d));
    seNianShu = spinBox(plied, QStringLiteral("seNianShu"), 10, 3000, 200);
    rdFrame = new QCheckBox(QStringLiteral("增加阴影[1..50]"), plied);
    rdFrame->setObjectName(QStringLiteral("rdFrame"));
    rdFrame->setChecked(true);
    seFrame = spinBox(plied, QStringLiteral("seFrame"), 1, 50, 30);
    auto *pliedForm = new QFormLayout(plied);
    pliedForm->addRow(twist);
    pliedForm->addRow(QStringLiteral("单纱直径"), ComboBox1);
    pliedForm->addRow(new QLabel(QStringLiteral("捻度( 次数/m )  范围 [ 10..3000 ]"), plied));
    pliedForm->addRow(seNianShu);
    pliedForm->addRow(rdFrame, seFrame);
    pgYarnKind->addWidget(plied);

    // Slub yarn: a thin yarn with thick places across the whole body.
    auto *slub = new QWidget(pgYarnKind);
    seThinWidth = spinBox(slub, QStringLiteral("seThinWidth"), 1, TYarnImage::kMaxBody - 1, 3);
    // Colour numbers start at 1, so the background index 0 cannot be chosen here.
    seThinColor = spinBox(slub, QStringLiteral("seThinColor"), 1, kColorBoxes - 1, 1);
    seSlubColor = spinBox(slub, QStringLiteral("seSlubColor"), 1, kColorBoxes - 1, 1);
    seSlubLength = spinBox(slub, QStringLiteral("seSlubLength"), 1, TYarnImage::kColumns / 2, 24);
    seSlubMin = spinBox(slub, QStringLiteral("seSlubMin"), 1, TYarnImage::kColumns, 40);
    seSlubMax = spinBox(slub, QStringLiteral("seSlubMax"), 1, TYarnImage::kColumns, 80);
    seSlubSeed = spinBox(slub, QStringLiteral("seSlubSeed"), 0, 99999, 1);
    auto *slubForm = new QFormLayout(slub);
    slubForm->addRow(QStringLiteral("纱线粗细(格,竹节为纱线宽度)"), seThinWidth);
    slubForm->addRow(QStringLiteral("纱线颜色号"), seThinColor);
    slubForm->addRow(QStringLiteral("竹节颜色号"), seSlubColor);
    slubForm->addRow(QStringLiteral("竹节长度(格)"), seSlubLength);
    auto *spacing = new QHBoxLayout;
    spacing->addWidget(seSlubMin);
    spacing->addWidget(new QLabel(QStringLiteral("到"), slub));
    spacing->addWidget(seSlubMax);
    slubForm->addRow(QStringLiteral("竹节间距(格)"), spacing);
    slubForm->addRow(QStringLiteral("随机种子"), seSlubSeed);
    pgYarnKind->addWidget(slub);

    // Space-dyed yarn: colour sections repeated along the body.
    auto *dyed = new QWidget(pgYarnKind);
    // Sections are written as colour:length pairs and parsed by ParseDyeSections when
    // synthesizing.
    edtDyeSections = new QLineEdit(QStringLiteral("1:40,2:20,3:30"), dyed);
    edtDyeSections->setObjectName(QStringLiteral("edtDyeSections"));
    auto *dyedForm = new QFormLayout(dyed);
    dyedForm->addRow(new QLabel(QStringLiteral("色段(颜色号:长度格数,逗号分隔,依次循环)"), dyed));
    dyedForm->addRow(edtDyeSections);
    pgYarnKind->addWidget(dyed);
    grid->addWidget(pgYarnKind, 1, 0);

    YarnPos = new TYarnPosView(box);
    YarnPos->setObjectName(QStringLiteral("YarnPosObj"));
    YarnPos->SetBackColor(YarnDesign->ColorBg);
    auto *sectionArea = new QWidget(box);
    // Room for twice four pixels per maximal body row, plus a 2-pixel margin on each side.
    sectionArea->setFixedSize(2 * 4 * TYarnImage::kMaxBody + 4, 2 * 4 * TYarnImage::kMaxBody + 4);
    YarnPos->setParent(sectionArea);
    YarnPos->move(2, 2);
    grid->addWidget(sectionArea, 0, 1, 2, 1, Qt::AlignTop);

    BitBtn1 = new QPushButton(QStringLiteral("确定"), box);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("清除合成+"), box);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons, 2, 0, 1, 2);
    return box;
}

void TFrmYarnDesignMain::connectActions()
{
    // Connects the named action's triggered signal to slot, with this window as context.
    auto on = [this](const char *name, auto slot) {
        connect(m_actions.value(QLatin1String(name)), &QAction::triggered, this, slot);
    };
    on("actFileNew", [this] {
        if (MaySaveYarn())
            NewYarn();
    });
    on("actFileOpen", [this] {
        if (!MaySaveYarn())
            return;
        TFrmOpenYarn chooser(this);
        int chosen = -1;
        // Only flag 1 takes the chosen id; other flags are ignored.
        chooser.Callback = [&chosen](const TYarnChoice &choice, int flag) {
            if (flag == 1)
                chosen = choice.Id.toInt();
        };
        chooser.Search();
        chooser.exec();
        // The chooser is modal, and an id of 0 or less opens nothing.
        if (chosen > 0)
            OpenYarnById(chosen);
    });
    on("actFileSave", [this] { saveCommand(false); });
    on("actFileSaveAs", [this] { saveCommand(true); });
    on("actFileSaveFile", [this] {
        // An unnamed yarn gets a fixed default file name.
        const QString suggested = m_yarn.YarnRecord.YarnName.isEmpty()
            ? QStringLiteral("纱线.yarn")
            : m_yarn.YarnRecord.YarnName + QStringLiteral(".yarn");
        QString path = ChooseFile(true, suggested);
        if (path.isEmpty())
            return;
        // The extension check ignores case, so "a.YARN" is kept as it is.
        if (!path.endsWith(QStringLiteral(".yarn"), Qt::CaseInsensitive))
            path += QStringLiteral(".yarn");
        SaveYarnFile(path);
    });
    on("actFileOpenFile", [this] {
        if (!MaySaveYarn())
            return;
        const QString path = ChooseFile(false, QString());
        if (!path.isEmpty())
            OpenYarnFile(path);
    });
    on("actDrawPoint", [this] { setTool(dsPoint, PenCursor()); });
    on("actDrawBrush", [this] { setTool(dsFill, QCursor(Qt::PointingHandCursor)); });
    on("actDrawErase", [this] { setTool(dsEraser, QCursor(Qt::CrossCursor)); });
    on("actDrawArea", [this] { setTool(dsCopy, QCursor(Qt::CrossCursor)); });
    on("ActCopyArea", [this] { YarnDesign->Copy(); });
    on("actCutArea", [this] { YarnDesign->Cut(); });
    on("actPasteArea", [this] { YarnDesign->Paste(); });
    on("actClearArea", [this] {
        // Clearing the selection only alters cells, so the snapshot is pushed here to make it a
        // step.
        YarnDesign->ClearSelection();
        YarnDesign->PushSnapshot();
    });
    on("actClearYarn", [this] {
        // The boxes are refreshed after clearing in case the palette changed.
        YarnDesign->Clear();
        YarnDesign->PushSnapshot();
        RefreshColorBoxes();
    });
    on("ActUndo", [this] { Undo(); });
    on("ActRedo", [this] { Redo(); });
    on("ActBig", [this] { SetCellSize(CellSize() + 1); });
    on("ActSmall", [this] { SetCellSize(CellSize() - 1); });
    on("actScrollX", [this] { applyScroll(ScrollW->value()); });
    // Every scroll bar change, including those the navigator drag makes, triggers actScrollX,
    // which reads the value back.
    connect(ScrollW, &QScrollBar::valueChanged, m_actions.value(QStringLiteral("actScrollX")),
            &QAction::trigger);
    connect(btnInstallAsPri, &QPushButton::clicked, this, [this] { InstallWidths(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Synthesize(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { ClearSynthesis(); });
    connect(ComboBox1, &QComboBox::currentTextChanged, this,
            [this](const QString &text) { YarnPos->SetPlyDiameter(text.toInt()); });
    connect(cmbYarnKind, &QComboBox::currentIndexChanged, pgYarnKind,
            &QStackedWidget::setCurrentIndex);
    // The pen is checked at start, matching DrawState dsPoint set in buildControls.
    m_actions.value(QStringLiteral("actDrawPoint"))->setChecked(true);
}

void TFrmYarnDesignMain::setTool(int drawState, const QCursor &cursor)
{
    // The marquee is cleared first so a selection from the previous tool does not linger.
    YarnDesign->ClearMarquee();
    YarnDesign->DrawState = TDrawState(drawState);
    YarnDesign->setCursor(cursor);
    // drawState indexes this array in TDrawState order: dsCopy 0 checks actDrawArea, dsPoint 1
    // actDrawPoint, dsFill 2 actDrawBrush and dsEraser 3 actDrawErase. Reordering either list
    // checks the wrong action.
    const char *tools[] = {"actDrawArea", "actDrawPoint", "actDrawBrush", "actDrawErase"};
    for (int i = 0; i < 4; ++i)
        m_actions.value(QLatin1String(tools[i]))->setChecked(i == drawState);
}

int TFrmYarnDesignMain::CellSize() const
{
    // Cells are square, so the width stands for both sides.
    return YarnDesign->RowWidth();
}

int TFrmYarnDesignMain::CurrentBox() const
{
    return YarnDesign->PenValue;
}

void TFrmYarnDesignMain::SetCellSize(int size)
{
    // Clamped to kMinCell..kMaxCell; an unchanged size does nothing.
    size = std::clamp(size, kMinCell, kMaxCell);
    if (size == CellSize())
        return;
    // Written straight into the matrix; Relayout then repaints with the new size.
    YarnDesign->WeaveData()->RowHeight = size;
    YarnDesign->WeaveData()->RowWidth = size;
    Relayout();
}

void TFrmYarnDesignMain::Relayout()
{
    // Resize events can come while the window is still being built.
    if (!m_gridArea || !ScrollW || !YarnPos)
        return;
    // Example: a 700 px panel with 7 px cells shows 100 columns.
    YarnDesign->Col = std::max(1, m_gridArea->width() / CellSize());
    YarnDesign->Row = m_yarn.Rows();
    YarnDesign->Repaint();
    // The panel takes the height the grid was given when Repaint resized it.
    m_gridArea->setFixedHeight(YarnDesign->height());
    placeNavigator();
}

void TFrmYarnDesignMain::placeNavigator()
{
    // At least 1, so the strip never has zero height.
    const int rows = std::max(1, m_yarn.Rows());
    plNavigate->setFixedSize(TYarnImage::kColumns, rows);
    Image1->setGeometry(0, 0, TYarnImage::kColumns, rows);
    Image1->update();
    // The frame starts at x = FirstCol because the strip is one pixel per column. It is one column
    // wider than the view, at most the whole strip.
    const int frameWidth = std::min(YarnDesign->Col + 1, TYarnImage::kColumns);
    SpNavgate->setGeometry(YarnDesign->FirstCol, 0, frameWidth, rows);
    SpNavgate->raise();
    // The scroll range is 0..kColumns; applyScroll pins positions to kColumns-1.
    ScrollW->setMaximum(TYarnImage::kColumns);
    ScrollW->setPageStep(YarnDesign->Col);
}

void TFrmYarnDesignMain::applyScroll(int position)
{
    // Scrolling shifts the cells' pixel positions, so the marquee is cleared.
    YarnDesign->FirstCol = std::clamp(position, 0, TYarnImage::kColumns - 1);
    YarnDesign->ClearMarquee();
    YarnDesign->Repaint();
    placeNavigator();
}

void TFrmYarnDesignMain::RefreshColorBoxes()
{
    const int current = CurrentBox();
    for (int i = 0; i < kColorBoxes; ++i) {
        QLabel *box = ColorBoxes[i];
        const QColor color = colorFromRef(quint32(m_yarn.Palette.at(i)));
        // Box numbers are white on colours with lightness under 128 and black otherwise; the pen
        // box gets an inset border.
        box->setStyleSheet(
            QStringLiteral("background: %1; color: %2; %3")
                .arg(color.name(),
                     color.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black"),
                     i == current ? QStringLiteral("border: 2px inset gray;")
                                  : QStringLiteral("border: none;")));
        box->setFrameShadow(i == current ? QFrame::Sunken : QFrame::Plain);
    }
    // The section view's current colour follows the pen box.
    YarnPos->Section().CurColor = colorFromRef(quint32(m_yarn.Palette.at(current)));
    YarnPos->Section().CurColorIndex = current;
}

void TFrmYarnDesignMain::ColorBoxClicked(int index)
{
    if (index < 0 || index >= kColorBoxes)
        return;
    // A first click on a box makes it the pen; clicking the pen box again opens the colour
    // chooser.
    if (index != CurrentBox()) {
        YarnDesign->PenValue = index;
        RefreshColorBoxes();
        return;
    }
    const QColor initial = colorFromRef(quint32(m_yarn.Palette.at(index)));
    const std::optional<QColor> chosen = ChooseColour ? ChooseColour(initial) : std::nullopt;
    if (!chosen)
        return;
    // A palette shorter than the boxes grows up to the box set.
    while (m_yarn.Palette.count() <= index)
        m_yarn.Palette.append(0);
    m_yarn.Palette.set(index, int(colorToRef(*chosen)));
    // Box 0 is the background, so the grid and section view take the new colour too.
    if (index == 0) {
        YarnDesign->ColorBg = *chosen;
        YarnPos->SetBackColor(*chosen);
    }
    RefreshColorBoxes();
    YarnDesign->Repaint();
    placeNavigator();
    // A palette change becomes an undoable step.
    commitStep();
}

void TFrmYarnDesignMain::RefreshWidthFields()
{
    // setValue clamps to the spin box range, so YarnPos gets the value as the field holds it.
    seYarnWidth->setValue(m_yarn.BodyWidth());
    seUpRow->setValue(m_yarn.UpRow);
    seDownRow->setValue(m_yarn.DownRow);
    YarnPos->SetYarnWidth(seYarnWidth->value());
}

void TFrmYarnDesignMain::InstallWidths()
{
    // SetRows reports problems through report and returns false, in which case nothing else
    // changes.
    if (!m_yarn.SetRows(seUpRow->value(), seYarnWidth->value(), seDownRow->value(),
                        [this](const QString &text) { report(text); }))
        return;
    YarnDesign->Row = m_yarn.Rows();
    Relayout();
    YarnPos->SetYarnWidth(seYarnWidth->value());
    // After a width change the section view starts with no plies.
    YarnPos->ClearPlies();
    commitStep();
}

bool TFrmYarnDesignMain::Synthesize()
{
    const TReporter reporter = [this](const QString &text) { report(text); };
    bool done = false;
    // Index 0 is plied, 1 slub and any other space-dyed, in cmbYarnKind's item order.
    switch (cmbYarnKind->currentIndex()) {
    case 0: {
        TSynthesisOptions options;
        options.STwist = rds->isChecked();
        options.Twist = seNianShu->value();
        options.BodyWidth = seYarnWidth->value();
        options.DownRow = m_yarn.DownRow;
        options.Shading = rdFrame->isChecked();
        options.ShadeStep = seFrame->value();
        // 96 dpi is used when the window has no screen.
        options.PixelsPerInch = screen() ? screen()->logicalDotsPerInchX() : 96;
        done = SynthesizeYarn(m_yarn.Data, m_yarn.Palette, YarnPos->Section(), options, reporter);
        break;
    }
    case 1: {
        TSlubOptions options;
        options.DownRow = m_yarn.DownRow;
        options.BodyWidth = m_yarn.BodyWidth();
        options.YarnWidth = seThinWidth->value();
        options.ColorIndex = seThinColor->value();
        options.SlubColorIndex = seSlubColor->value();
        options.SlubLength = seSlubLength->value();
        options.SpacingMin = seSlubMin->value();
        options.SpacingMax = seSlubMax->value();
        options.Seed = unsigned(seSlubSeed->value());
        // Slub counts as done when at least one slub was placed.
        done = !SynthesizeSlub(m_yarn.Data, options, reporter).empty();
        break;
    }
    default:
        // A parse error is reported as a warning, and done stays false.
        try {
            done = SynthesizeSpaceDyed(m_yarn.Data, m_yarn.DownRow, m_yarn.BodyWidth(),
                                       ParseDyeSections(edtDyeSections->text()),
                                       m_yarn.ColourCount(), reporter);
        } catch (const std::exception &e) {
            report(exceptionMessage(e));
        }
        break;
    }
    // A failed synthesis leaves no history step.
    if (!done)
        return false;
    // Slub and space-dyed yarns keep the palette; 清除合成+ then restores it as it is now.
    if (cmbYarnKind->currentIndex() != 0)
        YarnPos->Section().SavedColors = m_yarn.Palette.text();
    RefreshColorBoxes();
    YarnDesign->Repaint();
    placeNavigator();
    commitStep();
    return true;
}

void TFrmYarnDesignMain::ClearSynthesis()
{
    YarnPos->ClearPlies();
    m_yarn.Data.Clear();
    // The palette is restored only when a saved palette text exists.
    const QString saved = YarnPos->Section().SavedColors.trimmed();
    if (!saved.isEmpty()) {
        m_yarn.Palette.setText(saved);
        RefreshColorBoxes();
    }
    YarnDesign->Repaint();
    placeNavigator();
    commitStep();
}

void TFrmYarnDesignMain::UpdateCaption()
{
    const QString name = m_yarn.YarnRecord.YarnName;
    // "[*]" is where Qt shows the modified mark once setWindowModified(true) is set.
    setWindowTitle((name.isEmpty() ? kCaption : kCaption + QStringLiteral(" - ") + name)
                   + QStringLiteral("[*]"));
    setWindowModified(IsYarnModified());
    // While the workbench is current the frame's title is its title.
    if (isVisible() && window() != this) {
        window()->setWindowTitle(windowTitle());
        window()->setWindowModified(isWindowModified());
    }
}

bool TFrmYarnDesignMain::IsYarnModified() const
{
    // Modified means the state text differs from the one recorded at the last save or reset, so
    // undoing back to it counts as unmodified.
    return m_yarn.StateText() != m_savedState;
}

bool TFrmYarnDesignMain::MaySaveYarn()
{
    // An unmodified yarn is let go without asking.
    if (!IsYarnModified())
        return true;
    const QString name = m_yarn.YarnRecord.YarnName.trimmed();
    // An unnamed yarn is named with a fixed default text in the question. Saving goes through
    // saveCommand(false), which can still become Save As.
    return TPrompts::maySave(this, kCaption,
                             Tx(QStringLiteral("纱线“%1”有未保存的修改，是否保存到纱线库？"))
                                 .arg(name.isEmpty() ? Tx(QStringLiteral("新纱线")) : name),
                             [this] { return saveCommand(false); });
}

bool TFrmYarnDesignMain::saveCommand(bool asNew)
{
    if (!asNew) {
        // Save As recurses with asNew true, which skips this question; Cancel returns false
        // without asking for a name.
        switch (AskOverwrite()) {
        case TOverwrite::Overwrite:
            break;
        case TOverwrite::SaveAs:
            return saveCommand(true);
        case TOverwrite::Cancel:
            return false;
        }
    }
    // A cancelled name box gives nullopt and so false.
    const std::optional<QString> name = TInputBox::ask(
        this, QStringLiteral("保存"),
        asNew ? QStringLiteral("输入新纱线名称:") : QStringLiteral("输入纱线名称"),
        m_yarn.YarnRecord.YarnName);
    // Only a positive yarn id counts as saved.
    return name && SaveYarn(*name, asNew) > 0;
}

// What is shown is where the history starts, and counts as saved.
void TFrmYarnDesignMain::resetHistory()
{
    // Any earlier steps are dropped before the current yarn is recorded.
    m_history->Clear();
    m_originator.State = m_yarn.StateText();
    m_history->CreateMemenot();
    updateHistoryActions();
    markYarnSaved();
}

void TFrmYarnDesignMain::markYarnSaved()
{
    // Whatever is shown now becomes the saved state; SavedStateChanged lets others follow the
    // modified flag.
    m_savedState = m_yarn.StateText();
    UpdateCaption();
    if (SavedStateChanged)
        SavedStateChanged();
}

void TFrmYarnDesignMain::commitStep()
{
    const QString state = m_yarn.StateText();
    // The step currently shown is compared, so a commit with nothing changed, such as clearing an
    // empty selection, adds no duplicate step. at() throws if Current is out of range.
    const auto &shown
        = static_cast<const TOriginator &>(*m_history->Snapshots.at(size_t(m_history->Current)));
    if (shown.State != state) {
        m_originator.State = state;
        try {
            // Failures are swallowed; the edit stays in m_yarn even without a step.
            m_history->CreateMemenot();
        } catch (const std::exception &) {
            // Logged by the history; the edit itself stands.
        }
    }
    updateHistoryActions();
    UpdateCaption();
}

void TFrmYarnDesignMain::updateHistoryActions()
{
    // Example: with 3 snapshots and Current 2, Undo is enabled and Redo disabled.
    action(QStringLiteral("ActUndo"))->setEnabled(m_history->Current > 0);
    action(QStringLiteral("ActRedo"))
        ->setEnabled(m_history->Current + 1 < int(m_history->Snapshots.size()));
}

void TFrmYarnDesignMain::Undo()
{
    // The caption is refreshed because the shown step may equal the saved state.
    m_history->Undo();
    updateHistoryActions();
    UpdateCaption();
}

void TFrmYarnDesignMain::Redo()
{
    m_history->Redo();
    updateHistoryActions();
    UpdateCaption();
}

// A step comes back whole: its rows, fringes and palette with its cells.
void TFrmYarnDesignMain::restoreSnapshot()
{
    // An unreadable state leaves everything as it is.
    if (!m_yarn.ReadStateText(m_originator.State))
        return;
    YarnDesign->Row = m_yarn.Rows();
    // The background follows palette entry 0 of the restored step.
    YarnDesign->ColorBg = colorFromRef(quint32(m_yarn.Palette.at(0)));
    YarnPos->SetBackColor(YarnDesign->ColorBg);
    // Relayout takes the restored row count before boxes, fields and the picture are refreshed.
    Relayout();
    RefreshColorBoxes();
    RefreshWidthFields();
    YarnDesign->Repaint();
    placeNavigator();
}

void TFrmYarnDesignMain::report(const QString &text)
{
    // Every synthesis and width problem reaches the user as a warning box.
    TPrompts::warning(this, kCaption, text);
}

void TFrmYarnDesignMain::showEvent(QShowEvent *event)
{
    // The window's size is known once shown, so boxes, fields and layout are refreshed.
    TJqMainForm::showEvent(event);
    RefreshColorBoxes();
    RefreshWidthFields();
    Relayout();
}

void TFrmYarnDesignMain::resizeEvent(QResizeEvent *event)
{
    TJqMainForm::resizeEvent(event);
    // Relayout returns early while the window is still being built.
    Relayout();
}

bool TFrmYarnDesignMain::eventFilter(QObject *watched, QEvent *event)
{
    // Image1 has no painting of its own; returning true stops its default paint.
    if (watched == Image1 && event->type() == QEvent::Paint) {
        QPainter painter(Image1);
        painter.drawImage(0, 0, m_strip.Bitmap);
        return true;
    }
    // Filtered events arrive before the grid's own handler, so this snapshot for a fill or erase
    // covers the cells changed on the press.
    if (watched == YarnDesign && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && (YarnDesign->DrawState == dsFill || YarnDesign->DrawState == dsEraser)) {
        // The grid keeps no history of fills and erasing; without a step here an undo would
        // throw them away with no redo to bring them back.
        YarnDesign->PushSnapshot();
    }
    if (watched == YarnDesign
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove
            || event->type() == QEvent::MouseButtonRelease)) {
        // Pen strokes change the strip bitmap without a full Repaint, so the strip is repainted on
        // every grid mouse event; the event still reaches the grid.
        Image1->update();
    } else if (watched == m_gridArea && event->type() == QEvent::Resize) {
        // A resize of the grid panel recomputes the column count.
        Relayout();
    } else if (watched == SpNavgate
               && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove
                   || event->type() == QEvent::MouseButtonRelease)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            // The drag start's global x and the frame's left edge are kept; m_dragFrom -1 means no
            // drag.
            m_dragFrom = int(mouse->globalPosition().x());
            m_dragLeft = SpNavgate->x();
            return true;
        }
        if (event->type() == QEvent::MouseMove && m_dragFrom >= 0) {
            // Example: a frame at 100 pressed at global x 500 and moved to 530 gives 130, pinned
            // so the frame stays inside the strip. The scroll bar value then moves the view, and
            // placeNavigator moves the frame.
            const int left = std::clamp(m_dragLeft + int(mouse->globalPosition().x()) - m_dragFrom,
                                        0, plNavigate->width() - SpNavgate->width());
            ScrollW->setValue(left);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            // Any release ends the drag, whatever button it was.
            m_dragFrom = -1;
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        // Only objects with a "tag" property, the colour boxes, are handled here.
        const QVariant tag = watched->property("tag");
        if (tag.isValid() && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            ColorBoxClicked(tag.toInt());
            return true;
        }
    }
    // Everything not consumed above goes on to the base filter.
    return TJqMainForm::eventFilter(watched, event);
}

} // namespace qarna
