#pragma once

#include <QWidget>
#include <chrono>

class QBoxLayout;
class QGraphicsOpacityEffect;
class QVariantAnimation;

// One element of a page that comes in on its own: after its delay it fades
// in while it slides up from a tenth of its height below its place. The
// element's place in the layout never moves, so nothing around it jumps.
// The entrance starts when the element is first shown.
//
// Hiding or showing the child hides or shows the entrance with it, so a page
// switches its elements on and off as usual.
class StaggeredEntrance : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress)
public:
    static constexpr std::chrono::milliseconds kDuration{400};
    // The usual distance between two elements of a card.
    static constexpr std::chrono::milliseconds kStep{100};

    // Takes the child over.
    StaggeredEntrance(QWidget* child, std::chrono::milliseconds delay, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    // 0 before the entrance, 1 once the element stands in its place.
    qreal progress() const { return progress_; }
    void setProgress(qreal progress);
    bool settled() const { return progress_ >= 1.0; }
    // Ends the entrance at once.
    void finish();

    // Fades a content in that takes the place of another (a card that
    // changes what it shows). Contents whose elements are still entering
    // just appear: their own fades are running.
    static void fadeIn(QWidget* content, std::chrono::milliseconds duration);

    // Adds the child to the column, entering after the delay.
    static void addTo(QBoxLayout* column, QWidget* child, std::chrono::milliseconds delay);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void place();

    QWidget* child_;
    std::chrono::milliseconds delay_;
    qreal progress_ = 0.0;
    bool started_ = false;
    QGraphicsOpacityEffect* fade_;
    QVariantAnimation* animation_;
};
