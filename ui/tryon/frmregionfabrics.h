#pragma once

#include <QDialog>
#include <QList>
#include <QPair>

class QTableWidget;

namespace qarna {

class TShowDesign;

// 拼接设置: a fabric of its own for each region of the garment (a contrast collar, say), chosen
// from the library's swatches; the rest wear the workbench's fabric. Written to the model on
// 确定; cancel changes nothing.
class TFrmRegionFabrics : public QDialog
{
    Q_OBJECT
public:
    // swatches: (stored file, its picture file) of each swatch of the list.
    TFrmRegionFabrics(TShowDesign &model, const QList<QPair<QString, QString>> &swatches,
                      QWidget *parent = nullptr);

    QTableWidget *GridRegions = nullptr;

private:
    void apply();

    TShowDesign &m_model;
};

} // namespace qarna
