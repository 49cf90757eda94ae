#pragma once

#include <QString>

namespace qarna {

// Settings that every part of the program reads as process-wide values rather than through the
// data module. The data module fills them when it loads the settings; until then they hold
// their defaults, so models used without a workspace (tests, the command-line tool) behave.
struct TGlobalSettings
{
    int PixelsPerInchX = 96;
    int PixelsPerInchY = 96;
    int UnitKind = 0;
    QString JSJSGS;
    QString WSJSGS;
    int DefaultWSXSD = 100;
    QString ShxsFormat = QStringLiteral("0.000");
    QString SHxsName = QStringLiteral("损耗系数");
    int RowSpace = 1;
    int ColSpace = 0;
    int AutoJLong = 1;
    int AutoWMY = 1;
    int AddWMY = 0;
    int AutoZuzhi = 1;
    double TRXS_X = 1.05;
    double TRXS_Y = 1.02;
    double TRXS_Package_Add = 0.3;
    double TSXH_Gongjin_Add = 2.5;
    int PrintTrsj = 1;

    // Process sheet layout of the current print template.
    int JOrderWidth = 654;
    int JOrderMaxWidth = 910;
    int JOrderHeight = 222;
    int WOrderWidth = 754;
    int WOrderMaxWidth = 910;
    int WOrderHeight = 136;
    int WenBanJOrderWidth = 768;
    int WenBanWOrderHeight = 206;
};

TGlobalSettings &Globals();

} // namespace qarna
