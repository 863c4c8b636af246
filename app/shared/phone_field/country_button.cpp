/*
 * Paints a drop-down icon, a flag and, if asked for, the dialling code in a row. sizeHint() and
 * paintEvent() add up the same paddings and gaps, so a change in one needs the same change in the
 * other. The boxes are worked out from left to right and mirrored only when drawn.
 */
#include "shared/phone_field/country_button.h"

#include <QPainter>
#include <QStyle>

#include "extensions/my_string.h"
#include "utils/app_icons.h"
#include "utils/country_flag.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kCountryButtonIcon = 18;
constexpr int kCountryButtonCodeGap = 5;
constexpr int kCountryButtonPadding = 4;

}  // namespace

CountryButton::CountryButton(int iconGap, bool withPhoneCode, QWidget* parent)
    : QAbstractButton(parent), iconGap_(iconGap), withPhoneCode_(withPhoneCode) {
    setCursor(Qt::PointingHandCursor);
    // Tab can reach the button, but a click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
}

void CountryButton::setCountry(const Country& country) {
    country_ = country;
    setAccessibleName(country.displayName());
    // The width follows the length of the dialling code, so the layout has to ask for the size
    // again.
    updateGeometry();
    update();
}

QString CountryButton::codeText() const {
    // Set apart, "+" stays before the digits under a right-to-left interface.
    return withPhoneCode_ ? MyString::isolateLeftToRight(QStringLiteral("+") + country_.phoneCode) + u' '
                          : QString();
}

QSize CountryButton::sizeHint() const {
    int width = 2 * kCountryButtonPadding + kCountryButtonIcon + iconGap_ + CountryFlag::kSize.width();
    if (withPhoneCode_) width += kCountryButtonCodeGap + fontMetrics().horizontalAdvance(codeText());
    const int height = std::max({kCountryButtonIcon, CountryFlag::kSize.height(), fontMetrics().height()});
    return {width, height + 2 * kCountryButtonPadding};
}

void CountryButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ThemeColors colors = ThemeService::baseTheme().colors;
    if (!isEnabled()) painter.setOpacity(0.5);
    const QRect area = rect().adjusted(kCountryButtonPadding, 0, -kCountryButtonPadding, 0);
    // Mirrors a box inside the padded area under a right-to-left layout: in an area from 4 to 95,
    // the icon at 4 to 21 lands at 78 to 95.
    const auto place = [&](const QRect& logical) {
        return QStyle::visualRect(layoutDirection(), area, logical);
    };
    const int middle = area.center().y();

    QRect box(area.left(), middle - kCountryButtonIcon / 2, kCountryButtonIcon, kCountryButtonIcon);
    painter.drawPixmap(place(box), AppIcons::pixmap(AppIcons::Name::arrowDropDown, colors.hint,
                                                    kCountryButtonIcon, devicePixelRatioF()));
    // right() is the last pixel inside the box, hence the + 1: an icon from 4 to 21 is followed by
    // a gap that starts at 22.
    box = QRect(box.right() + 1 + iconGap_, middle - CountryFlag::kSize.height() / 2,
                CountryFlag::kSize.width(), CountryFlag::kSize.height());
    painter.drawPixmap(place(box), country_.flag());
    if (!withPhoneCode_) return;
    const int textLeft = box.right() + 1 + kCountryButtonCodeGap;
    box = QRect(textLeft, area.top(), area.right() + 1 - textLeft, area.height());
    painter.setPen(colors.onSurface);
    painter.drawText(place(box), Qt::AlignVCenter | Qt::AlignLeading, codeText());
}
