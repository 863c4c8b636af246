#include "shared/home/home_tab_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QtMath>

#include "shared/home/home_tab.h"
#include "widgets/theme_service.h"

HomeTabBar::HomeTabBar(double notchRadius, QWidget* parent)
    : QWidget(parent), buttonRadius_(notchRadius), row_(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("homeTabBar"));
    setFixedHeight(kHeight);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
}

void HomeTabBar::setTabs(const QList<PageName>& pages, int selected) {
    if (pages != this->pages()) {
        for (HomeTab* tab : tabs_) delete tab;
        tabs_.clear();
        while (QLayoutItem* item = row_->takeAt(0)) delete item;
        const int half = (static_cast<int>(pages.size()) + 1) / 2;
        for (int i = 0; i < pages.size(); ++i) {
            // The notch's width between the two halves.
            if (i == half) row_->addSpacing(qCeil(2 * (notchRadius() + kShoulderRadius)));
            auto* tab = new HomeTab(pages.at(i), this);
            connect(tab, &HomeTab::clicked, this, [this, i] { emit tapped(i); });
            row_->addWidget(tab, 1);
            tabs_.push_back(tab);
        }
        if (pages.size() == 1) row_->addSpacing(qCeil(2 * (notchRadius() + kShoulderRadius)));
    }
    for (int i = 0; i < count(); ++i) tabs_.at(i)->setSelected(i == selected);
}

QList<PageName> HomeTabBar::pages() const {
    QList<PageName> pages;
    for (const HomeTab* tab : tabs_) pages << tab->page();
    return pages;
}

int HomeTabBar::selectedIndex() const {
    for (int i = 0; i < count(); ++i)
        if (tabs_.at(i)->selected()) return i;
    return -1;
}

QSize HomeTabBar::sizeHint() const {
    return {QWidget::sizeHint().width(), kHeight};
}

QPainterPath HomeTabBar::topEdge() const {
    // The notch is a half circle around the docked button's centre on the top
    // edge; a small circle on each side rounds its shoulders into the edge.
    const double r = notchRadius();
    const double s = kShoulderRadius;
    const double cx = width() / 2.0;
    const double reach = std::sqrt((r + s) * (r + s) - s * s);
    // Angle, in degrees, where a shoulder meets the notch, seen from the shoulder's centre.
    const double meet = qRadiansToDegrees(std::atan2(s, reach));
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(cx - reach, 0);
    path.arcTo(QRectF(cx - reach - s, 0, 2 * s, 2 * s), 90, meet - 90);
    path.arcTo(QRectF(cx - r, -r, 2 * r, 2 * r), 180 + meet, 180 - 2 * meet);
    path.arcTo(QRectF(cx + reach - s, 0, 2 * s, 2 * s), 180 - meet, meet - 90);
    path.lineTo(width(), 0);
    return path;
}

QPainterPath HomeTabBar::outline() const {
    QPainterPath path = topEdge();
    path.lineTo(width(), height());
    path.lineTo(0, height());
    path.closeSubpath();
    return path;
}

void HomeTabBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColors colors = ThemeService::baseTheme().colors;
    painter.fillPath(outline(), colors.surface);
    // A hairline along the top edge and the notch sets the bar off from the page above.
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(topEdge());
}

void HomeTabBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) update();
}
