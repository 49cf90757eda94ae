#pragma once

// The fixture of the designer's paths through the real windows: the main window with its design
// instances and the installed weave editor, on a demo library, every prompt answered.
#include "core/fabric/basictex.h"
#include "core/app/app.h"
#include "core/app/database.h"
#include "core/fabric/caretaker.h"
#include "core/fabric/fabriccalculator.h"
#include "core/fabric/yarnediting.h"
#include "support/testlibrary.h"
#include "ui/app/uiobj.h"
#include "ui/design/frmafabric.h"
#include "ui/design/frmauto.h"
#include "ui/design/frmautogezi.h"
#include "ui/design/frmdesignmain.h"
#include "ui/design/frmfabricdensity.h"
#include "ui/design/frminputyarnwidths.h"
#include "ui/design/frmopenyarn.h"
#include "ui/design/frmyarnchoise.h"
#include "ui/design/frmyarncolorpercent.h"
#include "ui/design/frmsavefabric.h"
#include "ui/design/frmyarnsorder.h"
#include "ui/design/frmyarnsorderdouble.h"
#include "ui/design/frmyarnsorderpro.h"
#include "ui/weaveeditor/frmzzmain.h"
#include "ui/weaveeditor/weaveeditorplugin.h"
#include "ui/widgets/inputbox.h"
#include "ui/widgets/obzoom.h"
#include "ui/widgets/prompts.h"
#include "ui/widgets/weaveshow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QSqlQuery>
#include <QTabBar>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QCheckBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTableView>
#include <QTreeWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>


namespace qarna::test {

// Each render of the window asks for at least the picture it shows, so the same cloth comes out
// as more or fewer whole repeats: two pictures show the same cloth when their common top-left
// part is identical.
inline testing::AssertionResult sameCloth(const QImage &a, const QImage &b)
{
    if (a.isNull() || b.isNull())
        return testing::AssertionFailure() << "no picture";
    const QRect common(0, 0, std::min(a.width(), b.width()), std::min(a.height(), b.height()));
    if (a.copy(common).convertToFormat(QImage::Format_RGB888)
        == b.copy(common).convertToFormat(QImage::Format_RGB888))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the pictures differ within their common "
                                       << common.width() << " x " << common.height() << " pixels";
}

class DesignWorkflow : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        if (HasFatalFailure())
            return;
        TPrompts::setAnswerer([this](const TPrompts::Prompt &p) {
            prompts << p.text;
            return true;
        });
        TPrompts::setChoiceAnswerer([this](const TPrompts::Prompt &p) {
            prompts << p.text;
            return choice;
        });
        TInputBox::setAnswerer([this](const TInputBox::Request &) { return typed; });
        main = std::make_unique<TFrmDeSignMain>();
        editor = installWeaveEditor(*main);
        main->resize(1280, 720);
        main->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        main.reset();
        TPrompts::setAnswerer({});
        TPrompts::setChoiceAnswerer({});
        TInputBox::setAnswerer({});
        SetCurrentWorkbench(wbFabricDesign);
    }

    TScChangeFabricShow &view() { return *main->FabricView(); }
    QImage picture() { return main->ActiveInstance()->Picture; }
    void trigger(const char *name)
    {
        QAction *action = main->command(QLatin1String(name));
        if (!action) // a command of the weave editor's own menus
            action = editor->action(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
        QApplication::processEvents();
    }
    void closeEveryInstance()
    {
        main->mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A left click on cell (col, row) of the weave grid, rows counted from the bottom.
    void clickWeaveCell(int col, int row)
    {
        TWeaveShow &grid = *editor->WeaveGrid;
        const int size = grid.WeaveData()->RowWidth;
        const QPoint at(col * size + size / 2, grid.height() - row * size - size / 2);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(grid.mapToGlobal(at)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&grid, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(grid.mapToGlobal(at)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&grid, &release);
    }
    // 另存为(&A) as the user does it: the command, a name typed into its dialog, 确定.
    void saveAsThroughTheDialog(const QString &name)
    {
        QTimer::singleShot(0, [name] {
            auto *dialog = qobject_cast<TFrmSaveFabric *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->setName(name);
            dialog->accept();
        });
        trigger("FileSaveAs");
    }
    QString weaveString(int weaveId)
    {
        execBound(app->Q, QStringLiteral("select WeaveString from Weaves where id = ?"), {weaveId});
        const QString text = app->Q.next() ? app->Q.value(0).toString() : QString();
        app->Q.finish();
        return text;
    }
    // The picture qarna-cli renders of the given source at the size the window shows.
    QImage cliRender(const QStringList &source, QSize size)
    {
        const QString out = ws.file(QStringLiteral("cli.png"));
        QFile::remove(out);
        QProcess cli;
        cli.start(QStringLiteral(QARNA_BIN_DIR "/qarna-cli"),
                  QStringList {QStringLiteral("--workspace"), ws.path(), QStringLiteral("render")}
                      + source
                      + QStringList {QStringLiteral("--size"),
                                     QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                                     QStringLiteral("-o"), out});
        EXPECT_TRUE(cli.waitForFinished(60000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        return QImage(out).convertToFormat(QImage::Format_RGB888);
    }

    std::unique_ptr<TFrmDeSignMain> main;
    TFrmZZMain *editor = nullptr;
    QStringList prompts;
    int choice = 1;
    std::optional<QString> typed;
};

// Runs fill on the modal dialog the command opens, from inside its loop.
template<typename Dialog>
void onDialog(const std::function<void(Dialog &)> &fill)
{
    QTimer::singleShot(0, [fill] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        fill(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

inline void typeInto(QSpinBox *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

// The workflows that read and write the library, on a library file and on a server.
class LibraryDesignWorkflow : public OnBothEngines<DesignWorkflow>
{
};

} // namespace qarna::test
