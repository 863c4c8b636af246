/*
 * Lays the child out inside a small padding and covers both with an overlay that draws the dashes.
 * The overlay holds no colour or shape of its own: it reads the DashRectPainter inside DashedRect
 * at each paint, so a change there needs only an update.
 */
#include "shared/borders/dashed_rect.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// Paints the dashes above the child; clicks go through to it.
class DashedRectOutline : public QWidget {
public:
    DashedRectOutline(const DashRectPainter* painter, QWidget* parent) : QWidget(parent), painter_(painter) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter canvas(this);
        painter_->paint(canvas, size(), layoutDirection());
    }

private:
    const DashRectPainter* painter_;
};

}  // namespace

DashedRect::DashedRect(QWidget* child, QColor color, BorderRadius shape, QWidget* parent)
    : QWidget(parent), child_(child), outline_(nullptr), painter_(color, shape) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    if (child) layout->addWidget(child);
    outline_ = new DashedRectOutline(&painter_, this);
    outline_->raise();
}

void DashedRect::setColor(const QColor& color) {
    // Assigned in place, so the pointer the overlay keeps stays valid.
    painter_ = DashRectPainter(color, painter_.shape());
    outline_->update();
}

void DashedRect::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The overlay is not in the layout, so its size must be set here.
    outline_->setGeometry(rect());
    outline_->raise();
}
