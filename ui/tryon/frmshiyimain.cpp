/*
 * Runs the try-on workbench: models on the left, library fabrics on the right, the dressed result
 * in the middle, and a settings panel and toolbar above them. Picking a model or fabric, or
 * pressing 确定, calls StartRender, which hands renderJob to a TExecThread. renderJob reuses a
 * stored result for the same model, fabric, scale and options, or otherwise drives a TMakeModule
 * over the model's photo and mask. The shared TShowDesign is edited by the property, positions and
 * region-fabric dialogs before the next dressing, and m_render and m_busy keep one dressing in
 * flight.
 */
#include "ui/tryon/frmshiyimain.h"

#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/app/writelogs.h"
#include "core/demo/demoswatch.h"
#include "core/fabric/imagelab.h"
#include "core/tryon/makemodule.h"
#include "core/tryon/patternmatch.h"
#include "core/tryon/showdesign.h"
#include "core/tryon/tryonlibrary.h"
#include "core/tryon/tryonresults.h"
#include "ui/app/language.h"
#include "ui/app/printing.h"
#include "ui/tryon/execthread.h"
#include "ui/tryon/frmpropertysetting.h"
#include "ui/tryon/frmregionfabrics.h"
#include "ui/tryon/frmsetallposition.h"
#include "ui/widgets/commandicons.h"
#include "ui/widgets/inputbox.h"
#include "ui/widgets/prompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStatusBar>
#include <QToolBar>
#include <QUuid>

namespace qarna {

namespace {

constexpr int kSideBoxWidth = 226;
constexpr int kThumbWidth = 88;
constexpr int kThumbHeight = 130;

QString newTag()
{
    // A fresh 128-bit id without braces. fabricKey uses it for a picture outside the library, so
    // each opened picture gets its own stored results.
    return QUuid::createUuid().toString(QUuid::Id128);
}

QString appPath()
{
    // With no App object, this falls back to the current directory with a trailing slash added.
    return App ? App->AppPath : QDir::currentPath() + QLatin1Char('/');
}

// The picture the result view shows before the first dressing.
QImage waitingPicture()
{
    // A 323×480 light picture with a thin frame and a centred prompt.
    QImage picture(323, 480, QImage::Format_RGB888);
    picture.fill(QColor(236, 236, 232));
    QPainter p(&picture);
    p.setPen(QColor(120, 120, 120));
    p.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    p.drawText(picture.rect(), Qt::AlignCenter, Tx(QStringLiteral("请选择模特和面料")));
    return picture;
}

} // namespace

TFrmShiyi_main::TFrmShiyi_main(QWidget *parent)
    : TJqMainForm(parent), m_model(std::make_unique<TShowDesign>())
{
    setObjectName(QStringLiteral("FrmShiyi_main"));
    setWindowTitle(Tx(QStringLiteral("着装模拟-文件打开图片--确定/点右边面料")));
    // The tag gives the demo swatch its own result key, since it has no library index.
    m_fabricTag = newTag();
    // A small swatch stands in until a fabric is chosen.
    m_fabric = DrawYarnDyedSwatch(demoSwatchDesigns().front())
                   .scaled(124, 82, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_RGB888);
    m_model->AppPath = appPath();
    // Commands come first because buildCommands creates ToolBand, which addCommand needs. The
    // panels then create Stretch, Button3 and Image3, which showResult and StartRender use.
    buildCommands();
    buildPanels();
    showResult(waitingPicture());
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmShiyi_main"), this);
}

TFrmShiyi_main::~TFrmShiyi_main()
{
    // A dressing under way runs its steps on this thread and uses this window: let it end.
    while (m_render && !m_render->isFinished()) {
        // Events are processed so the job, which runs on this thread, can reach its end. The
        // pointer is checked again because processing events may end and clear the thread.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (m_render)
            m_render->wait(5);
    }
    // Deleting through the raw pointer also handles a pointer already cleared to null.
    delete m_render.data();
}

QAction *TFrmShiyi_main::addCommand(QMenu *menu, const QString &name, const QString &caption,
                                    bool onToolBar)
{
    // Each command is one QAction registered under its object name. The handlers below look it up
    // in m_actions by that name, so the names must match exactly.
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setIcon(commandIcon(name));
    m_actions.insert(name, action);
    if (menu)
        menu->addAction(action);
    // ToolBand must already exist when onToolBar is set.
    if (onToolBar)
        ToolBand->addAction(action);
    return action;
}

void TFrmShiyi_main::buildCommands()
{
    WorkMenu = new QMenuBar(this);
    WorkMenu->setObjectName(QStringLiteral("MainMenu1"));
    // The menu bar is hidden: its menus give the actions a home and their menu captions, while the
    // toolbar carries the visible buttons.
    WorkMenu->hide();
    ToolBand = new QToolBar(this);
    ToolBand->setObjectName(QStringLiteral("ToolBar1"));
    ToolBand->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, ToolBand);

