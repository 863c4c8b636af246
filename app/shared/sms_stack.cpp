/*
 * Draws a row of overlapping circles, one for each entry of a map, with a count over them. With
 * several entries and a parent, the row reaches past the widget's own box, where it cannot paint,
 * so a helper widget in the parent draws it instead. circles() is the single source of positions
 * for the bounds, the painting and the tooltip lookup, which keeps them in agreement. Move,
 * visibility, parent and direction events lead to placeSpill(), which creates, moves or removes
 * the helper.
 */
#include "shared/sms_stack.h"

#include <QHash>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "extensions/my_date_time.h"
#include "extensions/num_extensions.h"
#include "utils/app_fonts.h"
#include "widgets/theme_service.h"

namespace {

// Logos are read once per channel and size, scaled down to fit (never up).
// Images, not pixmaps: the cache outlives the application object.
QImage smsStackLogo(SIMProvider channel, int side) {
    // Shared by all stacks and never emptied. A null image is stored too, so a channel without a
    // logo is not asked again.
    static QHash<QPair<int, int>, QImage> logos;
    const QPair<int, int> key(int(channel), side);
    auto found = logos.constFind(key);
    if (found != logos.constEnd()) return *found;
    QImage logo = channel.image();
    // With side 20 a 64 x 16 logo becomes 20 x 5. A very flat one, 800 x 10, would round down to a
    // height of 0, which expandedTo raises to 1.
    if (!logo.isNull() && (logo.width() > side || logo.height() > side))
        logo = logo.scaled(logo.size().scaled(side, side, Qt::KeepAspectRatio).expandedTo({1, 1}),
                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    logos.insert(key, logo);
    return logo;
}

QFont smsStackFont(int pixelSize) {
    QFont font;
    font.setFamilies(AppFonts::familiesOf(AppFonts::bodyFamily));
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Bold);
    return font;
}

}  // namespace

// The whole stack over the SmsStack's box and past it, in the parent.
class SmsStack::Spill : public QWidget {
public:
    Spill(SmsStack* stack, QWidget* parent) : QWidget(parent), stack_(stack) {
        // The spill may lie over the stack and its neighbours, so mouse events have to pass
        // through to them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The spill belongs to the parent, so the stack it points to can be gone first.
        if (!stack_) return;
        QPainter painter(this);
        const ThemeColors colors = ThemeService::baseTheme().colors;
        // Both widgets share a parent: a stack at (100, 10) and a spill at (80, 10) put the box at
        // (20, 0) in the spill's coordinates.
        const QRect box = stack_->geometry().translated(-pos());
        SmsStack::paint(painter, box, stack_->sms(), stack_->layoutDirection(), colors.surface,
                        colors.background);
    }

private:
    QPointer<SmsStack> stack_;
};

