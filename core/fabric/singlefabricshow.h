#pragma once

#include "core/fabric/absfabricshow.h"

namespace qarna {

// The fabric view that draws: one repeat from the yarn strips and the weave, the arrangement
// bars, and reed spacing for true-size pictures.
class TSingleFabricShow : public TAbsFabricShow
{
public:
    bool DrawYarnOrder(QImage &bar, int kind) override;
    bool DrawFabric() override;
    bool InitYarnWidths() override;

    // Colour of a yarn position (0x00BBGGRR), 0 when its text is not a number.
    int GetYarnColor(int position) const;
    void ChangeYarnColor(int position, int color);
    int GetYarnWidth(int position) const;
    void SetYarnWidth(int position, int width);
    bool IsYarnInUse(int position) const;
    QString YarnNameAt(int position) const;
    void ChangeYarnName(int position, const QString &name);

private:
    void drawRepeat(QSize threads);
    // The dent text of the fabric's weave from its reed plan in the library; empty when none.
    QString dentText();
};

} // namespace qarna