    QMenu *file = WorkMenu->addMenu(QStringLiteral("文件"));
    file->setObjectName(QStringLiteral("MenuTryOnFile"));
    QMenu *settings = WorkMenu->addMenu(QStringLiteral("设置"));
    settings->setObjectName(QStringLiteral("MenuTryOnSettings"));

    // Tool buttons and menu items share their handlers: one action each.
    addCommand(file, QStringLiteral("ToolButton1"), QStringLiteral("打开面料图片"), true)
        ->setShortcut(QKeySequence::Open);
    addCommand(file, QStringLiteral("ToolButton2"), QStringLiteral("保存到面料库"), true);
    addCommand(file, QStringLiteral("AddModel"), QStringLiteral("添加模特..."), false);
    file->addSeparator();
    addCommand(file, QStringLiteral("ToolButton7"), QStringLiteral("存为图片"), true)
        ->setShortcut(QKeySequence::Save);
    addCommand(file, QStringLiteral("ToolButton8"), QStringLiteral("打印模特图"), true)
        ->setShortcut(QKeySequence::Print);
    file->addSeparator();
    // These hidden actions are still registered and connected below; they are just not shown.
    addCommand(file, QStringLiteral("OpenOffsets"), QStringLiteral("打开配置"), false)->setVisible(false);
    addCommand(file, QStringLiteral("SaveOffsets"), QStringLiteral("存为配置"), false)->setVisible(false);
    ToolBand->addSeparator();
    addCommand(settings, QStringLiteral("ToolButton12"), QStringLiteral("属性设置"), true);
    addCommand(settings, QStringLiteral("ToolButton14"), QStringLiteral("全局对格"), true)->setVisible(false);
    QAction *match = addCommand(settings, QStringLiteral("ToolButton6"), QStringLiteral("设置"), true);
    match->setToolTip(Tx(QStringLiteral("对格")));
    addCommand(settings, QStringLiteral("ToolButton11"), QStringLiteral("拼接设置"), true);
    addCommand(nullptr, QStringLiteral("ToolButton10"), QStringLiteral("平滑"), true)->setVisible(false);
    // The menu items keep the captions of the menu; the tool buttons those of the bar.
    file->actions().at(0)->setText(Tx(QStringLiteral("打开图片")));
    m_actions.value(QStringLiteral("ToolButton2"))->setIconText(Tx(QStringLiteral("保存到面料库")));
    m_actions.value(QStringLiteral("ToolButton2"))->setText(Tx(QStringLiteral("存至面料库")));
    m_actions.value(QStringLiteral("ToolButton1"))->setIconText(Tx(QStringLiteral("打开面料图片")));
    m_actions.value(QStringLiteral("ToolButton6"))->setText(Tx(QStringLiteral("对格")));
    m_actions.value(QStringLiteral("ToolButton6"))->setIconText(Tx(QStringLiteral("设置")));

