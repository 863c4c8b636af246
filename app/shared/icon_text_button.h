#pragma once

#include <QPushButton>

// A push button that keeps its icon beside its label in both reading
// directions: the icon comes first in reading order (left of the text left to
// right, right of it right to left), a fixed gap apart, the pair centred or at
// the button's start. The style only paints the button's face and the text:
// left to the style sheet, a right-to-left button pushes the icon to the
// middle and the label to the far end.
class IconTextButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kSpacing = 8;

    explicit IconTextButton(QWidget* parent = nullptr);
    explicit IconTextButton(const QString& text, QWidget* parent = nullptr);
    IconTextButton(const QIcon& icon, const QString& text, QWidget* parent = nullptr);

    // Qt::AlignHCenter (the default) or Qt::AlignLeading.
    void setContentAlignment(Qt::Alignment alignment);
    Qt::Alignment contentAlignment() const { return alignment_; }

    // Where the icon and the label are painted, in the button's coordinates.
    QRect iconRect() const;
    QRect textRect() const;

    // Room for the wider gap than the style's own.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Placement {
        QRect icon;
        QRect text;
    };
    Placement place() const;
    int extraWidth() const;

    Qt::Alignment alignment_ = Qt::AlignHCenter;
};