SmsStack::SmsStack(const ProductRequest& request, int size, QWidget* parent)
    : QWidget(parent), sms_(request.sms), size_(size) {
    setObjectName(QStringLiteral("smsWidget"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(size_, size_);
    placeSpill();
}

SmsStack::~SmsStack() {
    // Qt would not delete the spill along with the stack, since it is a child of the stack's
    // parent.
    delete spill_;
}

QSize SmsStack::sizeHint() const {
    return {size_, size_};
}

void SmsStack::placeSpill() {
    // A single circle fills the box exactly, so the widget can paint it itself.
    const bool spills = sms_.sms.size() > 1 && parentWidget();
    if (!spills) {
        delete spill_;
        return;
    }
    // After the stack moves to another parent the old spill would still sit in the former one, so
    // it is replaced.
    if (!spill_ || spill_->parentWidget() != parentWidget()) {
        delete spill_;
        spill_ = new Spill(this, parentWidget());
    }
    spill_->setGeometry(span(sms_, geometry(), layoutDirection()));
    // A sibling is not shown or hidden along with the stack, so its visibility is copied here. In
    // the constructor this leaves it hidden until the Show event.
    spill_->setVisible(isVisible());
    spill_->raise();
    spill_->update();
}

QList<SmsStack::Circle> SmsStack::circles(const RequestSMS& sms, const QRect& box,
                                          Qt::LayoutDirection direction) {
    QList<Circle> found;
    int i = 0;
    // The map is ordered by send date: oldest first.
    for (auto entry = sms.sms.cbegin(); entry != sms.sms.cend(); ++entry, ++i) {
        // The diameter is the box's height. Circle 0 starts at the box's leading edge, and circle
        // i is offset from it by i * kStep in the reading direction.
        QRect circle(box.topLeft(), QSize(box.height(), box.height()));
        if (direction == Qt::LeftToRight)
            circle.moveLeft(box.left() + i * kStep);
        else
            circle.moveRight(box.right() - i * kStep);
        found << Circle{circle, entry.key(), entry.value()};
    }
    return found;
}

QRect SmsStack::span(const RequestSMS& sms, const QRect& box, Qt::LayoutDirection direction) {
    QRect spanned = box;
    for (const Circle& circle : circles(sms, box, direction)) spanned |= circle.rect;
    return spanned;
}

void SmsStack::paint(QPainter& painter, const QRect& box, const RequestSMS& sms,
                     Qt::LayoutDirection direction, const QColor& cardColor, const QColor& borderColor) {
    const QList<Circle> stack = circles(sms, box, direction);
    if (stack.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Later reminders first, so each earlier one lies above them.
    for (qsizetype i = stack.size() - 1; i >= 0; --i) {
        const Circle& circle = stack[i];
        // Half a pixel off each side keeps the 1 px outline within the circle's rectangle.
        const QRectF face = QRectF(circle.rect).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(borderColor, 1));
        painter.setBrush(circle.channel.color());
        painter.drawEllipse(face);
        // Leaves 2 px on each side: a circle 24 wide takes a logo of at most 20.
        const QImage logo = smsStackLogo(circle.channel, std::max(1, circle.rect.width() - 4));
        if (!logo.isNull()) {
            QPainterPath clip;
            clip.addEllipse(face);
            // Confines the clip that cuts off the logo's corners to this circle; without the
            // restore the following circles would be clipped by it too.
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
    // The circles are evenly spaced, so the first and the last one bound the whole row.
    const QRect covered = stack.first().rect.united(stack.last().rect);
    QFont outlineFont = smsStackFont(14);
    QPainterPath outline;
    const QFontMetricsF outlineMetrics(outlineFont);
    // addText wants the left end of the baseline. With ascent 13 and descent 3 the baseline goes 5
    // below the centre, so the text reaches 8 up and 8 down.
    outline.addText(covered.center().x() - outlineMetrics.horizontalAdvance(count) / 2,
                    covered.center().y() + (outlineMetrics.ascent() - outlineMetrics.descent()) / 2,
                    outlineFont, count);
    painter.strokePath(outline, QPen(cardColor, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The solid text follows the box while the outline stays at 14 px: a box of 22 gives 14 as
    // well, and one of 12 gives 6, the lower limit.
    QFont solidFont = smsStackFont(std::max(6, box.width() - 8));
    QPainterPath solid;
    const QFontMetricsF solidMetrics(solidFont);
    solid.addText(covered.center().x() - solidMetrics.horizontalAdvance(count) / 2,
                  covered.center().y() + (solidMetrics.ascent() - solidMetrics.descent()) / 2, solidFont,
                  count);
    // The early return for an empty stack ensures that there is a last reminder to read.
    painter.fillPath(solid, sms.last()->second.color());
    painter.restore();
}

// Searches in the opposite order to painting, so where circles overlap the visible one answers.
// The elliptical region leaves out the corners, and a point outside every circle gives nullopt.
std::optional<engine::DateTime> SmsStack::sentAt(const RequestSMS& sms, const QRect& box,
                                                 Qt::LayoutDirection direction, const QPoint& point) {
    // The earliest circle is on top.
    for (const Circle& circle : circles(sms, box, direction))
        if (QRegion(circle.rect, QRegion::Ellipse).contains(point)) return circle.sent;
    return std::nullopt;
}

void SmsStack::paintEvent(QPaintEvent* /*event*/) {
    // The spill draws the whole stack when there is one.
    if (spill_) return;
    QPainter painter(this);
    const ThemeColors colors = ThemeService::baseTheme().colors;
    paint(painter, rect(), sms_, layoutDirection(), colors.surface, colors.background);
}

bool SmsStack::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ToolTip: {
            auto* help = static_cast<QHelpEvent*>(event);
            // rect() and the event's position are both in the stack's own coordinates, so the
            // parts drawn beyond its box show no tooltip from here.
            if (const auto sent = sentAt(sms_, rect(), layoutDirection(), help->pos()))
                QToolTip::showText(help->globalPos(), MyDateTime::formatDate(*sent), this);
            else
                QToolTip::hideText();
            return true;
        }
        // The spill's place, visibility and parent derive from the stack, and as a sibling it
        // receives none of these events itself. The base class handles the event first and its
        // result is passed on.
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
        case QEvent::LayoutDirectionChange: {
            const bool handled = QWidget::event(event);
            placeSpill();
            return handled;
        }
        default:
            return QWidget::event(event);
    }
}