    // Connects a registered action, looked up by name, to a handler with this window as context,
    // so the connection ends with the window.
    const auto on = [this](const char *name, auto slot) {
        connect(m_actions.value(QLatin1String(name)), &QAction::triggered, this, slot);
    };
    on("ToolButton1", [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, Tx(QStringLiteral("打开面料图片")), appPath(),
            Tx(QStringLiteral("图片 (*.bmp *.jpg *.jpeg *.png);;全部文件 (*)")));
        if (!path.isEmpty())
            OpenFabricPicture(path);
    });
    on("ToolButton2", [this] { AddCurrentFabric(); });
    on("AddModel", [this] {
        const QString filter = Tx(QStringLiteral("图片 (*.bmp *.jpg *.jpeg *.png);;全部文件 (*)"));
        const QString photo = QFileDialog::getOpenFileName(this, Tx(QStringLiteral("模特照片")), appPath(), filter);
        if (photo.isEmpty())
            return;
        // The mask and regions dialogs open in the photo's folder; cancelling any of the three
        // file dialogs adds nothing.
        const QString mask = QFileDialog::getOpenFileName(this, Tx(QStringLiteral("模特蒙版（与照片同样大小）")),
                                                          QFileInfo(photo).absolutePath(), filter);
        if (mask.isEmpty())
            return;
        const QString regions = QFileDialog::getOpenFileName(this, Tx(QStringLiteral("部位文件")),
                                                             QFileInfo(photo).absolutePath(),
                                                             Tx(QStringLiteral("全部文件 (*)")));
        if (regions.isEmpty())
            return;
        // The name defaults to the photo's base name; a cancelled input box gives no value and
        // nothing is added.
        const std::optional<QString> name = TInputBox::ask(this, QStringLiteral("添加模特"), QStringLiteral("模特名称"),
                                                           QFileInfo(photo).baseName());
        if (name)
            AddModelFromFiles(*name, photo, mask, regions);
    });
    on("ToolButton7", [this] {
        QString selected;
        QString path = QFileDialog::getSaveFileName(
            this, Tx(QStringLiteral("存为图片")), appPath(),
            Tx(QStringLiteral("保存为Bmp格式 (*.bmp);;保存为Jpg格式 (*.jpg);;保存为Png格式 (*.png)")), &selected);
        if (path.isEmpty())
            return;
        // A suffix from the chosen filter is added only when the typed name has none: "look" with
        // the Png filter becomes "look.png". A typed suffix is kept even if it differs from the
        // filter.
        if (QFileInfo(path).suffix().isEmpty())
            path += selected.contains(QLatin1String("Jpg")) ? QStringLiteral(".jpg")
                    : selected.contains(QLatin1String("Png")) ? QStringLiteral(".png")
                                                               : QStringLiteral(".bmp");
        SaveResult(path);
    });
    on("ToolButton8", [this] { printResult(); });
    on("OpenOffsets", [this] {
        const QString path = QFileDialog::getOpenFileName(this, Tx(QStringLiteral("打开配置")), appPath(),
                                                          Tx(QStringLiteral("配置文件 (*.txt *.ini);;全部文件 (*)")));
        if (!path.isEmpty())
            LoadOffsets(path);
    });
    on("SaveOffsets", [this] {
        const QString path = QFileDialog::getSaveFileName(this, Tx(QStringLiteral("存为配置")), appPath(),
                                                          Tx(QStringLiteral("配置文件 (*.txt)")));
        if (!path.isEmpty())
            SaveOffsets(path);
    });
    on("ToolButton12", [this] {
        // The property window is modeless and reused; show and raise bring the single instance
        // forward.
        TFrmPropertySetting *window = PropertyWindow();
        window->show();
        window->raise();
    });
    on("ToolButton14", [this] {
        // Opens the positions dialog over the model's base texture, maximized; no matching or
        // dressing follows.
        TFrmSetAllPosition dialog(*m_model, m_model->BaseTexture, this);
        dialog.setGeometry(window()->geometry());
        dialog.setWindowState(Qt::WindowMaximized);
        dialog.exec();
    });
    on("ToolButton10", [this] {
        // Smoothing works on a copy, and showResult makes that copy the current result, so later
        // saving or printing uses the smoothed picture.
        if (m_result.isNull())
            return;
        QImage smoothed = m_result;
        TMakeModule::Smooth(smoothed);
        showResult(smoothed);
    });
    // 对格: the offsets are computed, shown to be adjusted, and the garment dressed with them.
    on("ToolButton6", [this] {
        if (!MatchPattern())
            return;
        // The dialog gets a copy of m_fabric passed through TileAndScale with the garment mask and
        // the current scale; m_fabric itself is unchanged.
        QImage texture = m_fabric;
        try {
            TMakeModule engine;
            engine.Mask = m_garment.Mask;
            // MatchPattern has already checked that the scale parses and is positive.
            engine.Scale = Stretch->text().trimmed().toFloat();
            engine.TileAndScale(texture);
        } catch (const std::exception &e) {
            TPrompts::warning(this, LanguageTexts().MessageCaption, exceptionMessage(e));
            return;
        }
        TFrmSetAllPosition dialog(*m_model, texture, this);
        dialog.setGeometry(window()->geometry());
        dialog.setWindowState(Qt::WindowMaximized);
        // The positions window covers the workbench: it says what was matched itself.
        dialog.ShowNote(m_matchedNote);
        dialog.exec();
        // After the dialog closes, the note is shown again on the workbench and a full dressing
        // uses whatever offsets the dialog left in the model.
        showNote(m_matchedNote);
        StartRender(0);
    });
    on("ToolButton11", [this] {
        QList<QPair<QString, QString>> swatches;
        // Each pair is (stored path as kept in the database, resolved file), the form the
        // region-fabrics dialog saves and previews.
        for (const TThumbEntry &fabric : std::as_const(m_fabrics))
            swatches.append({fabric.Stored, fabric.File});
        TFrmRegionFabrics dialog(*m_model, swatches, this);
        // Only an accepted dialog changes the model, so only then is the garment dressed again.
        if (dialog.exec() == QDialog::Accepted)
            StartRender(0);
    });
}

bool TFrmShiyi_main::AddModelFromFiles(const QString &name, const QString &photo, const QString &mask,
                                       const QString &regions)
{
    // Without an open database this warns and returns false.
    if (!App || !App->IsConnected()) {
        TPrompts::warning(this, LanguageTexts().MessageCaption, QStringLiteral("数据库没有打开，无法添加模特。"));
        return false;
    }
    try {
        // Any exception from adding is shown as an error, and the list stays as it was.
        AddGarmentModel(App->Connection1, appPath(), name.trimmed(), photo, mask, regions);
    } catch (const std::exception &e) {
        TPrompts::error(this, LanguageTexts().MessageCaption, exceptionMessage(e));
        return false;
    }
    // The new model appears once the list is rebuilt from the database; it is not selected.
    rebuildModelList();
    return true;
}

