#pragma once

#include "core/fabric/listtexts.h"

#include <QString>

#include <array>

class QSqlDatabase;
class QSqlQuery;

namespace qarna {

class TBasicTex;

// The order and loom data of a fabric (library table technic, linked by textitle.TechnicId):
// what the customer ordered and what the weaving shop needs to set up the loom.
struct TTechnicRecord
{
    int Id = 0;
    QString CustomerNo;      // kehuhao 客户号
    QString Product;         // pinzhong 品种
    QString WarpDensityInch; // cpjm_inch, finished ends per inch
    QString WeftDensityInch; // cpwm_inch, finished picks per inch
    QString Contract;        // hts 合同数
    QString Production;      // tcs 投产数
    QString CreateDate;      // createdate 设计日期, yyyy-MM-dd
    double FinishedWidthCm = 150;  // fukuan 成品幅宽
    double WarpShrinkage = 5;      // jingsuo 经纱缩率 %, loom length to cloth length
    double WeftShrinkage = 4;      // weisuo 纬纱缩率 %, reed width to cloth width
    int SelvedgeEnds = 24;         // bianzhu 每边边纱根数
    int EndsPerDent = 2;           // meikou 地组织每筘穿入数
    std::array<double, kYarnCount> YarnCounts {}; // shazhi 纱支 per yarn letter; 0 unknown
    int CountUnit = 0;             // shazhidw 0 英支 (Ne), 1 特克斯 (tex)
    double Crimp = 3;              // quqv 纬纱屈曲 %, weft length over the reed width
    double WheelConstant = 1500;   // wmycs 纬密牙常数 of the loom

    // Fills the densities per inch from a fabric's densities per 10 cm, rounded.
    void TakeDensities(const TBasicTex &tex);

    // Reads the row id; false when there is none.
    bool Load(QSqlQuery &query, int id);
    // Writes the row (a new one when Id is not positive, or when another fabric than texId links
    // to it too) and links the fabric texId to it, in one transaction; returns the row id.
    // Throws Exception when a write fails.
    int Save(QSqlDatabase &db, int texId);

    QString YarnCountsText() const;
    void SetYarnCountsText(const QString &text);
};

// Linear density in tex of a yarn count in the record's unit; 0 for an unknown count.
double CountInTex(double count, int unit);

// The loom data calculated from a fabric's arrangements and densities and its order data.
struct TLoomCalculation
{
    int RepeatEnds = 0;       // ends of one warp colour repeat
    int RepeatPicks = 0;      // picks of one weft colour repeat
    int GroundEnds = 0;       // finished width x warp density
    int FullRepeats = 0;      // whole colour repeats across the ground
    int RemainderEnds = 0;    // ends of the last, partial repeat
    int TotalEnds = 0;        // ground and both selvedges
    double ReedWidthCm = 0;   // 筘幅
    double ReedNumber = 0;    // 筘号, dents per 10 cm
    double WarpPerMetre = 0;  // 一米经长, metres of warp per metre of cloth
    int WheelTeeth = 0;       // 纬密牙
    // Ends of each yarn over the whole warp (the selvedges in the yarn of the first end), and
    // picks of each yarn per weft repeat.
    std::array<int, kYarnCount> EndsPerYarn {};
    std::array<int, kYarnCount> PicksPerYarn {};
    // Yarn needed per 100 m of cloth, kg; 0 where the yarn has no count.
    std::array<double, kYarnCount> WarpMassKg {};
    std::array<double, kYarnCount> WeftMassKg {};
    // Why a value could not be calculated (a missing density, a shrinkage of 100 %...).
    QString Problem;
};

TLoomCalculation CalculateLoom(const TBasicTex &tex, const TTechnicRecord &order);

} // namespace qarna
