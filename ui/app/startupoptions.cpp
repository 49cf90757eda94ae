#include "ui/app/startupoptions.h"

#include "ui/design/frmdesignmain.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace qarna {

namespace {

QString optionValue(const QStringList &arguments, const QString &name)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
}

void fail(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

bool applyStartupOptions(TFrmDeSignMain &mainWindow, const QStringList &arguments)
{
    const QString fabric = optionValue(arguments, QStringLiteral("--open-fabric"));
    const QString workbench = optionValue(arguments, QStringLiteral("--workbench"));
    const QString screenshot = optionValue(arguments, QStringLiteral("--screenshot"));
    bool ok = true;
    const int fabricId = fabric.toInt(&ok);
    if (!fabric.isEmpty() && (!ok || fabricId < 1)) {
        fail(QStringLiteral("--open-fabric 需要布样编号"));
        return false;
    }
    static const QHash<QString, QString> switches{
        {QStringLiteral("fabric"), QStringLiteral("SysFabricDesign")},
        {QStringLiteral("weave"), QStringLiteral("SysWeaveDesign")},
        {QStringLiteral("yarn"), QStringLiteral("SysYarnDesign")},
        {QStringLiteral("tryon"), QStringLiteral("SysModule")}};
    if (!workbench.isEmpty() && !switches.contains(workbench)) {
        fail(QStringLiteral("--workbench 只能是 fabric、weave、yarn 或 tryon"));
        return false;
    }
    QTimer::singleShot(0, &mainWindow, [&mainWindow, fabricId, workbench, screenshot] {
        if (fabricId > 0)
            mainWindow.SetFabricById(fabricId, 0);
        if (!workbench.isEmpty()) {
            QAction *action = mainWindow.command(switches.value(workbench));
            if (action && action->isEnabled())
                action->trigger();
            else
                fail(QStringLiteral("工作台 %1 还不可用").arg(workbench));
        }
        if (screenshot.isEmpty())
            return;
        // Let layouts and the pictures settle before the picture is taken.
        QTimer::singleShot(300, &mainWindow, [&mainWindow, screenshot] {
            const bool saved = mainWindow.grab().save(screenshot, "PNG");
            if (!saved)
                fail(QStringLiteral("无法保存截图 %1").arg(screenshot));
            QApplication::exit(saved ? 0 : 1);
        });
    });
    return true;
}

} // namespace qarna
