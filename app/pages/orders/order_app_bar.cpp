/*
 * Lays out and animates a bar that folds from 110 to 56 high, with a row of buttons on top and a
 * panel holding the total that slides up beneath it. Three values drive the look: the fold given
 * to setShrink, the title's opacity from a timed fade, and the caption's entrance, run once at the
 * first show. They meet in placeExpanded, which sets positions, and applyTextColours, which sets
 * text opacity. Texts and fonts change the size hints, so translate and applyLook both end by
 * placing the panel again.
 */
#include "pages/orders/order_app_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "extensions/my_string.h"
#include "printing/printing_button.h"
#include "shared/bar_icon_button.h"
#include "shared/icon_text_button.h"
#include "shared/text/fitting_label.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kOrderBarButton = 44;
constexpr int kOrderBarIcon = 24;
constexpr int kOrderBackIcon = 35;
constexpr int kOrderBarSide = 16;
constexpr int kOrderRowSide = 8;
// How far "Total Amount" rises as it comes in.
constexpr int kCaptionRise = 10;
constexpr int kTotalBottomGap = 4;

BarIconButton* orderBarButton(const QString& objectName, QWidget* parent) {
    auto* button = new BarIconButton(kOrderBarButton, kOrderBarIcon, parent);
    button->setObjectName(objectName);
    return button;
}

// The opacity travels in the text colour, so a label can fade without a graphics effect. The clamp
// holds it in the range setAlphaF takes.
QString barTextStyle(QColor colour, double opacity) {
    colour.setAlphaF(std::clamp(opacity, 0.0, 1.0));
    return QStringLiteral("QLabel { color: rgba(%1, %2, %3, %4); }")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(QString::number(colour.alphaF(), 'f', 3));
}

}  // namespace

// The printing button must not be null, as it is reparented below without a check.
OrderAppBar::OrderAppBar(PrintingButton* printing, QWidget* parent) : QWidget(parent), printing_(printing) {
    setObjectName(QStringLiteral("orderAppBar"));
    setAutoFillBackground(true);
    setFixedHeight(kExpandedHeight);

    // Under the row: the total rises beneath it as the bar folds.
    expanded_ = new QWidget(this);
    expanded_->setObjectName(QStringLiteral("orderBarTotal"));
    caption_ = new QLabel(expanded_);
    caption_->setObjectName(QStringLiteral("orderTotalCaption"));
    // The total in full: a long one shrinks rather than being cut.
    total_ = new FittingLabel(expanded_);
    total_->setObjectName(QStringLiteral("orderTotal"));
    for (QLabel* label : {caption_, total_}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    }

    row_ = new QWidget(this);
    row_->setObjectName(QStringLiteral("orderBarRow"));
    leading_ = orderBarButton(QStringLiteral("orderLeading"), row_);
    connect(leading_, &QToolButton::clicked, this, &OrderAppBar::closeRequested);
    title_ = new QLabel(row_);
    title_->setObjectName(QStringLiteral("orderTitle"));
    title_->setTextFormat(Qt::PlainText);
    renewText_ = new IconTextButton(row_);
    renewText_->setObjectName(QStringLiteral("orderRenewText"));
    renewText_->setFlat(true);
    renewText_->setCursor(Qt::PointingHandCursor);
    ThemeStyleSheet::setStyleProperty(renewText_, ThemeStyleSheet::kVariantProperty, QStringLiteral("text"));
    connect(renewText_, &QPushButton::clicked, this, &OrderAppBar::renewRequested);
    renewIcon_ = orderBarButton(QStringLiteral("orderRenew"), row_);
    connect(renewIcon_, &QToolButton::clicked, this, &OrderAppBar::renewRequested);
    printing_->setParent(row_);
    delete_ = orderBarButton(QStringLiteral("orderDelete"), row_);
    connect(delete_, &QToolButton::clicked, this, &OrderAppBar::deleteRequested);
    edit_ = orderBarButton(QStringLiteral("orderEdit"), row_);
    connect(edit_, &QToolButton::clicked, this, &OrderAppBar::editRequested);

    auto* row = new QHBoxLayout(row_);
    row->setContentsMargins(kOrderRowSide, 0, kOrderRowSide, 0);
    row->setSpacing(4);
    row->addWidget(leading_);
    row->addWidget(title_, 1);
    row->addWidget(renewText_);
    row->addWidget(renewIcon_);
    row->addWidget(printing_);
    row->addWidget(delete_);
    row->addWidget(edit_);

    titleFade_.setDuration(kTitleFadeMs);
    connect(&titleFade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        titleOpacity_ = value.toDouble();
        applyTextColours();
    });
    // Faded out, the title leaves the row to the total rising under it.
    connect(&titleFade_, &QVariantAnimation::finished, this, [this] { title_->setVisible(titleShown_); });
    captionAnimation_.setDuration(kCaptionEntranceMs);
    captionAnimation_.setStartValue(0.0);
    captionAnimation_.setEndValue(1.0);
    captionAnimation_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&captionAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        captionEntrance_ = value.toDouble();
        placeExpanded();
        applyTextColours();
    });

    // Hidden, the title keeps its room: the actions stay at the end.
    QSizePolicy titlePolicy = title_->sizePolicy();
    titlePolicy.setRetainSizeWhenHidden(true);
    title_->setSizePolicy(titlePolicy);
    // The bar starts unfolded, in step with titleShown_ being false, and shows no actions until
    // setActions names them. The calls below reach into the children built above, so they stay
    // last.
    title_->hide();
    setActions({});
    translate();
    applyLook();
}

