#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

// The round add-a-photo button in an avatar's corner. It grows in from its
// anchor corner (the bottom end one) when shown and shrinks into it when
// hidden; only the drawn circle takes presses.
class AddPhotoButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int minimumSide = 50;

    explicit AddPhotoButton(QWidget* parent = nullptr);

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

    bool open_ = false;
    qreal growth_ = 0;
    QVariantAnimation animation_;
};
