/*
 * Shows the orders filter in force as a small rounded chip with a clear button. setFilter stores
 * the filter, writes its text and shows the chip only while the filter holds something. The clear
 * button just emits cleared; the chip stays as it is until setFilter is called again.
 */
#include "pages/orders/board_filter_chip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "extensions/my_string.h"
#include "shared/one_line_label.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kChipIcon = 18;
constexpr int kChipHeight = 32;

}  // namespace

BoardFilterChip::BoardFilterChip(QWidget* parent)
    : QFrame(parent), icon_(new QLabel(this)), label_(new OneLineLabel(this)), clear_(new QToolButton(this)) {
    // The style sheet in applyLook finds the chip and its text by their object names, so a rename
    // must be made in both places.
    setObjectName(QStringLiteral("boardFilterChip"));
    setFixedHeight(kChipHeight);
    // The size hint is the greatest width: the chip doesn't stretch across a wide row but may
    // shrink in a narrow one.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    label_->setObjectName(QStringLiteral("boardFilterText"));
    clear_->setObjectName(QStringLiteral("boardFilterClear"));
    clear_->setAutoRaise(true);
    clear_->setCursor(Qt::PointingHandCursor);
    clear_->setIconSize({kChipIcon, kChipIcon});
    connect(clear_, &QToolButton::clicked, this, &BoardFilterChip::cleared);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 4, 0);
    row->setSpacing(6);
    row->addWidget(icon_);
    row->addWidget(label_, 1);
    row->addWidget(clear_);
    hide();
    applyLook();
}

void BoardFilterChip::setFilter(const OrdersFilter& filter) {
    // Kept so that changeEvent can write the text again in a new language.
    filter_ = filter;
    showFilter();
    setVisible(filter.notEmpty());
}

void BoardFilterChip::showFilter() {
    QStringList parts;
    // simplified() turns line breaks and runs of spaces in the name into single spaces. The
    // separator appears only when both client and status are set.
    if (filter_.client) parts << filter_.client->displayName().simplified();
    if (filter_.status) parts << filter_.status->tr();
    label_->setFullText(parts.join(QStringLiteral(" · ")));
    const QString clear = MyString::tr(QStringLiteral("Clear"));
    clear_->setToolTip(clear);
    clear_->setAccessibleName(clear);
}

void BoardFilterChip::applyLook() {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    QColor fill = colors.primary;
    fill.setAlphaF(0.12);
    const QString sheet = QStringLiteral(
                              "QFrame#boardFilterChip { background: %1; border-radius: %2px; }"
                              "QLabel#boardFilterText { color: %3; font-weight: 600; }"
                              "QToolButton { border: none; background: transparent; }")
                              .arg(fill.name(QColor::HexArgb))
                              .arg(kChipHeight / 2)
                              .arg(colors.onSurface.name());
    // Setting a style sheet can itself bring a PaletteChange, which leads back here; the
    // comparison stops that from repeating.
    if (styleSheet() != sheet) setStyleSheet(sheet);
    static_cast<QLabel*>(icon_)->setPixmap(
        AppIcons::pixmap(AppIcons::Name::filterList, colors.primary, kChipIcon, devicePixelRatioF()));
    clear_->setIcon(AppIcons::icon(AppIcons::Name::close, colors.onSurface, kChipIcon));
}

void BoardFilterChip::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) showFilter();
    if (event->type() == QEvent::PaletteChange) applyLook();
}