// This getter and the three after it are defined here because the header only forward-declares
// BarIconButton, and turning its pointer into a QToolButton pointer needs the full type.
QToolButton* OrderAppBar::leadingButton() const {
    return leading_;
}

QToolButton* OrderAppBar::renewIconButton() const {
    return renewIcon_;
}

QToolButton* OrderAppBar::deleteButton() const {
    return delete_;
}

QToolButton* OrderAppBar::editButton() const {
    return edit_;
}

// The set is kept so that setDesktop can apply it again. Renew has two buttons and at most one is
// visible: the labelled one on the desktop, the icon elsewhere.
void OrderAppBar::setActions(Actions actions) {
    actions_ = actions;
    renewText_->setVisible(actions.renew && desktop_);
    renewIcon_->setVisible(actions.renew && !desktop_);
    delete_->setVisible(actions.remove);
    edit_->setVisible(actions.edit);
}

// The height falls by 54 times the fold: 0.5 gives 110 - 27 = 83 and 1 gives 56. The title comes
// in strictly above 0.8, where the bar is about 67 high. Values outside 0 to 1 are clamped, so the
// height stays between its two limits.
void OrderAppBar::setShrink(double shrink) {
    shrink = std::clamp(shrink, 0.0, 1.0);
    const bool moved = shrink != shrink_;
    shrink_ = shrink;
    setFixedHeight(qRound(kExpandedHeight - (kExpandedHeight - kCollapsedHeight) * shrink_));
    showTitle(shrink_ > kTitleShownAbove);
    // Placing cannot be left to the resize event: from 0.5 to 0.505 the rounded height stays 83
    // and no resize comes, yet the opacities differ. An unchanged fold skips the restyling.
    if (moved) {
        placeExpanded();
        applyTextColours();
    }
}

void OrderAppBar::setTotal(const QString& total) {
    total_->setText(total);
}

void OrderAppBar::setDesktop(bool desktop) {
    if (desktop == desktop_) return;
    // Set before the two calls below, which read it to choose the renew button and the leading
    // icon.
    desktop_ = desktop;
    setActions(actions_);
    applyLook();
}

// A fade starts from the opacity reached so far, so turning back midway does not jump: at 0.4, a
// fade out runs from 0.4 to 0. Coming in, the title is shown before the fade; going out, it is
// hidden only by the finished handler.
void OrderAppBar::showTitle(bool shown) {
    if (shown == titleShown_) return;
    titleShown_ = shown;
    if (shown) title_->show();
    titleFade_.stop();
    titleFade_.setStartValue(titleOpacity_);
    titleFade_.setEndValue(shown ? 1.0 : 0.0);
    titleFade_.start();
}

