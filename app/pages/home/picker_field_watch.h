#pragma once

#include <QObject>
#include <QString>

class QWidget;

// What a picker's search field and its card tell the picker: the focus
// entering or leaving the field, the user asking for the list (the focus
// given to the field, or a press in a field that kept it), and the pointer
// over the card.
class PickerFieldWatch : public QObject {
    Q_OBJECT
public:
    PickerFieldWatch(QWidget* field, QWidget* card);

    // The card's look: the hover background, and the primary outline while focused.
    static QString cardSheet(const QString& cardName, bool hovered, bool focused);

signals:
    void focusChanged(bool in);
    void listWanted();
    void hoverChanged(bool over);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* field_;
    QWidget* card_;
};
