#pragma once

#include <QPointer>
#include <QWidget>
#include <chrono>

#include "shared/borders/progress_border.h"

class QVariantAnimation;
class ProgressBorderView;

// A child with a progress border that moves over it. With a segment length
// the segment turns round the child once per duration, for as long as it is
// there; without one, a new progress grows or shrinks the piece to it over
// the duration. The border is painted above the child, which keeps its
// layout and is only redrawn where the border passes.
class AnimatedBorder : public QWidget {
    Q_OBJECT

public:
    AnimatedBorder(QWidget* child, std::chrono::milliseconds duration, const ProgressBorder& border,
                   QWidget* parent = nullptr);

    // A new configuration from the screen: a new duration is taken at once; a
    // segment that appears starts turning from the new progress, one that goes
    // stops the border at the new progress; without a segment a new progress is
    // reached over the duration.
    void setBorder(const ProgressBorder& border);
    void setDuration(std::chrono::milliseconds duration);

    const ProgressBorder& border() const { return border_; }
    std::chrono::milliseconds duration() const { return duration_; }
    QWidget* child() const { return child_; }
    // The border as shown now: the configured one at the animation's progress.
    ProgressBorder shownBorder() const { return border_.copyWith(std::nullopt, std::nullopt, value_); }
    // The one animation this border runs for its whole life.
    QVariantAnimation* controller() const { return controller_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void jumpTo(qreal value);
    void repeat();
    void animateTo(qreal target);
    void showProgress(qreal value);

    QPointer<QWidget> child_;
    ProgressBorderView* overlay_;
    QVariantAnimation* controller_;
    ProgressBorder border_;
    std::chrono::milliseconds duration_;
    qreal value_;
};
