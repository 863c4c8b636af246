#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "routing/page_forms/open_container_page_route_args.h"

// The view of a container-transform page: a container that grows from the
// source control's rectangle to the whole page stack, changing its colour,
// elevation and corners on the way, with the page's content fading in,
// scaled to the container's width. Laid over the whole stack; repainted at
// every step of the route's animation.
//
// While the container moves it paints a picture of the content, taken at
// the stack's size when the transition starts: the content is laid out once,
// not at every step. Once open, the live content stands in its place.
class OpenContainerTransition : public QWidget {
    Q_OBJECT
public:
    // What is painted at one step.
    struct Frame {
        QRectF rect;
        double elevation = 0.0;
        CornerRadii corners;
        QColor color;
        double contentOpacity = 1.0;
        QColor scrim;
    };

    OpenContainerTransition(OpenContainerPageRouteArgs args, QWidget* parent);

    // Takes the content, laid out over the whole view.
    void setContent(QWidget* content);

    // Where the container starts (and ends when closing), in the stack's coordinates.
    void setStartRect(const QRectF& rect);
    const QRectF& startRect() const { return startRect_; }
    // The stack's whole area once it has been laid out; until then, the previous one.
    QRectF endRect() const;

    // t is the animation value, 0 closed and 1 open; the curve follows the direction.
    void setProgress(double t, bool opening);
    double progress() const { return t_; }
    Frame frame() const;

    // Between these two the content is painted as a picture.
    void beginTransition();
    void endTransition();
    bool transitioning() const { return transitioning_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintShadow(QPainter& painter, const QPainterPath& outline, double elevation) const;

    OpenContainerPageRouteArgs args_;
    QPointer<QWidget> content_;
    QPixmap snapshot_;
    QRectF startRect_;
    mutable QRectF endRect_;
    double t_ = 0.0;
    bool opening_ = true;
    bool transitioning_ = false;
};
