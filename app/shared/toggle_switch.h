#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

// An on/off switch: a rounded track with a round thumb that slides to the
// line's end when on. A click flips it and emits clicked(checked); the owner
// sets the value it follows with setChecked.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr QSize kSize{52, 32};

    explicit ToggleSwitch(QWidget* parent = nullptr);

    // 0 off, 1 on, in between while the thumb slides.
    qreal position() const { return position_; }

    QSize sizeHint() const override { return kSize; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void slideTo(bool on);

    qreal position_ = 0.0;
    bool hovered_ = false;
    QVariantAnimation slide_;
};
