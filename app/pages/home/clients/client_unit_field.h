#pragma once

#include <QComboBox>

class QToolButton;

// The unit of a client's extinguishers: a drop-down over the unit catalogue,
// each group under a heading that cannot be chosen, each unit with its
// symbol at the end. It shows the client's unit name, translated when the
// catalogue holds it, as stored otherwise; a clear button in front empties it.
class ClientUnitField : public QWidget {
    Q_OBJECT
public:
    explicit ClientUnitField(QWidget* parent = nullptr);

    // The unit name shown; the catalogue entry of that name is selected.
    void setUnit(const QString& name);
    const QString& unit() const { return unit_; }
    QComboBox* combo() const { return combo_; }
    QToolButton* clearButton() const { return clear_; }

signals:
    // A unit chosen, or the empty text after a clear.
    void unitChanged(const QString& name);

protected:
    void changeEvent(QEvent* event) override;

private:
    void fillCatalogue();
    void applyLook();

    QString unit_;
    QComboBox* combo_;
    QToolButton* clear_;
};
