/*
 * Draws one circle per reminder, overlapping in a row, with the sent count over them, and shows
 * the send date of the circle under the pointer as a tooltip. circles() holds the geometry, and
 * both paint() and sentAt() take their circles from it, so the tooltip matches the picture as long
 * as both get the same box and direction. Those two work from their arguments alone; the widget's
 * event handlers pass in sms_, box() and the layout direction.
 */
#include "pages/statistics/widgets/sms_stack.h"

#include <QHash>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "extensions/my_date_time.h"
#include "extensions/num_extensions.h"
#include "pages/statistics/widgets/statistics_style.h"
#include "printing/image_provider_extension.h"

namespace {

// Logos are read once per channel and size. Images, not pixmaps: the cache
// outlives the application object.
QImage logoOf(SIMProvider channel, int side) {
    // Entries stay for the life of the process, one per channel and size. A null image is stored
    // too, so a logo that could not be read is not asked for again. No lock guards the hash, so
    // painting has to stay on one thread.
    static QHash<QPair<int, int>, QImage> logos;
    const QPair<int, int> key(int(channel), side);
    auto found = logos.constFind(key);
    if (found != logos.constEnd()) return *found;
    const QImage logo = ImageProviderExtension::decorationImage(channel.image(), QSize(side, side));
    logos.insert(key, logo);
    return logo;
}

}  // namespace

SmsStack::SmsStack(const ProductRequest& request, int size, QWidget* parent)
    : QWidget(parent), sms_(request.sms), size_(size) {
    setObjectName(QStringLiteral("smsWidget"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The size is fixed once, from the reminders copied in above; sizeHint() reads sms_ and size_,
    // so both must be set by then.
    setFixedSize(sizeHint());
}

// Three reminders at size 20 need 20 + 2 * kStep. An empty map is handled apart, since size() - 1
// would be -1 and make the widget narrower than its box.
QSize SmsStack::sizeHint() const {
    // Room for the circles that reach past the box.
    const int extra = sms_.sms.isEmpty() ? 0 : int(sms_.sms.size() - 1) * kStep;
    return {size_ + extra, size_};
}

// The square of the first circle, at the leading edge. The extra width lies on the other side,
// towards which circles() steps.
QRect SmsStack::box() const {
    const bool lor = layoutDirection() == Qt::LeftToRight;
    return QRect(lor ? 0 : width() - size_, 0, size_, size_);
}

QList<SmsStack::Circle> SmsStack::circles(const RequestSMS& sms, const QRect& box,
                                          Qt::LayoutDirection direction) {
    QList<Circle> found;
    int i = 0;
    // The map is ordered by send date: oldest first.
    for (auto entry = sms.sms.cbegin(); entry != sms.sms.cend(); ++entry, ++i) {
        // The height alone gives the diameter, so a box wider than it is high still gets round
        // circles, starting at its leading edge.
        QRect circle(box.topLeft(), QSize(box.height(), box.height()));
        if (direction == Qt::LeftToRight)
            circle.moveLeft(box.left() + i * kStep);
        else
            circle.moveRight(box.right() - i * kStep);
        found << Circle{circle, entry.key(), entry.value()};
    }
    return found;
}

void SmsStack::paint(QPainter& painter, const QRect& box, const RequestSMS& sms,
                     Qt::LayoutDirection direction, const QColor& cardColor, const QColor& borderColor) {
    const QList<Circle> stack = circles(sms, box, direction);
    // The calls to first() and last() below need at least one circle.
    if (stack.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Later reminders first, so each earlier one lies above them.
    for (qsizetype i = stack.size() - 1; i >= 0; --i) {
        const Circle& circle = stack[i];
        // A pen one pixel wide is centred on its path, so half a pixel inwards keeps the ring
        // inside the circle's rectangle.
        const QRectF face = QRectF(circle.rect).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(borderColor, 1));
        painter.setBrush(circle.channel.color());
        painter.drawEllipse(face);
        // The logo is 4 pixels smaller than the circle, but at least 1, so a tiny box never asks
        // for an empty or negative size.
        const QImage logo = logoOf(circle.channel, std::max(1, circle.rect.width() - 4));
        if (!logo.isNull()) {
            QPainterPath clip;
            clip.addEllipse(face);
            // The clip cuts the corners of the logo to the circle; the inner save and restore keep
            // it from cutting the circles drawn next.
            painter.save();
            painter.setClipPath(clip);
            QRect place(QPoint(), logo.size());
            place.moveCenter(circle.rect.center());
            painter.drawImage(place, logo);
            painter.restore();
        }
    }
    // The count over the stack: an outline in the card colour, then solid in
    // the colour of the latest reminder's channel.
    const QString count = NumExtensions::format(qlonglong(sms.smsSent()));
    // The circles step in one direction, so the first and last together span the row and the count
    // is centred on all of it.
    QRect span = stack.first().rect.united(stack.last().rect);
    QFont outlineFont = StatisticsStyle::font(14, QFont::Bold);
    QPainterPath outline;
    const QFontMetricsF outlineMetrics(outlineFont);
    // addText() takes a baseline, not a centre. With an ascent of 12 and a descent of 4 the
    // baseline goes 4 below the centre, and the text reaches 8 above and 8 below it.
    outline.addText(span.center().x() - outlineMetrics.horizontalAdvance(count) / 2,
                    span.center().y() + (outlineMetrics.ascent() - outlineMetrics.descent()) / 2, outlineFont,
                    count);
    painter.strokePath(outline, QPen(cardColor, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The solid figure follows the box: 24 wide gives 16 pixels, 10 wide gives the minimum of 6.
    QFont solidFont = StatisticsStyle::font(std::max(6, box.width() - 8), QFont::Bold);
    QPainterPath solid;
    const QFontMetricsF solidMetrics(solidFont);
    solid.addText(span.center().x() - solidMetrics.horizontalAdvance(count) / 2,
                  span.center().y() + (solidMetrics.ascent() - solidMetrics.descent()) / 2, solidFont, count);
    painter.fillPath(solid, sms.last()->second.color());
    painter.restore();
}

// Walks the circles in the reverse of the painting order, so where two overlap the first hit is
// the one seen. The elliptic region leaves out the corners of each rectangle.
std::optional<engine::DateTime> SmsStack::sentAt(const RequestSMS& sms, const QRect& box,
                                                 Qt::LayoutDirection direction, const QPoint& point) {
    // The earliest circle is on top.
    for (const Circle& circle : circles(sms, box, direction))
        if (QRegion(circle.rect, QRegion::Ellipse).contains(point)) return circle.sent;
    return std::nullopt;
}

void SmsStack::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const ThemeColors colors = StatisticsStyle::colors();
    paint(painter, box(), sms_, layoutDirection(), colors.surface, colors.background);
}

bool SmsStack::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The hit test needs the position within the widget, the tooltip the one on the screen.
        // Off the circles, an earlier tooltip is taken down.
        if (const auto sent = sentAt(sms_, box(), layoutDirection(), help->pos()))
            QToolTip::showText(help->globalPos(), MyDateTime::formatDate(*sent), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
