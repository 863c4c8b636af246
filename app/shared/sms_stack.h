#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <optional>

#include "models/product_request.h"

class QPainter;

// The reminders sent for a request as a stack of round channel logos, oldest
// first and on top, each 5 pixels further from the start edge than the one
// before, with their number over them in the latest reminder's colour. The
// stack's box has the given size, whatever the number of reminders; the
// circles may reach past its end edge. The statistics rows and the request
// cards paint it with paint(); the widget form is for layouts.
class SmsStack : public QWidget {
public:
    static constexpr int kDefaultSize = 22;
    static constexpr int kStep = 5;

    explicit SmsStack(const ProductRequest& request, int size = kDefaultSize, QWidget* parent = nullptr);
    ~SmsStack() override;

    struct Circle {
        QRect rect;
        engine::DateTime sent;
        SIMProvider channel;
    };
    // The circles of the request's reminders in a box, in date order.
    static QList<Circle> circles(const RequestSMS& sms, const QRect& box, Qt::LayoutDirection direction);
    // The box and the circles that reach past its end edge.
    static QRect span(const RequestSMS& sms, const QRect& box, Qt::LayoutDirection direction);
    // Draws the stack into the box (the circles may leave it at its end edge).
    static void paint(QPainter& painter, const QRect& box, const RequestSMS& sms,
                      Qt::LayoutDirection direction, const QColor& cardColor, const QColor& borderColor);
    // The send date of the topmost circle at the point, if any.
    static std::optional<engine::DateTime> sentAt(const RequestSMS& sms, const QRect& box,
                                                  Qt::LayoutDirection direction, const QPoint& point);

    int boxSize() const { return size_; }
    const RequestSMS& sms() const { return sms_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    class Spill;
    // The circles past the box are drawn by a sibling laid over it, since a
    // widget cannot paint outside itself.
    void placeSpill();

    RequestSMS sms_;
    int size_;
    QPointer<Spill> spill_;
};
