#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QVariantAnimation>
#include <optional>

// The round add-a-photo button in an avatar's corner. It grows in from its
// anchor corner (the bottom end one) when shown and shrinks into it when
// hidden; only the drawn circle takes presses.
class AddPhotoButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int minimumSide = 50;

    // How the button is drawn: the profile's grey one unless a page sets its own.
    struct Look {
        QColor fill{0xE0E0E0};
        QColor icon{0x9E9E9E};
        // The icon's side; 0 makes it half the circle's.
        int iconSide = 0;
        // A ring round the circle, in the page's background colour unless given.
        int ringWidth = 0;
        std::optional<QColor> ring{};
        // A soft shadow under the circle, which then leaves room for it.
        bool shadow = false;
    };

    explicit AddPhotoButton(QWidget* parent = nullptr);

    void setLook(Look look);

    // Grows to full size or shrinks to nothing.
    void setOpen(bool open);
    bool isOpen() const { return open_; }
    // How far it has grown, 0 to 1.
    qreal growth() const { return growth_; }
    QVariantAnimation& animation() { return animation_; }

protected:
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF drawnCircle() const;

    Look look_;
    bool open_ = false;
    qreal growth_ = 0;
    QVariantAnimation animation_;
};