void TFrmShiyi_main::showNote(const QString &text)
{
    // The note stays 10 seconds on this window's status bar.
    statusBar()->showMessage(text, 10000);
    // Embedded in the frame, the frame's own status bar is the one in sight.
    if (auto *frame = qobject_cast<QMainWindow *>(window()); frame && frame != this)
        frame->statusBar()->showMessage(text, 10000);
}

bool TFrmShiyi_main::MatchPattern()
{
    bool ok = false;
    const float scale = Stretch->text().trimmed().toFloat(&ok);
    // !(scale > 0) also refuses NaN, which fails every comparison, as well as zero and negative
    // values.
    if (!ok || !(scale > 0)) {
        TPrompts::error(this, LanguageTexts().MessageCaption, QStringLiteral("放缩倍数输入有误！"));
        Stretch->setFocus();
        return false;
    }
    if (m_garment.Mask.isNull()) {
        TPrompts::warning(this, LanguageTexts().MessageCaption, QStringLiteral("请先选择模特"));
        return false;
    }
    // Matching uses the repeat of the fabric picture at the current scale; only the number of
    // seams returned is reported.
    const auto seams = MatchChecks(*m_model, m_garment.Mask, TextureRepeat(m_fabric.size(), scale));
    m_matchedNote = Tx(QStringLiteral("已对格：%1 条接缝")).arg(seams.size());
    showNote(m_matchedNote);
    return true;
}

void TFrmShiyi_main::buildPanels()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("TryOnClient"));
    setCentralWidget(central);

    Panel3 = new QGroupBox(central);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto *row = new QHBoxLayout(Panel3);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(new QLabel(QStringLiteral("面料缩小倍数"), Panel3));
    Stretch = new QLineEdit(QStringLiteral("3.5"), Panel3);
    Stretch->setObjectName(QStringLiteral("Stretch"));
    Stretch->setMaximumWidth(60);
    row->addWidget(Stretch);
    CheckOneColor = new QCheckBox(QStringLiteral("快速着装"), Panel3);
    CheckOneColor->setObjectName(QStringLiteral("CheckOneColor"));
    row->addWidget(CheckOneColor);
    CheckSample = new QCheckBox(QStringLiteral("Clearly"), Panel3);
    CheckSample->setObjectName(QStringLiteral("CheckSample"));
    CheckSample->setChecked(true);
    row->addWidget(CheckSample);
    BrightnessLabel = new QLabel(Panel3);
    BrightnessLabel->setObjectName(QStringLiteral("Label4"));
    row->addWidget(BrightnessLabel);
    ScrollBar1 = new QScrollBar(Qt::Horizontal, Panel3);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    // Brightness runs from 20 to 100 percent. The value is set before the connection below exists,
    // so the label is set by hand afterwards.
    ScrollBar1->setRange(20, 100);
    ScrollBar1->setValue(100);
    ScrollBar1->setMinimumWidth(120);
    row->addWidget(ScrollBar1);
    Button3 = new QPushButton(QStringLiteral("确定"), Panel3);
    Button3->setObjectName(QStringLiteral("Button3"));
    row->addWidget(Button3);
    Panel3->adjustSize();
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int value) {
        m_brightness = value;
        BrightnessLabel->setText(QStringLiteral("Brightness:%1%").arg(value));
    });
    BrightnessLabel->setText(QStringLiteral("Brightness:%1%").arg(m_brightness));
    connect(Button3, &QPushButton::clicked, this, [this] { StartRender(0); });
    // Return in the scale field clicks 确定, which does nothing while the button is disabled during
    // a dressing.
    connect(Stretch, &QLineEdit::returnPressed, Button3, &QPushButton::click);

    const auto box = [central](const QString &name) {
        auto *area = new QScrollArea(central);
        area->setObjectName(name);
        // Not resizable: each panel keeps the size its list rebuild sets, and the box scrolls over
        // it.
        area->setWidgetResizable(false);
        return area;
    };
    ScrollBox1 = box(QStringLiteral("ScrollBox1"));
    m_modelPanel = new QWidget;
    m_modelPanel->setObjectName(QStringLiteral("ModelPanel"));
    ScrollBox1->setWidget(m_modelPanel);
    ScrollBox2 = box(QStringLiteral("ScrollBox2"));
    m_fabricPanel = new QWidget;
    m_fabricPanel->setObjectName(QStringLiteral("FabricPanel"));
    ScrollBox2->setWidget(m_fabricPanel);
    ScrollBox3 = box(QStringLiteral("ScrollBox3"));
    ScrollBox3->setAlignment(Qt::AlignCenter);
    Image3 = new QLabel;
    Image3->setObjectName(QStringLiteral("Image3"));
    ScrollBox3->setWidget(Image3);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(status);
    ProgressBar1 = new QProgressBar(status);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setMaximumWidth(240);
    status->addWidget(ProgressBar1);
}

