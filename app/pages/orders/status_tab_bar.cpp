/*
 * Keeps a list of statuses in step with the tabs by index and paints each tab itself, an emoji and
 * a translated name, with a filled pill behind the current one. The base class still does the
 * layout and selection, using the widths from tabSizeHint, but its own painting is not called.
 * Those widths and the painting must therefore agree on font, padding and gap.
 */
#include "pages/orders/status_tab_bar.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "extensions/my_string.h"
#include "services/resp.h"
#include "services/theme_colors.h"
#include "shared/emoji_icon_data.h"

namespace {

// The pill's shadow: a few widening, fading rings under it.
constexpr int kTabShadowRings = 4;

}  // namespace

StatusTabBar::StatusTabBar(QWidget* parent) : QTabBar(parent) {
    setObjectName(QStringLiteral("statusTabs"));
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
    setDocumentMode(true);
    setCursor(Qt::PointingHandCursor);
    // Room for the pill's shadow above and below.
    setContentsMargins(0, 4, 0, 4);
}

void StatusTabBar::setStatuses(const QList<RequestStatus>& statuses) {
    // Removing and adding tabs moves the current index several times; blocking the signals hides
    // this from listeners. They are not told of the final index either, so a caller that depends
    // on it has to read it afterwards.
    const QSignalBlocker quiet(this);
    const int keep = currentIndex();
    while (count() > 0) removeTab(count() - 1);
    statuses_ = statuses;
    for (qsizetype i = 0; i < statuses.size(); ++i) addTab(QString());
    translate();
    // The old position is kept where it still exists: index 4 with three new tabs becomes 2, and
    // the -1 of a bar that had no tabs becomes 0.
    if (count() > 0) setCurrentIndex(std::clamp(keep, 0, count() - 1));
}

void StatusTabBar::translate() {
    for (int i = 0; i < count() && i < statuses_.size(); ++i) {
        setTabText(i, MyString::tr(statuses_[i].name()));
        setTabToolTip(i, tabText(i));
    }
    updateGeometry();
    update();
}

QFont StatusTabBar::labelFont() const {
    QFont semiBold = font();
    semiBold.setWeight(QFont::DemiBold);
    return semiBold;
}

QSize StatusTabBar::tabSizeHint(int index) const {
    const int text = QFontMetrics(labelFont()).horizontalAdvance(tabText(index));
    // The 8 extra in height leaves room around the pill for the shadow, which is painted outside
    // it.
    return {kPadding + kEmojiSize + kGap + text + kPadding, kTabHeight + 8};
}

void StatusTabBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColors colors = ThemeColors::of(Resp::dark());
    painter.setFont(labelFont());
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < count(); ++i) {
        const QRect tab = tabRect(i);
        const QRect pill(tab.x(), tab.center().y() - kTabHeight / 2 + 1, tab.width(), kTabHeight);
        const bool current = i == currentIndex();
        if (current) {
            const qreal radius = kTabHeight / 2.0;
            // Each ring is a filled shape, widest first, so the faint layers add up towards the
            // pill: 6% at the outer edge, about 22% where all four overlap. The shift of 2 makes
            // the shadow fall downwards.
            for (int ring = kTabShadowRings; ring > 0; --ring) {
                QColor shade = colors.primary;
                shade.setAlphaF(0.06);
                painter.setPen(Qt::NoPen);
                painter.setBrush(shade);
                painter.drawRoundedRect(QRectF(pill).adjusted(-ring, -ring + 2, ring, ring + 2),
                                        radius + ring, radius + ring);
            }
            painter.setBrush(colors.primary);
            painter.drawRoundedRect(QRectF(pill), radius, radius);
        }
        const QRect inner = pill.adjusted(kPadding, 0, -kPadding, 0);
        // QRect::right() is the last pixel inside the rectangle, one less than left plus width,
        // hence the + 1 when the emoji stands at the right.
        const QRect emojiBox(rightToLeft ? inner.right() - kEmojiSize + 1 : inner.left(),
                             inner.center().y() - kEmojiSize / 2 + 1, kEmojiSize, kEmojiSize);
        if (i < statuses_.size())
            painter.drawPixmap(emojiBox,
                               EmojiIconData::pixmap(statuses_[i].icon(), kEmojiSize, devicePixelRatioF()));
        const QRect label = rightToLeft ? inner.adjusted(0, 0, -(kEmojiSize + kGap), 0)
                                        : inner.adjusted(kEmojiSize + kGap, 0, 0, 0);
        painter.setPen(current ? QColor(Qt::white) : colors.onSurface);
        painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, tabText(i));
    }
}

void StatusTabBar::changeEvent(QEvent* event) {
    QTabBar::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
}
