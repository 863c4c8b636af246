#pragma once

#include <QVariantAnimation>
#include <QWidget>

class ProgressRing;
class QPushButton;

// The bar under a record editor: one "Save" button across it that, while a
// save runs, shrinks into a circle with a spinner at the bar's end side.
class RecordSaveBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 76;
    static constexpr int kButtonHeight = 60;
    static constexpr int kSideInset = 15;
    static constexpr int kTopInset = 8;
    static constexpr int kShrinkMs = 500;

    explicit RecordSaveBar(QWidget* parent = nullptr);

    void setBusy(bool busy);
    // Room kept free under the button (for a scan button standing in the foot).
    void setBottomInset(int inset);
    bool busy() const { return busy_; }
    QPushButton* button() const { return button_; }
    ProgressRing* spinner() const { return spinner_; }

signals:
    // A press while no save runs.
    void saveRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeButton();
    void applyLook();

    bool busy_ = false;
    // 0: across the bar, 1: the circle.
    qreal shrink_ = 0;
    QPushButton* button_;
    ProgressRing* spinner_;
    QVariantAnimation animation_;
};