void TFrmShiyi_main::Relayout()
{
    QWidget *client = centralWidget();
    const int width = client->width();
    const int height = client->height();
    // The boxes start just below the settings panel, and their height never drops under 100.
    const int top = Panel3->sizeHint().height() + 4;
    const int boxHeight = std::max(100, height - top - 4);
    ScrollBox1->setGeometry(0, top, kSideBoxWidth, boxHeight);
    // Example: a client 1000 wide puts the fabric box at x 764 and the result box at x 246 with
    // width 508.
    ScrollBox2->setGeometry(width - kSideBoxWidth - 10, top, kSideBoxWidth, boxHeight);
    const int middleWidth = std::max(100, width - 2 * kSideBoxWidth - 40);
    ScrollBox3->setGeometry(kSideBoxWidth + 20, top, middleWidth, boxHeight);
    const QSize panel = Panel3->sizeHint();
    // Panel3 is centred horizontally over the middle box at the top edge.
    Panel3->setGeometry((middleWidth - panel.width()) / 2 + kSideBoxWidth + 20, 0, panel.width(), panel.height());
    centreResult();
}

void TFrmShiyi_main::resizeEvent(QResizeEvent *event)
{
    TJqMainForm::resizeEvent(event);
    Relayout();
}

void TFrmShiyi_main::showEvent(QShowEvent *event)
{
    TJqMainForm::showEvent(event);
    // The lists are read from the database on every show, so rows changed meanwhile appear.
    RebuildLists();
    Relayout();
    // The first time the workbench shows, the first model wears the first fabric.
    if (m_garment.Id == 0 && !m_models.isEmpty()) {
        if (m_fabricIndex < 0 && !m_fabrics.isEmpty())
            loadFabric(0);
        SelectModel(m_models.first().Id);
    }
}

TFrmPropertySetting *TFrmShiyi_main::PropertyWindow()
{
    // Created on first use and kept as a child of this window; its preview callback dresses only
    // the region it is given.
    if (!m_property)
        m_property = new TFrmPropertySetting(*m_model, [this](int region) { StartRender(region); }, this);
    return m_property;
}

void TFrmShiyi_main::RebuildLists()
{
    rebuildFabricList();
    rebuildModelList();
}

void TFrmShiyi_main::rebuildFabricList()
{
    // The direct QLabel children are the thumbnails; deleting them empties the panel before it is
    // refilled.
    qDeleteAll(m_fabricPanel->findChildren<QLabel *>(Qt::FindDirectChildrenOnly));
    m_fabrics.clear();
    if (App && App->IsConnected()) {
        QSqlQuery query(App->Connection1);
        execBound(query, QStringLiteral("select id, TrueFilePath, Showfilepath from Fabric order by id"));
        while (query.next()) {
            const QString shown = resolveStoredPath(appPath(), query.value(2).toString());
            // Rows whose shown picture file is missing are skipped, so a thumbnail's index is its
            // place in m_fabrics, not the database id.
            if (!QFileInfo::exists(shown))
                continue;
            const int index = int(m_fabrics.size());
            m_fabrics.append({query.value(0).toInt(), resolveStoredPath(appPath(), query.value(1).toString()),
                              query.value(1).toString()});
            auto *thumb = new QLabel(m_fabricPanel);
            thumb->setObjectName(QStringLiteral("FabricThumb%1").arg(index));
            thumb->setProperty("index", index);
            // The thumbnail is the picture's top-left 88×130 crop, not a scaled copy.
            thumb->setPixmap(QPixmap::fromImage(QImage(shown).copy(0, 0, kThumbWidth, kThumbHeight)));
            // Two columns, 140 pixels apart vertically: index 3 goes to x 108, y 155.
            thumb->setGeometry(index % 2 == 0 ? 10 : 108, 15 + 140 * (index / 2), kThumbWidth, kThumbHeight);
            thumb->setFrameShape(QFrame::Box);
            thumb->installEventFilter(this);
            thumb->show();
        }
    }
    // The row count rounds up: 3 fabrics need 2 rows and a panel 295 high; an empty list leaves a
    // height of 15.
    const int rows = int(m_fabrics.size() + 1) / 2;
    m_fabricPanel->resize(kSideBoxWidth - 20, 15 + 140 * rows);
}

