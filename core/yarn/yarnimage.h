#pragma once

#include "core/app/reporter.h"
#include "core/fabric/listtexts.h"
#include "core/fabric/yarndata.h"
#include "core/weave/weavedata.h"

#include <QString>

class QSqlQuery;

namespace qarna {

// A fancy yarn as it is designed and stored: its picture (a 512-column matrix whose cells are
// palette indices, rows counted from the bottom: DownRow fringe rows, the body, UpRow fringe
// rows), its palette (entry 0 is the background) and its library record.
class TYarnImage
{
public:
    static constexpr int kColumns = TWeaveData::kMaxX;
    static constexpr int kMaxFringe = 10;
    static constexpr int kMaxBody = 15;
    // The colours a yarn is drawn with: palette entry 0 (the background) and 1 to 14.
    static constexpr int kColours = 15;

    TYarnImage();

    TWeaveData Data;
    TColorList Palette;
    int UpRow = 0;
    int DownRow = 0;
    TYarnData YarnRecord;

    // The palette a new or cleared yarn starts with.
    static QString DefaultPaletteText();

    int Rows() const { return Data.WeaveY; }
    int BodyWidth() const { return Data.WeaveY - UpRow - DownRow; }
    // The palette entries cells may name, background included: at most kColours.
    int ColourCount() const;
    // Sets the fringe and body rows; refuses (false, with a message) values outside their
    // ranges and leaves everything as it was.
    bool SetRows(int upRow, int bodyWidth, int downRow, const TReporter &reporter = {});
    // Empties every cell and restores the default palette.
    void Clear();

    // The picture with its rows, fringes and palette as one text: what the yarn designer's
    // history keeps, so that a step comes back at its own size.
    QString StateText() const;
    // Takes picture, rows, fringes and palette back from StateText; false (and nothing
    // changed) when the text is not one.
    bool ReadStateText(const QString &text);

    // Reads a library yarn with its picture. False when the yarn or its picture is missing or
    // the library cannot be read; a stored picture whose rows do not hold both fringes is
    // refused the same way.
    bool LoadYarn(QSqlQuery &query, int yarnId);
    // Takes a yarn record with its picture as a fabric file carries them. Throws Exception
    // when the picture's rows do not hold both fringes; nothing changes then.
    void SetYarn(const TYarnData &record, TWeaveData data);
    // Stores the picture as a new WeaveData row ("纱线图", kind 0) and points the yarn record at
    // it, inserting a new yarn when asNew (or when the yarn has no id yet) and updating it
    // otherwise, under the name trimmed. Returns the yarn id, or -1 on failure (reported); an
    // empty name is refused before anything is written.
    int SaveYarn(QSqlQuery &query, const QString &name, bool asNew, const TReporter &reporter = {},
                 TSaveMode mode = TSaveMode::Checked);
};

} // namespace qarna
