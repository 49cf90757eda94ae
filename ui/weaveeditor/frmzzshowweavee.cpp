/*
 * Browses the weave library. Refresh queries the weaves of the set chosen in ComboBox1, or of no
 * known set for the last entry, and lays out a thumbnail label per row with a caption label
 * beneath it on a canvas inside ScrollBox1. The dialog filters the viewport's wheel events and
 * each thumbnail's presses, and a press records Picked. A left press hands Picked to OnPick and
 * closes the dialog. A right press opens PopupMenu1, whose delete, rename and id actions act on
 * that Picked, so they must follow a press.
 */
#include "ui/weaveeditor/frmzzshowweavee.h"

#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/fabriclibrary.h"
#include "core/app/writelogs.h"
#include "ui/app/language.h"
#include "ui/widgets/inputbox.h"
#include "ui/widgets/prompts.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace qarna {

TFrmZzShowWeaveE::TFrmZzShowWeaveE(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmZzShowWeaveE"));
    setWindowTitle(Tx(QStringLiteral("组织库")));
    setFixedSize(792, 559);
    Label1 = new QLabel(QStringLiteral("选择月库："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 14, 70, 22);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(90, 12, 160, 24);
    Button2 = new QPushButton(QStringLiteral("打开组织库"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(266, 11, 100, 26);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setGeometry(8, 46, 776, 505);
    ScrollBox1->setWidgetResizable(false);
    // Wheel events of the viewport come to eventFilter, which moves the scroll bar itself.
    ScrollBox1->viewport()->installEventFilter(this);
    m_canvas = new QWidget;
    m_canvas->setObjectName(QStringLiteral("ScrollBoxCanvas"));
    m_canvas->resize(750, 10);
    ScrollBox1->setWidget(m_canvas);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](const char *name, const QString &caption) {
        QAction *action = PopupMenu1->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    connect(item("N1", QStringLiteral("删除组织")), &QAction::triggered, this,
            &TFrmZzShowWeaveE::DeleteWeave);
    connect(item("N2", QStringLiteral("重命名")), &QAction::triggered, this,
            &TFrmZzShowWeaveE::RenameWeave);
    // Left unconnected: choosing it only closes the menu and leaves Picked as it was.
    item("N3", QStringLiteral("取消"));
    connect(item("N4", QStringLiteral("获取id")), &QAction::triggered, this,
            &TFrmZzShowWeaveE::ShowId);
    connect(Button2, &QPushButton::clicked, this, [this] {
        Refresh();
        ScrollBox1->setFocus();
    });

    // Without a connection the combo box stays empty with index -1, and Refresh then shows
    // nothing.
    if (App && App->IsConnected()) {
        App->LoadKuSet();
        ComboBox1->addItems(App->KuSetNames);
        // Weaves of no library set (saved with a fabric, or of a set no longer there).
        ComboBox1->addItem(Tx(QStringLiteral("（不分库）")));
        ComboBox1->setCurrentIndex(0);
    }
}

TFrmZzShowWeaveE::~TFrmZzShowWeaveE()
{
    try {
        // Exceptions are logged rather than let out of the destructor.
        freeThumbnails();
    } catch (const std::exception &e) {
        TWriteLogs::LogError(QStringLiteral("TFrmZzShowWeaveE"), QStringLiteral("FrmZzShowWeaveE"),
                             e, QString(), QStringLiteral("FormDestroy"));
    }
}

void TFrmZzShowWeaveE::freeThumbnails()
{
    // The labels are children of the canvas, and deleting them removes them from it. Clearing both
    // lists together keeps Thumbnails and Captions index-aligned.
    qDeleteAll(Thumbnails);
    qDeleteAll(Captions);
    Thumbnails.clear();
    Captions.clear();
}

void TFrmZzShowWeaveE::showEvent(QShowEvent *event)
{
    // An empty or one-thumbnail list is reloaded on every show. A longer one stays as last loaded
    // until the button asks for it again.
    if (Thumbnails.size() < 2)
        Refresh();
    QDialog::showEvent(event);
}

void TFrmZzShowWeaveE::Refresh()
{
    // The old labels go first, so every early return below leaves an empty canvas.
    freeThumbnails();
    const int set = ComboBox1->currentIndex();
    // An index equal to KuSetIds.size() is the extra no-set entry appended after the set names;
    // anything beyond it, or -1, queries nothing.
    if (!App || !App->IsConnected() || set < 0 || set > App->KuSetIds.size())
        return;
    // A query of the connection open now: restoring a backup opens the library anew.
    QSqlQuery query(App->Connection1);
    try {
        // Set ids are compared after trimming. The other branch takes weaves whose set is blank,
        // null or not an id in KuSet.
        if (set < App->KuSetIds.size())
            execBound(query,
                      QStringLiteral("Select id,WeaveCaption,ShowFilePath, yuekuid  from Weaves\n"
                                     "Where yuekuid = ? \norder by createdate desc, id desc "),
                      {App->KuSetIds[set].trimmed()});
        else
            execBound(query,
                      QStringLiteral("Select id,WeaveCaption,ShowFilePath, yuekuid from Weaves where "
                                     "coalesce(trim(yuekuid), '') = '' or trim(yuekuid) not in "
                                     "(select cast(id as text) from KuSet) "
                                     "order by createdate desc, id desc"));
    } catch (const std::exception &e) {
        // The thumbnails are already freed, so a failed query leaves the browser empty.
        TPrompts::warning(this, windowTitle(), Tx(QStringLiteral("无法读取组织库：%1")).arg(exceptionMessage(e)));
        return;
    }
    const QString folder = App->AppPath + QStringLiteral("WeaveImage/");
    int x = 50;
    int y = 20;
    // i counts the rows read: it names the thumbnail and is its tag, while the caption's tag holds
    // the weave's id.
    int i = 0;
    while (query.next()) {
        auto *image = new QLabel(m_canvas);
        image->setProperty("tag", i);
        image->setObjectName(QStringLiteral("Thumbnail%1").arg(i));
        image->setAlignment(Qt::AlignCenter);
        image->setGeometry(x, y, 90, 90);
        QString file = query.value(2).toString();
        // Stored paths may use backslashes; they become slashes before being joined to the
        // WeaveImage folder.
        file.replace(u'\\', u'/');
        const QString path = folder + file;
        QPixmap picture;
        // An empty name, a missing file or one that fails to load falls back to nopic.bmp in the
        // same folder.
        if (file.isEmpty() || !QFileInfo(path).isFile() || !picture.load(path))
            picture.load(folder + QStringLiteral("nopic.bmp"));
        image->setPixmap(picture);
        image->installEventFilter(this);
        image->show();
        auto *caption = new QLabel(query.value(1).toString(), m_canvas);
        caption->setProperty("tag", query.value(0).toInt());
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        caption->setGeometry(x, y + image->height() + 5, image->width(), 20);
        caption->show();
        Thumbnails.append(image);
        Captions.append(caption);
        // Five to a line: for the fifth thumbnail n is 5, so y grows by 150 and x returns to 50.
        // Otherwise x grows by 150, giving x values of 50, 200, 350, 500 and 650.
        const int n = i + 1;
        if (n % 5 == 0) {
            y += 150;
            x = 50;
        } else {
            x += 150;
        }
        ++i;
    }
    query.finish();
    // The height fits the lines started: 7 thumbnails give (7 + 4) / 5 = 2 lines and 2 * 150 + 20
    // = 320, while none give 20.
    m_canvas->resize(750, std::max(10, int((Thumbnails.size() + 4) / 5 * 150 + 20)));
}

void TFrmZzShowWeaveE::ThumbnailPressed(int index, Qt::MouseButton button)
{
    if (index < 0 || index >= Captions.size())
        return;
    // Picked is recorded for any button, so the popup's actions read the weave last pressed. Other
    // buttons record it without acting.
    Picked = {Captions[index]->property("tag").toInt(), index};
    if (button == Qt::RightButton) {
        PopupMenu1->popup(QCursor::pos());
    } else if (button == Qt::LeftButton) {
        if (OnPick)
            OnPick(Picked);
        close();
    }
}

bool TFrmZzShowWeaveE::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Wheel) {
        QScrollBar *bar = ScrollBox1->verticalScrollBar();
        // A wheel notch of 120 in angleDelta moves the bar by 120. Returning true keeps the scroll
        // area from scrolling it again.
        bar->setValue(bar->value() - static_cast<QWheelEvent *>(event)->angleDelta().y());
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const int index = Thumbnails.indexOf(qobject_cast<QLabel *>(watched));
        if (index >= 0) {
            ThumbnailPressed(index, static_cast<QMouseEvent *>(event)->button());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmZzShowWeaveE::DeleteWeave()
{
    if (!App || !App->IsConnected())
        return;
    // A weave that fabrics are woven with stays: they could no longer be opened or drawn.
    QSqlQuery query(App->Connection1);
    // Any fabric listed as using Picked.Id blocks the delete before the user is even asked.
    const QStringList users = FabricsUsingWeave(query, Picked.Id);
    if (!users.isEmpty()) {
        // The name comes from the caption, or from the id when Picked.Index no longer fits
        // Captions.
        TPrompts::warning(this, windowTitle(),
                          Tx(QStringLiteral("组织「%1」被 %2 个面料使用：%3，不能删除。"))
                              .arg(Picked.Index >= 0 && Picked.Index < Captions.size()
                                       ? Captions[Picked.Index]->text()
                                       : QString::number(Picked.Id))
                              .arg(users.size())
                              .arg(NamesText(users)));
        return;
    }
    if (!TPrompts::question(this, LanguageTexts().MessageCaption,
                            Tx(QStringLiteral("确定要删除组织吗？"))))
        return;
    try {
        execBound(query, QStringLiteral("delete from weaves where id = ?"), {Picked.Id});
    } catch (const std::exception &) {
        query.finish();
        TPrompts::warning(this, windowTitle(),
                          QStringLiteral("对不起，数据库出问题，请稍候在删除!"));
    }
    // Runs after both success and failure, so the list is rebuilt from the database and the
    // indices start afresh.
    Refresh();
}

void TFrmZzShowWeaveE::RenameWeave()
{
    if (Picked.Index < 0 || Picked.Index >= Captions.size())
        return;
    // The box starts with the current caption. A null optional means the user cancelled, and
    // nothing changes.
    const std::optional<QString> name
        = TInputBox::ask(this, QStringLiteral("重命名"), QStringLiteral("请输入组织名称:"),
                         Captions[Picked.Index]->text());
    if (!name)
        return;
    if (!App || !App->IsConnected())
        return;
    QSqlQuery query(App->Connection1);
    try {
        // ChangeCount grows with each rename. The caption label changes only when the update
        // succeeded, so a failure leaves the old name shown.
        execBound(query, QStringLiteral("update Weaves set WeaveCaption = ?, ChangeCount = ChangeCount + 1 where id = ?"),
                  {*name, Picked.Id});
        Captions[Picked.Index]->setText(*name);
    } catch (const std::exception &) {
        query.finish();
        TPrompts::warning(this, windowTitle(), QStringLiteral("对不起，数据库出问题，请稍候在试!"));
    }
}

void TFrmZzShowWeaveE::ShowId()
{
    TPrompts::information(this, windowTitle(), QString::number(Picked.Id));
}

} // namespace qarna
