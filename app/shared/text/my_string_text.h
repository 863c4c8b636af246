#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

class QLabel;
class QWidget;

// Text elements made from a string: a plain-text label with the given look.
class MyStringText {
public:
    // How a text element shows its text; anything left unset keeps the default.
    struct TextOptions {
        std::optional<QFont> font;
        std::optional<QColor> color;
        std::optional<Qt::Alignment> textAlign;
        std::optional<Qt::LayoutDirection> textDirection;
    };

    static QLabel* text(const QString& text, const TextOptions& options = {}, QWidget* parent = nullptr);
    // With selectable, the text can be selected and copied.
    static QLabel* customText(const QString& text, bool selectable, const TextOptions& options = {},
                              QWidget* parent = nullptr);
};
