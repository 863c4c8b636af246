#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

#include "utils/app_icons.h"

class QLabel;

// A picker list's message in place of its rows: a 50-high icon over its
// text, 20 apart, the two together in the middle of the box, in the given
// colour or the placeholder grey.
class PickerListMessage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIconSize = 50;

    PickerListMessage(AppIcons::Name icon, std::optional<QColor> color = std::nullopt,
                      QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    // The message's colour now: the given one, else the placeholder grey.
    QColor color() const;
    QLabel* iconLabel() const { return iconLabel_; }
    QLabel* textLabel() const { return textLabel_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColor();

    AppIcons::Name icon_;
    std::optional<QColor> color_;
    QLabel* iconLabel_;
    QLabel* textLabel_;
};
