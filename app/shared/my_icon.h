#pragma once

#include <QColor>
#include <QString>
#include <optional>
#include <variant>

class QLabel;

// Which glyph an icon draws: a code point of a font, named by family and the
// package that ships it, and whether it is mirrored in right-to-left text.
struct MyIconData {
    char32_t codePoint = 0;
    QString fontFamily;
    QString fontPackage;
    bool matchTextDirection = false;

    static inline const QString emojiFamily = QStringLiteral("emoji");

    // True for an emoji (family or package "emoji"), drawn from the colour-emoji face.
    bool isEmoji() const { return fontFamily == emojiFamily || fontPackage == emojiFamily; }
    // The character of the code point.
    QString character() const { return QString::fromUcs4(&codePoint, 1); }
    bool operator==(const MyIconData&) const = default;
};

// A centred text standing in for an emoji icon.
struct EmojiText {
    QString text;
    int pixelSize = 0;
    bool operator==(const EmojiText&) const = default;
};

// An icon as a screen places it: its glyph and an optional size (24 when none).
struct MyIcon {
    static constexpr int defaultSize = 24;

    std::optional<MyIconData> icon;
    std::optional<int> size;
    QColor color;

    bool isEmoji() const { return icon && icon->isEmoji(); }
    // An emoji icon as centred text of its code point's character, 6 pixels
    // smaller than the icon (emoji glyphs fill their box more than icons do);
    // any other icon unchanged.
    std::variant<MyIcon, EmojiText> emoji() const;
    // A label that shows the icon, square at its size: an emoji in the
    // colour-emoji face, any other glyph in its own font and the icon's colour
    // (the label's text colour when none), mirrored in right-to-left text when asked.
    QLabel* widget() const;
};