void TFrmShiyi_main::rebuildModelList()
{
    qDeleteAll(m_modelPanel->findChildren<QLabel *>(Qt::FindDirectChildrenOnly));
    m_models.clear();
    if (App && App->IsConnected()) {
        QSqlQuery query(App->Connection1);
        execBound(query, QStringLiteral("select id, ModelName, AvgDegree from ModelEx order by id"));
        while (query.next()) {
            const int id = query.value(0).toInt();
            const QString file = GarmentModelFiles(appPath(), id).Thumbnail;
            // Only models whose thumbnail file exists are listed; an unreadable thumbnail is
            // reported and skipped.
            if (!QFileInfo::exists(file))
                continue;
            const QImage picture(file);
            if (picture.isNull()) {
                TPrompts::warning(this, LanguageTexts().MessageCaption,
                                  Tx(QStringLiteral("无法读取模特图片 %1")).arg(QDir::toNativeSeparators(file)));
                continue;
            }
            const int index = int(m_models.size());
            m_models.append({id, file, file});
            auto *thumb = new QLabel(m_modelPanel);
            thumb->setObjectName(QStringLiteral("ModelThumb%1").arg(index));
            thumb->setProperty("index", index);
            thumb->setToolTip(query.value(1).toString());
            thumb->setPixmap(QPixmap::fromImage(
                picture.scaled(kThumbWidth, kThumbHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
            thumb->setGeometry(index % 2 == 0 ? 15 : 113, 15 + 140 * (index / 2), kThumbWidth, kThumbHeight);
            // A Panel frame marks the model currently worn; the others get a Box frame.
            thumb->setFrameShape(id == m_garment.Id ? QFrame::Panel : QFrame::Box);
            thumb->installEventFilter(this);
            thumb->show();
        }
    }
    const int rows = int(m_models.size() + 1) / 2;
    m_modelPanel->resize(kSideBoxWidth - 20, 15 + 140 * rows);
}

bool TFrmShiyi_main::eventFilter(QObject *watched, QEvent *event)
{
    auto *thumb = qobject_cast<QLabel *>(watched);
    // Only mouse presses on QLabel thumbnails are handled here; other events go to the base
    // filter.
    if (!thumb || event->type() != QEvent::MouseButtonPress)
        return TJqMainForm::eventFilter(watched, event);
    const int index = thumb->property("index").toInt();
    // The parent panel tells a fabric thumbnail from a model one; any other label counts as a
    // model.
    const bool isFabric = thumb->parentWidget() == m_fabricPanel;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() == Qt::LeftButton) {
        if (isFabric)
            SelectFabric(index);
        else if (index < m_models.size())
            SelectModel(m_models[index].Id);
        // The press is consumed even when a model index lies past the list and nothing is
        // selected.
        return true;
    }
    if (mouse->button() == Qt::RightButton) {
        auto *popup = new QMenu(this);
        popup->setObjectName(isFabric ? QStringLiteral("FabricPopup") : QStringLiteral("ModelPopup"));
        // The menu deletes itself on close. The delete handler captures the index, which
        // DeleteFabric and DeleteModel check again against the current lists.
        popup->setAttribute(Qt::WA_DeleteOnClose);
        QAction *remove = popup->addAction(isFabric ? QStringLiteral("删除布样") : QStringLiteral("删除模特"));
        remove->setObjectName(isFabric ? QStringLiteral("DeleteFabricItem") : QStringLiteral("DeleteModelItem"));
        popup->addAction(QStringLiteral("取消"))->setObjectName(QStringLiteral("CancelItem"));
        if (isFabric)
            m_fabricIndex = index;
        connect(remove, &QAction::triggered, this, [this, isFabric, index] {
            if (isFabric)
                DeleteFabric(index);
            else
                DeleteModel(index);
        });
        popup->popup(mouse->globalPosition().toPoint());
        return true;
    }
    return TJqMainForm::eventFilter(watched, event);
}

bool TFrmShiyi_main::SelectModel(int id)
{
    try {
        // If loading throws, m_garment keeps the previous garment and no dressing starts.
        m_garment = LoadGarmentModel(appPath(), id, *m_model);
    } catch (const std::exception &e) {
        TPrompts::warning(this, LanguageTexts().MessageCaption, exceptionMessage(e));
        return false;
    }
    // Offsets and per-region fabrics belong to the model they were set on.
    m_model->RegionOffsets.fill(QPoint());
    m_model->RegionFabrics.fill(QString());
    m_model->AppPath = appPath();
    m_result = QImage();
    // showResult makes the bare photo the current result until the dressing ends.
    showResult(m_garment.Photo);
    for (QLabel *thumb : m_modelPanel->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        const int index = thumb->property("index").toInt();
        thumb->setFrameShape(index < m_models.size() && m_models[index].Id == id ? QFrame::Panel : QFrame::Box);
    }
    // An open property window is refilled with the new model's regions.
    if (m_property)
        m_property->Reload();
    StartRender(0);
    return true;
}

bool TFrmShiyi_main::loadFabric(int index)
{
    if (index < 0 || index >= m_fabrics.size())
        return false;
    try {
        m_fabric = TImageLab::ReadPicture(m_fabrics[index].File, QStringLiteral("面料图片"));
    } catch (const std::exception &e) {
        TPrompts::warning(this, LanguageTexts().MessageCaption, exceptionMessage(e));
        return false;
    }
    m_fabricIndex = index;
    // Clearing the tag makes fabricKey use the library id, so stored results are kept per library
    // fabric.
    m_fabricTag.clear();
    return true;
}

void TFrmShiyi_main::SelectFabric(int index)
{
    if (loadFabric(index))
        StartRender(0);
}

bool TFrmShiyi_main::OpenFabricPicture(const QString &path)
{
    try {
        m_fabric = TImageLab::ReadPicture(path, QStringLiteral("面料图片"));
    } catch (const std::exception &e) {
        TPrompts::warning(this, LanguageTexts().MessageCaption, exceptionMessage(e));
        return false;
    }
    m_fabricTag = newTag();
    // -1 marks a picture outside the library; fabricKey then returns the new tag.
    m_fabricIndex = -1;
    StartRender(0);
    return true;
}

QString TFrmShiyi_main::fabricKey() const
{
    // The tag wins; otherwise the listed fabric's id is used, and "0" when no valid index is set.
    if (!m_fabricTag.isEmpty())
        return m_fabricTag;
    return m_fabricIndex >= 0 && m_fabricIndex < m_fabrics.size() ? QString::number(m_fabrics[m_fabricIndex].Id)
                                                                   : QStringLiteral("0");
}

void TFrmShiyi_main::StartRender(int region)
{
    // One dressing at a time; a request meanwhile is ignored.
    if (m_render || m_busy)
        return;
    // Said before the work starts: a message box inside the job would run its own event loop
    // while the worker thread waits on it.
    bool scaled = false;
    // Only parsing is checked here; a zero or negative scale passes this check, unlike in
    // MatchPattern.
    Stretch->text().trimmed().toFloat(&scaled);
    if (!scaled) {
        TPrompts::error(this, LanguageTexts().MessageCaption, QStringLiteral("放缩倍数输入有误！"));
        Stretch->setFocus();
        return;
    }
    // The region is kept for renderJob: 0 means a full dressing, any other value a preview of that
    // region.
    m_onlyRegion = region;
    ProgressBar1->setValue(0);
    auto *thread = new TExecThread(
        ProgressBar1, this, [this] { return renderJob(); }, [this] { centreResult(); });
    // When the thread finishes, the button is enabled again, the bar reset and RenderFinished
    // emitted.
    connect(thread, &QThread::finished, this, [this] {
        Button3->setEnabled(true);
        ProgressBar1->setValue(0);
        emit RenderFinished();
    });
    // Once m_render is set, any further StartRender returns early until it is cleared.
    m_render = thread;
    Button3->setEnabled(false);
    thread->start();
}

bool TFrmShiyi_main::renderJob()
{
    // A job that starts while a dressing is already running returns success at once and does
    // nothing.
    if (m_busy)
        return true;
    m_lastFromStore = false;
    if (m_garment.Photo.isNull()) {
        // With no model loaded, the job says so on the status bar and fails.
        statusBar()->showMessage(Tx(QStringLiteral("没有可以着装的模特")), 10000);
        return false;
    }
    const TTryOnRequest request{m_garment.Id, fabricKey(), Stretch->text(), m_brightness,
                                CheckOneColor->isChecked(), CheckSample->isChecked()};
    // The request fields name the stored file, and for a full dressing the inputs hash is passed
    // to Find along with that name.
    const QString name = ResultFileName(request);
    const TTryOnResults results(QDir(appPath()).filePath(QStringLiteral("tempimages")));
    QByteArray inputs;
    if (m_onlyRegion == 0) {
        inputs = TryOnInputsHash(m_garment.Fingerprint, m_fabric, *m_model);
        const QImage stored = results.Find(name, inputs);
        // A stored picture of another size than the photo is ignored, and the garment is dressed
        // afresh.
        if (!stored.isNull() && stored.size() == m_garment.Photo.size()) {
            showResult(stored.convertToFormat(QImage::Format_RGB888));
            m_lastFromStore = true;
            return true;
        }
    }
    bool ok = false;
    const float scale = Stretch->text().trimmed().toFloat(&ok);
    if (!ok) // refused by StartRender already
        return false;

    TMakeModule engine;
    engine.OnProgress = [this](int step) {
        // Progress steps add up, capped at 100; repaint draws the bar at once because the work
        // runs on this thread.
        ProgressBar1->setValue(std::min(100, ProgressBar1->value() + step));
        ProgressBar1->repaint();
    };
    QStringList refused;
    // Regions the engine refuses are collected and reported together after the dressing.
    engine.OnRegionRefused = [&refused](const QString &why) { refused << why; };
    engine.Scale = scale;
    engine.OnlyRegion = m_onlyRegion;
    m_busy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A region preview draws over the last result when that result has the photo's size;
    // otherwise, and for every full dressing, it starts from the bare photo.
    const bool over = m_onlyRegion > 0 && m_result.size() == m_garment.Photo.size();
    engine.Mask = m_garment.Mask;
    engine.Photo = m_garment.Photo;
    engine.Output = over ? m_result : m_garment.Photo;
    engine.AppPath = appPath();
    m_model->AppPath = appPath();
    engine.Fabric = m_fabric;
    engine.Model = m_model.get();
    // The model points at the local engine only while Render runs. done() clears the pointer on
    // both the normal and the exception path, before the engine goes out of scope.
    m_model->Engine = &engine;
    engine.Brightness = m_brightness;
    m_model->QuickMode = CheckOneColor->isChecked();
    m_model->ClearlyMode = CheckSample->isChecked();
    const auto done = [this] {
        m_model->Engine = nullptr;
        m_busy = false;
        QApplication::restoreOverrideCursor();
    };
    try {
        engine.Render();
    } catch (const std::exception &e) {
        done();
        // The dressing stops; what went wrong is said where it does not stop the work.
        TWriteLogs::LogError(QStringLiteral("TFrmShiyi_main"), QStringLiteral("TFrmShiyi_main"), e,
                             QString(), QStringLiteral("Render"));
        statusBar()->showMessage(Tx(QStringLiteral("着装失败：%1")).arg(exceptionMessage(e)), 20000);
        return false;
    }
    done();
    showResult(engine.Output);
    // showResult has just made the output m_result, so that is what gets stored. Region previews
    // are never stored, and their inputs hash is never computed.
    if (m_onlyRegion == 0 && !results.Store(name, inputs, m_result))
        statusBar()->showMessage(Tx(QStringLiteral("无法保存着装结果到 tempimages")), 10000);
    if (!refused.isEmpty())
        statusBar()->showMessage(Tx(QStringLiteral("未着装：")) + refused.join(Tx(QStringLiteral("；"))), 20000);
    return true;
}

void TFrmShiyi_main::showResult(const QImage &picture)
{
    // Every picture shown becomes the result that saving, printing and smoothing use.
    m_result = picture;
    Image3->setPixmap(QPixmap::fromImage(picture));
    centreResult();
}

void TFrmShiyi_main::centreResult()
{
    // The scroll box centres a picture narrower or lower than itself.
    Image3->adjustSize();
}

bool TFrmShiyi_main::SaveResult(const QString &path)
{
    // A null result and a failed write give the same error; QImage::save picks the format from the
    // file suffix.
    if (m_result.isNull() || !m_result.save(path)) {
        TPrompts::error(this, LanguageTexts().MessageCaption,
                        Tx(QStringLiteral("无法保存图片 %1")).arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

void TFrmShiyi_main::printResult()
{
    if (!m_result.isNull())
        PrintPicture(this, m_result, QStringLiteral("着装模拟"));
}

void TFrmShiyi_main::LoadOffsets(const QString &path)
{
    try {
        // Errors are shown, and no dressing follows, so loaded offsets take effect at the next
        // dressing.
        m_model->LoadRegionOffsets(path);
    } catch (const std::exception &e) {
        TPrompts::error(this, LanguageTexts().MessageCaption, exceptionMessage(e));
    }
}

bool TFrmShiyi_main::SaveOffsets(const QString &path)
{
    try {
        m_model->SaveRegionOffsets(path);
        return true;
    } catch (const std::exception &e) {
        TPrompts::error(this, LanguageTexts().MessageCaption, exceptionMessage(e));
        return false;
    }
}

bool TFrmShiyi_main::AddCurrentFabric()
{
    if (!App || !App->IsConnected()) {
        TPrompts::warning(this, LanguageTexts().MessageCaption, QStringLiteral("数据库没有打开，无法保存到面料库。"));
        return false;
    }
    try {
        // Stores the current picture, whether or not it came from the library, and rebuilds only
        // the fabric list.
        AddFabric(App->Connection1, appPath(), m_fabric);
    } catch (const std::exception &e) {
        TPrompts::error(this, LanguageTexts().MessageCaption, exceptionMessage(e));
        return false;
    }
    rebuildFabricList();
    return true;
}

void TFrmShiyi_main::DeleteFabric(int index)
{
    if (index < 0 || index >= m_fabrics.size())
        return;
    if (!TPrompts::question(this, QStringLiteral("Orvelle辅助设计系统..."), QStringLiteral("确定要删除面料吗？")))
        return;
    QSqlQuery query(App->Connection1);
    execBound(query, QStringLiteral("delete from Fabric where id = ?"), {m_fabrics[index].Id});
    // When no row was affected, nothing was deleted and the list is left as it is.
    if (query.numRowsAffected() < 1) {
        TPrompts::warning(this, LanguageTexts().MessageCaption, QStringLiteral("对不起，数据库出问题，请稍候再试!"));
        return;
    }
    // If the deleted fabric was the current one, its index is dropped, but the loaded picture
    // stays in use.
    if (m_fabricIndex == index)
        m_fabricIndex = -1;
    rebuildFabricList();
}

void TFrmShiyi_main::DeleteModel(int index)
{
    if (index < 0 || index >= m_models.size())
        return;
    if (!TPrompts::question(this, LanguageTexts().MessageCaption, Tx(QStringLiteral("确定要删除模特吗？"))))
        return;
    QSqlQuery query(App->Connection1);
    execBound(query, QStringLiteral("delete from ModelEx where id = ?"), {m_models[index].Id});
    if (query.numRowsAffected() < 1) {
        TPrompts::warning(this, LanguageTexts().MessageCaption, QStringLiteral("对不起，数据库出问题，请稍候再试!"));
        return;
    }
    // The model being worn stays loaded; only the list changes.
    rebuildModelList();
}

} // namespace qarna
