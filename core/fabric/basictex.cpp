/*
 * Copies, compares and loads the fabric record. Assign copies a whole record but keeps this
 * object's WeaveIdEx and thread counts. Equality compares the content fields as tuples. LoadFromDb
 * fills the stored fields from one textitle row through a bound query and finishes the query on
 * every path it leaves by.
 */
#include "core/fabric/basictex.h"

#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/writelogs.h"

#include <QSqlQuery>

#include <algorithm>
#include <tuple>

namespace qarna {

void TBasicTex::Assign(const TPersistent &source)
{
    // A dynamic_cast on a reference throws std::bad_cast when source is not a TBasicTex, before
    // any field has changed.
    const auto &other = dynamic_cast<const TBasicTex &>(source);
    // The three kept fields are saved before the whole-object copy overwrites them and are put
    // back after it.
    const int weaveIdEx = WeaveIdEx;
    const int warpCount = WarpCount;
    const int weftCount = WeftCount;
    *this = other;
    WeaveIdEx = weaveIdEx;
    WarpCount = warpCount;
    WeftCount = weftCount;
}

bool TBasicTex::operator==(const TBasicTex &o) const
{
    // std::tie builds tuples of references, so the fields are compared one by one in this order.
    // ChangeCount is left out, so two records read at different change counters still compare
    // equal.
    const auto fields = [](const TBasicTex &t) {
        return std::tie(t.WeaveId, t.TexId, t.WeaveIdEx, t.TexName, t.WarpOrder, t.WeftOrder,
                        t.WarpCount, t.WeftCount, t.YarnColors, t.YarnWidths, t.YarnNames,
                        t.LibraryId, t.DensityX, t.DensityY, t.TechnicId, t.FaceWarpOrder,
                        t.BackWarpOrder, t.FaceWeftOrder, t.BackWeftOrder, t.FaceRatio, t.BackRatio,
                        t.LayerKind, t.WeftCover);
    };
    return fields(*this) == fields(o);
}

bool TBasicTex::LoadFromDb(int texId, QSqlQuery &query)
{
    try {
        // Every exit below calls finish, so the query's result set is released whether a row was
        // found, was missing or an error was thrown.
        execBound(query, QStringLiteral("select * from textitle where texid = ?"), {texId});
        if (!query.next()) {
            query.finish();
            return false;
        }
        // Values are looked up by column name and converted with toString or toInt; a NULL column
        // reads as an empty string or 0.
        const auto text
            = [&](const char *field) { return query.value(QLatin1String(field)).toString(); };
        const auto number
            = [&](const char *field) { return query.value(QLatin1String(field)).toInt(); };
        WeaveId = number("WeaveId");
        TexId = number("TexId");
        WeaveIdEx = number("WeaveIdEx");
        TexName = text("texname");
        WarpOrder = text("jingsha");
        WeftOrder = text("weisha");
        YarnColors = text("shaxiancolor");
        YarnWidths = text("shaxianwidth");
        YarnNames = text("shaxianname");
        LibraryId = text("yuekuID");
        DensityX = number("DensityX");
        DensityY = number("DensityY");
        TechnicId = number("TechnicId");
        FaceWarpOrder = text("bcjs");
        BackWarpOrder = text("lcjs");
        FaceWeftOrder = text("bcws");
        BackWeftOrder = text("lcws");
        FaceRatio = number("bcplb");
        BackRatio = number("lcplb");
        LayerKind = number("zwzl");
        // WeftCover is read as a raw QVariant to tell NULL apart from 0. NULL gives -1, and any
        // other value is clamped, so 150 is stored as 100 and -5 as 0.
        const QVariant cover = query.value(QStringLiteral("WeftCover"));
        WeftCover = cover.isNull() ? -1 : std::clamp(cover.toInt(), 0, 100);
        ChangeCount = number("ChangeCount");
        query.finish();
        return true;
    } catch (const std::exception &e) {
        query.finish();
        TWriteLogs::LogError(QStringLiteral("TBasicTex"), QStringLiteral("TBasicTex"), e, QString(),
                             QStringLiteral("LoadFromDb"));
        throw Exception(exceptionMessage(e));
    }
}

} // namespace qarna
