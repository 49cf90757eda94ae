#pragma once

#include "core/fabric/realisticfabric.h"

#include <QDialog>

class QComboBox;
class QPushButton;

namespace qarna {

// 真实感设置: what the realistic cloth is drawn with that the fabric does not say: the background
// showing through open cloth, and each yarn's twist direction.
class TFrmRealisticSet : public QDialog
{
    Q_OBJECT
public:
    // names: the display name of each yarn letter.
    TFrmRealisticSet(const TRealisticOptions &options, const TYarnNames &names, QWidget *parent = nullptr);

    // The options as set (the rest as given).
    TRealisticOptions Options() const { return m_options; }

    QPushButton *BtnBackground = nullptr;
    std::array<QComboBox *, kYarnCount> CmbTwist {};

private:
    void showBackground();

    TRealisticOptions m_options;
};

} // namespace qarna