void OrderAppBar::placeExpanded() {
    // The total sits at the foot of the expanded bar and rises, fading, with
    // the fold. The tall Arabic faces need more than the space under the row:
    // the total then starts beside the way out, never over it.
    const int fold = kExpandedHeight - kCollapsedHeight;
    // The panel keeps its full height and only moves: at half fold its top is at -27.
    expanded_->setGeometry(0, -qRound(fold * shrink_), width(), kExpandedHeight);
    // Folded all the way, the total has faded out and leaves the row alone.
    expanded_->setVisible(shrink_ < 1);
    const QSize caption = caption_->sizeHint();
    const QSize total = total_->sizeHint();
    // Measured from the foot up. Text heights of 16 and 32 give 110 - 4 - 48 = 58, clear of the
    // row, so the texts start at 16. Heights of 20 and 40 give 46, inside the row's 56, so they
    // start at 8 + 44 + 8 = 60, past the leading button. The max stops very tall texts from
    // starting above the panel.
    const int top = std::max(0, kExpandedHeight - kTotalBottomGap - caption.height() - total.height());
    const int start =
        top < kCollapsedHeight ? kOrderRowSide + kOrderBarButton + kOrderBarSide / 2 : kOrderBarSide;
    const int room = std::max(0, width() - start - kOrderBarSide);
    const bool leftToRight = layoutDirection() == Qt::LeftToRight;
    // A label is as wide as its hint or the room left, whichever is less. Right to left, the inset
    // counts from the right edge: in a 360 wide bar, a 100 wide label with start 16 goes to 244.
    const auto place = [&](QLabel* label, QSize size, int y) {
        const int w = std::min(room, size.width());
        label->setGeometry(leftToRight ? start : width() - start - w, y, w, size.height());
    };
    // The caption begins 10 pixels low and rises into place as captionEntrance_ goes from 0 to 1;
    // the total below takes no part in this.
    place(caption_, caption, top + qRound((1 - captionEntrance_) * kCaptionRise));
    place(total_, total, top + caption.height());
    row_->setGeometry(0, 0, width(), kCollapsedHeight);
    row_->raise();
}

void OrderAppBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The panel and the row are in no layout, so a new width has to be applied by hand.
    placeExpanded();
}

void OrderAppBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (captionEntered_) return;
    captionEntered_ = true;
    captionAnimation_.start();
}

void OrderAppBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
    // applyLook sets the palette itself, which can bring another PaletteChange back here. The
    // second pass sets the same colour, so nothing changes and the round ends.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LayoutDirectionChange) applyLook();
}

void OrderAppBar::translate() {
    title_->setText(MyString::tr(QStringLiteral("Order Summary")));
    caption_->setText(MyString::tr(QStringLiteral("Total Amount")));
    renewText_->setText(MyString::tr(QStringLiteral("Renew Certificate")));
    renewIcon_->setToolTip(MyString::tr(QStringLiteral("Renew Certificate")));
    delete_->setToolTip(MyString::tr(QStringLiteral("Delete")));
    edit_->setToolTip(MyString::tr(QStringLiteral("Edit Request")));
    leading_->setToolTip(MyString::tr(QStringLiteral("Close")));
    placeExpanded();
}

void OrderAppBar::applyLook() {
    const ThemeData theme = ThemeService::baseTheme();
    const ThemeColors& colours = theme.colors;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colours.background);
    setPalette(palette);
    // A cross in a circle beside the board; the back arrow where the page stands alone.
    leading_->setIconSize(desktop_ ? QSize(kOrderBarIcon, kOrderBarIcon)
                                   : QSize(kOrderBackIcon, kOrderBackIcon));
    leading_->setIcon(desktop_
                          ? AppIcons::icon(AppIcons::Name::highlightOff, colours.onSurface, kOrderBarIcon)
                          : AppIcons::icon(AppIcons::back, colours.onSurface, kOrderBackIcon));
    const QIcon renew = AppIcons::icon(AppIcons::Name::autorenew, colours.primary, kOrderBarIcon);
    renewText_->setIcon(renew);
    renewText_->setIconSize({kOrderBarIcon, kOrderBarIcon});
    renewIcon_->setIcon(renew);
    delete_->setIcon(AppIcons::icon(AppIcons::Name::deleteBin, colours.error, kOrderBarIcon));
    edit_->setIcon(AppIcons::icon(AppIcons::Name::edit, colours.onSurface, kOrderBarIcon));

    QFont titleFont = theme.textStyle(TextStyleRole::titleMedium).font;
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    caption_->setFont(theme.textStyle(TextStyleRole::bodyMedium).font);
    QFont totalFont = theme.textStyle(TextStyleRole::displayMedium).font;
    totalFont.setBold(true);
    total_->setFont(totalFont);
    applyTextColours();
    placeExpanded();
}

// The title follows its own timed fade, while the caption and the total fade with the fold and are
// gone at 1. The caption's two factors multiply: half entered and half folded, its opacity is
// 0.25.
void OrderAppBar::applyTextColours() {
    const ThemeColors colours = ThemeService::baseTheme().colors;
    title_->setStyleSheet(barTextStyle(colours.onSurface, titleOpacity_));
    const double expanded = 1 - shrink_;
    caption_->setStyleSheet(barTextStyle(colours.hint, captionEntrance_ * expanded));
    total_->setStyleSheet(barTextStyle(colours.primary, expanded));
}
