#pragma once

#include <QToolButton>

// An app bar's icon button: a flat glyph in a square, no frame, a pointing hand.
class BarIconButton : public QToolButton {
public:
    BarIconButton(int size, int iconSize, QWidget* parent = nullptr) : QToolButton(parent) {
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(size, size);
        setIconSize({iconSize, iconSize});
        setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    }
};
