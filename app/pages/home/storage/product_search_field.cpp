/*
 * Shows the search card and reports its text once typing pauses. Each edit does two things: it
 * restarts the debounce timer, which ends in settle(), and it lets followText() steer the clear
 * button's animation towards shown or hidden. search() and the clear button call settle()
 * themselves to skip the wait. Focus changes, caught by an event filter on the text, and language
 * or palette changes lead to applyLook(), which sets the icons, texts and border anew.
 */
#include "pages/home/storage/product_search_field.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "extensions/my_string.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kProductSearchIconSize = 22;
constexpr int kProductSearchHeight = 52;

}  // namespace

ProductSearchField::ProductSearchField(QWidget* parent)
    : QWidget(parent),
      box_(new QFrame(this)),
      searchIcon_(new QLabel(box_)),
      edit_(new QLineEdit(box_)),
      clear_(new QToolButton(box_)) {
    setObjectName(QStringLiteral("productSearchField"));
    box_->setObjectName(QStringLiteral("productSearchBox"));
    box_->setFixedHeight(kProductSearchHeight);
    // Elevation 5: a soft shadow under the card.
    auto* shadow = new QGraphicsDropShadowEffect(box_);
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 50));
    box_->setGraphicsEffect(shadow);

    edit_->setObjectName(QStringLiteral("productSearchEdit"));
    edit_->setFrame(false);
    // The card is the field's frame.
    edit_->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; background: transparent; padding: 0px; }"));
    // The focus goes to the inner text, not to this widget, so the border has to follow the text's
    // own focus events.
    edit_->installEventFilter(this);
    QFont font = edit_->font();
    font.setWeight(QFont::DemiBold);
    edit_->setFont(font);

    clear_->setObjectName(QStringLiteral("productSearchClear"));
    clear_->setAutoRaise(true);
    clear_->setCursor(Qt::PointingHandCursor);
    // A fixed 30 by 30 keeps the row still while the icon grows, and leaves room for its peak of
    // about 24.
    clear_->setFixedSize(kProductSearchIconSize + 8, kProductSearchIconSize + 8);
    clear_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(clear_, &QToolButton::clicked, this, [this] {
        edit_->clear();
        settle();
    });

    auto* row = new QHBoxLayout(box_);
    row->setContentsMargins(14, 0, 8, 0);
    row->setSpacing(8);
    row->addWidget(searchIcon_);
    row->addWidget(edit_, 1);
    row->addWidget(clear_);
    auto* layout = new QVBoxLayout(this);
    // 20 at the sides, 10 above and below; room for the shadow.
    layout->setContentsMargins(20, 10, 20, 10);
    layout->addWidget(box_);

    clearAnimation_.setDuration(kClearMs);
    // OutBack overshoots its end value: growing passes 1 before it rests there, and shrinking dips
    // below 0.
    clearAnimation_.setEasingCurve(QEasingCurve::OutBack);
    connect(&clearAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyClearScale(value.toReal()); });
    debounce_.setSingleShot(true);
    debounce_.setInterval(kDebounceMs);
    connect(&debounce_, &QTimer::timeout, this, &ProductSearchField::settle);
    connect(edit_, &QLineEdit::textChanged, this, [this] {
        debounce_.start();
        followText();
    });
    // There is no text yet, so the button starts with an empty icon and disabled.
    applyClearScale(0);
    applyLook();
}

void ProductSearchField::search(const QString& text) {
    edit_->setText(text);
    // Setting a different text has started the timer; settling now stops it, so the search is not
    // announced again later.
    settle();
}

void ProductSearchField::settle() {
    debounce_.stop();
    const QString text = edit_->text().trimmed();
    if (text == settled_) return;
    settled_ = text;
    emit settledTextChanged(settled_);
}

void ProductSearchField::followText() {
    const qreal target = edit_->text().isEmpty() ? 0 : 1;
    const bool running = clearAnimation_.state() == QAbstractAnimation::Running;
    // A running animation is judged by where it is heading, a resting one by where it stands.
    // After "a" starts 0 to 1, typing "ab" midway changes nothing, so the growth is not restarted
    // with each key.
    if (running ? clearAnimation_.endValue().toReal() == target : clearScale_ == target) return;
    clearAnimation_.stop();
    // Starts from the present scale, so deleting the text at 0.6 shrinks from 0.6 to 0 without a
    // jump.
    clearAnimation_.setStartValue(clearScale_);
    clearAnimation_.setEndValue(target);
    clearAnimation_.start();
}

void ProductSearchField::applyClearScale(qreal scale) {
    // The overshoot makes the clamp necessary: a scale of 1.1 gives 24, while -0.1 would give -2
    // and becomes 0.
    clearScale_ = scale;
    // The button keeps its place; only its icon grows, slightly past full size on the way in.
    const int side = std::max(0, int(kProductSearchIconSize * scale));
    clear_->setIconSize(QSize(side, side));
    // At zero the button still takes up its place, so it is disabled to keep an unseen button from
    // being clicked.
    clear_->setEnabled(scale > 0);
}

void ProductSearchField::applyLook() {
    const ThemeColors& colors = ThemeService::baseTheme().colors;
    const qreal ratio = devicePixelRatioF();
    searchIcon_->setPixmap(
        AppIcons::pixmap(AppIcons::Name::search, colors.primary, kProductSearchIconSize, ratio));
    clear_->setIcon(AppIcons::icon(AppIcons::Name::close, colors.hint, kProductSearchIconSize));
    clear_->setToolTip(MyString::tr("Clear"));
    edit_->setPlaceholderText(MyString::tr("Search products"));
    QColor outline = colors.primary;
    outline.setAlphaF(0.5);
    // Without focus the border is transparent rather than absent: its 2 pixels stay reserved, so
    // the content does not shift when the focus comes.
    const QString border = focused_ ? outline.name(QColor::HexArgb) : QStringLiteral("transparent");
    box_->setStyleSheet(QStringLiteral("QFrame#productSearchBox { background: %1; border: 2px solid %2;"
                                       " border-radius: 16px; }")
                            .arg(colors.surface.name(), border));
}

bool ProductSearchField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        focused_ = event->type() == QEvent::FocusIn;
        applyLook();
    }
    // The events are only watched; the text still gets them and handles its focus as usual.
    return QWidget::eventFilter(watched, event);
}

void ProductSearchField::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) applyLook();
    QWidget::changeEvent(event);
}
