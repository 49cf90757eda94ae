#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>

class QPagedPaintDevice;
class QPainter;

namespace qarna {

// The colour card: 8000 colours in 20 pages of 20 x 20 swatches. Red is constant on a page,
// green grows down the rows and blue across the columns, all three along the same level table.
class TColorCard
{
public:
    static constexpr int kPages = 20;
    static constexpr int kSide = 20;
    static const std::array<int, kSide> &Levels();
    // The swatch colour of a page, row (top to bottom) and column (left to right).
    static QColor SwatchColor(int page, int row, int column);
    // The size of the screen picture the card is drawn on.
    static QSize ScreenImageSize() { return {1040, 660}; }

    TColorCard() = default;
    virtual ~TColorCard() = default;
    TColorCard(const TColorCard &) = delete;
    TColorCard &operator=(const TColorCard &) = delete;

    int Page = 0;
    QPainter *Canvas = nullptr; // not owned
    // Resolution the layout is computed for, dots per inch.
    double DpiX = 96;
    double DpiY = 96;

    int OriginX = 0;
    int OriginY = 0;
    int PitchX = 0;
    int PitchY = 0;
    int GapX = 0;
    int GapY = 0;
    int ColLabelDX = 0;
    int ColLabelDY = 0;
    int RowLabelDX = 0;
    int RowLabelDY = 0;

    virtual void InitLayout();
    virtual void DrawHeader() { }

    void SetPage(int page);
    void NextPage();
    void PrevPage();
    // Lays out and draws the current page onto Canvas; nothing without a canvas.
    void DrawPage();

protected:
    void drawText(int x, int y, const QString &text);
};

// The card as printed: its own layout in centimetres and a page header with the title, the
// page number and the page's red level.
class TPrintColorCard : public TColorCard
{
public:
    int UnitX = 0;
    int UnitY = 0;
    int TitleX = 0;
    int TitleY = 0;
    int PageNoX = 0;
    int PageNoY = 0;

    void InitLayout() override;
    void DrawHeader() override;

    // The header lines of the current page, as DrawHeader writes them.
    QStringList HeaderTexts() const;
};

// Draws pages firstPage..lastPage of the print layout onto a paged device (a printer or a PDF),
// one device page each; false when the device cannot be painted on.
bool PrintColorCardPages(QPagedPaintDevice &device, int dpi, int firstPage, int lastPage);

// Prints colour card pages onto a PDF file, one landscape A4 page each, in the print layout at
// the given resolution. False with a message when the file cannot be written.
bool WriteColorCardPdf(const QString &fileName, int firstPage, int lastPage, int dpi,
                       QString *error);

// Caption of the colour card window on a page.
QString ColorCardCaption(int page);
// Whether "上一页" and "下一页" can be used on a page.
bool ColorCardCanGoBack(int page);
bool ColorCardCanGoForward(int page);
// Whether a colour read from the card may be handed to the caller (white is the paper).
bool ColorCardPickable(const QColor &color);

} // namespace qarna
