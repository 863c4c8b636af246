/*
 * Lays out one sent reminder, with the channel badge, the name over the date, and the stage badge
 * at the end. The stage is worked out once from the expiry and the sending time, not from the
 * present, so it doesn't move on as time passes. Both badges share one size, and the sizes of the
 * signs are given as fractions of it. Language changes rewrite the date, palette changes the fonts
 * and the date's colour.
 */
#include "pages/orders/sms_row.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "extensions/my_color.h"
#include "extensions/my_date_time.h"
#include "shared/avatars/avatar_circle.h"
#include "shared/emoji_icon_data.h"
#include "utils/app_fonts.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

constexpr qreal kRing = 2;
constexpr int kEmoji = 24;
constexpr int kWarningIcon = 30;

// The channel's colour with its logo inside, ringed so that it stands out
// on the page whatever the logo's own edge.
class ProviderBadge : public QWidget {
public:
    ProviderBadge(SIMProvider provider, QWidget* parent) : QWidget(parent), provider_(provider) {
        setFixedSize(SmsRow::kBadge, SmsRow::kBadge);
        logo_ = provider.image();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // A pen is drawn half to each side of its line, so the circle is drawn in by half the ring
        // to keep it from being clipped. In the 40 wide badge the circle is 38 wide and the ring's
        // outer edge touches the border.
        const QRectF circle = QRectF(rect()).adjusted(kRing / 2, kRing / 2, -kRing / 2, -kRing / 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(provider_.color());
        painter.drawEllipse(circle);
        if (!logo_.isNull()) {
            // Scaled down to the square the circle holds, never up.
            const qreal inner = circle.width() / std::sqrt(2.0);
            // A circle 38 wide holds a square of about 26.9. A logo of 100 by 50 is drawn at about
            // 26.9 by 13.4, while one of 16 by 16 would grow to 26.9 and is put back to 16 by the
            // next line.
            QSizeF shown = QSizeF(logo_.size()).scaled(inner, inner, Qt::KeepAspectRatio);
            if (shown.width() > logo_.width()) shown = logo_.size();
            QRectF box(QPointF(), shown);
            box.moveCenter(circle.center());
            painter.drawImage(box, logo_);
        }
        // The ring is painted last so that it lies over the edge of the fill. Its colour is read
        // from the theme at each paint, so nothing has to be stored or refreshed.
        const QColor page = ThemeService::baseTheme().colors.background;
        painter.setPen(QPen(MyColor::invertedDarkColor(page), kRing));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
    }

private:
    SIMProvider provider_;
    QImage logo_;
};

// The stage's sign on its colour: an emoji, or for warning (whose emoji is
// the colour of the badge itself) the triangle icon.
void showStage(AvatarCircle* badge, ExpirationStatus stage) {
    badge->setBackground(stage.color());
    if (stage == ExpirationStatus::warning) {
        MyIconData triangle;
        triangle.codePoint = AppIcons::codePoint(AppIcons::Name::warning);
        triangle.fontFamily = AppFonts::iconFamily;
        // The triangle has no colours of its own, so its ink follows the darkness of the stage's
        // colour: white on dark, nearly opaque black on light.
        const QColor ink = MyColor::isDark(stage.color()) ? QColor(Qt::white) : QColor(0, 0, 0, 222);
        // The size is passed as a share of the badge, here 30 / 40 = 0.75; the emoji below gets 24
        // / 40 = 0.6.
        badge->setIcon(triangle, ink, qreal(kWarningIcon) / SmsRow::kBadge);
        return;
    }
    badge->setIcon(EmojiIconData(stage.icon()), Qt::white, qreal(kEmoji) / SmsRow::kBadge);
}

}  // namespace

// Members are initialised in the order the class declares them, so stage_ must stay declared
// before stageBadge_, which is built from its colour.
SmsRow::SmsRow(const engine::DateTime& sentAt, SIMProvider provider, const engine::DateTime& expirationDate,
               QWidget* parent)
    : QWidget(parent),
      sentAt_(sentAt),
      provider_(provider),
      stage_(ExpirationStatus::status(expirationDate, sentAt)),
      name_(new QLabel(this)),
      date_(new QLabel(this)),
      stageBadge_(new AvatarCircle(stage_.color(), this)) {
    setObjectName(QStringLiteral("smsRow"));
    name_->setObjectName(QStringLiteral("smsProvider"));
    date_->setObjectName(QStringLiteral("smsDate"));
    // The channel's name is shown as it is stored, not translated.
    name_->setTextFormat(Qt::PlainText);
    name_->setText(provider.name());
    date_->setTextFormat(Qt::PlainText);
    stageBadge_->setObjectName(QStringLiteral("smsStage"));
    stageBadge_->setFixedSize(kBadge, kBadge);
    showStage(stageBadge_, stage_);

    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(name_);
    words->addWidget(date_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(16);
    row->addWidget(new ProviderBadge(provider, this));
    row->addLayout(words, 1);
    row->addWidget(stageBadge_);
    translate();
    applyLook();
}

void SmsRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
    if (event->type() == QEvent::PaletteChange) applyLook();
}

void SmsRow::translate() {
    date_->setText(MyDateTime::formatDate(sentAt_));
}

void SmsRow::applyLook() {
    const ThemeData theme = ThemeService::baseTheme();
    const ThemeTextStyle title = theme.textStyle(TextStyleRole::titleMedium);
    name_->setFont(title.font);
    const ThemeTextStyle body = theme.textStyle(TextStyleRole::bodyMedium);
    date_->setFont(body.font);
    date_->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors.hint.name()));
}
