#pragma once

#include <QAbstractButton>

// One of the title bar's window controls: a 55 by 35 button with corners of
// radius 5 on the page background, its glyph drawn in the secondary colour.
class WindowButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Glyph { minimize, maximize, restore, close };

    explicit WindowButton(Glyph glyph, QWidget* parent = nullptr);

    Glyph glyph() const { return glyph_; }
    void setGlyph(Glyph glyph);
    QSize sizeHint() const override { return {55, 35}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph glyph_;
};
