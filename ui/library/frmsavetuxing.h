#pragma once

#include "core/fabric/fabriclibrary.h"

#include <QDialog>
#include <QPixmap>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;

namespace qarna {

// The sample pictures of a chapter in rows of five, each with the fabric's number below it. A
// picture is read from the library and decoded when its cell first comes into view, so that a
// chapter of a thousand fabrics opens at once.
class TSampleGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLeft = 50;
    static constexpr int kTop = 20;
    static constexpr int kStep = 150;
    static constexpr int kPicture = 100;
    static constexpr int kPerRow = 5;

    explicit TSampleGrid(QWidget *parent = nullptr);

    // Reads the stored picture of a fabric.
    std::function<QByteArray(int texId)> LoadPicture;

    void SetFabrics(const QList<TChapterFabric> &fabrics);
    const QList<TChapterFabric> &Fabrics() const { return m_fabrics; }
    void SetName(int cell, const QString &name);
    int Count() const { return int(m_fabrics.size()); }
    QRect PictureRect(int cell) const;
    QRect LabelRect(int cell) const;
    int CellAt(const QPoint &at) const;
    // Cells whose picture has been read so far; a cell without a readable picture shows "无小样".
    int LoadedCount() const;
    bool HasPicture(int cell) const;
    // True when the cell shows "无小样" instead of a picture.
    bool ShowsPlaceholder(int cell) const;

signals:
    void CellPressed(int cell, Qt::MouseButton button, QPoint globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    const QPixmap &picture(int cell);

    QList<TChapterFabric> m_fabrics;
    std::vector<std::optional<QPixmap>> m_pictures;
    std::vector<bool> m_placeholders;
};

using TFabricIdCallback = std::function<void(int fabricId, int flag)>;

// 布样库: browses one chapter of the fabric library; a click opens a fabric, the right button
// deletes or renames it.
class TFrmSaveTuxing : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSaveTuxing(QWidget *parent = nullptr);

    QLabel *Label1;
    QComboBox *ComboBox1; // chapters
    QLabel *Label2;
    QComboBox *cmbOrder;
    QPushButton *Button2; // 打开(刷新)
    QScrollArea *ScrollBox1;
    TSampleGrid *Samples;
    QMenu *PopupMenu1;

    TFabricIdCallback Callback;
    // The cell and fabric of the last press, for the popup menu.
    int PickedCell = -1;
    int PickedId = 0;

    void LoadChapter();
    void DeletePicked();
    void RenamePicked();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cellPressed(int cell, Qt::MouseButton button, QPoint globalPos);
    void fillChapters();
};

} // namespace qarna
