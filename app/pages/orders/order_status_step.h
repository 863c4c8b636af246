#pragma once

#include <QWidget>

#include "models/product_request.h"
#include "pages/orders/step_marker.h"

class QLabel;

// One step of the request's stepper: its marker on the line that joins the
// steps, its title, the date it was reached while it is active (the pending
// step adds the expiry, but for a refused request), and under them the
// content of the current step.
class OrderStatusStep : public QWidget {
    Q_OBJECT
public:
    // The gap between the marker and the texts, which the content keeps too.
    static constexpr int kGap = 12;
    static constexpr int kColumn = StepMarker::kDiameter + kGap;

    // content: the step's own widgets (the current step's only), taken over; may be null.
    OrderStatusStep(const ProductRequest& req, RequestStatus status, bool last, QWidget* content,
                    QWidget* parent = nullptr);

    RequestStatus status() const { return status_; }
    QWidget* header() const { return header_; }
    StepMarker* marker() const { return marker_; }
    QLabel* title() const { return title_; }
    // Null on an inactive step.
    QLabel* subtitle() const { return subtitle_; }
    // Null but on the pending step while it is active, and of a refused request.
    QLabel* expiryChip() const { return chip_; }
    QLabel* remainingDays() const { return remaining_; }
    QWidget* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void translate();
    void applyLook();

    ProductRequest req_;
    RequestStatus status_;
    bool last_;
    QWidget* header_;
    StepMarker* marker_;
    QLabel* title_;
    QLabel* subtitle_ = nullptr;
    QLabel* chip_ = nullptr;
    QLabel* remaining_ = nullptr;
    QWidget* content_;
};
