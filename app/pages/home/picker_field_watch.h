#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <optional>

class QWidget;

// What a picker's search field and its card tell the picker: the focus
// entering or leaving the field, the user asking for the list (the focus
// given to the field, or a press in a field that kept it), and the pointer
// over the card.
class PickerFieldWatch : public QObject {
    Q_OBJECT
public:
    PickerFieldWatch(QWidget* field, QWidget* card);

    // The card's look: the hover background, and the primary outline while
    // focused; out of focus the rest outline, none without one.
    static QString cardSheet(const QString& cardName, bool hovered, bool focused,
                             std::optional<QColor> restOutline = std::nullopt);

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
