#pragma once

#include <QPlainTextEdit>

namespace qarna {

// Plain text editor with line numbers in a gutter.
class TLineNumberEdit : public QPlainTextEdit
{
public:
    explicit TLineNumberEdit(QWidget *parent);
    int gutterWidth() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Gutter;
    void updateMargins();

    Gutter *m_gutter;
};

} // namespace qarna
