#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace qarna {

// Asks for the name (sample number) and the library set of a fabric before it is saved.
class TFrmSaveFabric : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSaveFabric(QWidget *parent = nullptr);

    QString name() const;
    void setName(const QString &name);
    // The id of the chosen library set (as text), empty when none.
    QString libraryId() const;
    void setLibraryId(const QString &id);

    void accept() override;

private:
    QLineEdit *m_name;
    QComboBox *m_chapter;
};

} // namespace qarna
