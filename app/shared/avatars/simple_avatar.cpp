/*
 * The constructor settles the parts once from its arguments. A non-empty link gives a network
 * image that calls back into buildContent, otherwise the content is a circle with an icon. A ring
 * is added for loading or for a stream, the label and the upload follower for a stream alone, and
 * the tap area comes last so that it lies on top. Loaded pictures are kept in picture_ for the tap
 * action, and upload changes arrive in showProgress.
 */
#include "shared/avatars/simple_avatar.h"

#include <QEvent>
#include <QLabel>
#include <cmath>

#include "shared/avatars/avatar_circle.h"
#include "shared/avatars/circle_tap_area.h"
#include "shared/avatars/upload_progress.h"
#include "shared/emoji_icon_data.h"
#include "shared/hero/hero.h"
#include "shared/picture_box.h"
#include "shared/progress_ring.h"
#include "utils/app_fonts.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {
// The icon is as large as the radius: half the circle.
constexpr qreal kSimpleAvatarIconPart = 0.5;
// Emoji sit a little left of the centre, where they look centred.
constexpr qreal kSimpleAvatarEmojiAlignment = -1.0 / 3.0;
// Material red 500.
const QColor kSimpleAvatarWarningRed{0xF44336};

// A colour counts as light from a luminance of about 0.34, where (0.34 + 0.05) squared passes
// 0.15. White gives 1.05 squared, about 1.10, and is light; black gives 0.0025 and is dark.
bool simpleAvatarIsLight(const QColor& color) {
    // The luminance test of Material's brightness estimate.
    const auto channel = [](qreal value) {
        // Undoes the sRGB gamma coding, because the luminance weights below hold for linear light
        // only.
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const qreal luminance =
        0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
    return (luminance + 0.05) * (luminance + 0.05) > 0.15;
}

MyIconData simpleAvatarWarningIcon() {
    MyIconData icon;
    icon.codePoint = AppIcons::codePoint(AppIcons::Name::warning);
    icon.fontFamily = AppFonts::iconFamily;
    return icon;
}
}  // namespace

SimpleAvatar::SimpleAvatar(bool loading, std::optional<QString> link, qreal radius, Options options,
                           QWidget* parent)
    : QWidget(parent),
      loading_(loading),
      link_(std::move(link)),
      radius_(radius),
      options_(std::move(options)) {
    // Filled in before anything else reads it, so the rest of the class can dereference iconData
    // without testing it.
    if (!options_.iconData) options_.iconData = EmojiIconData(QStringLiteral("🤝"));
    // The diameter is rounded to whole pixels: a radius of 20.3 gives 40.6 and so a side of 41.
    const int side = qRound(2 * radius_);
    setFixedSize(side, side);

    if (link_ && !link_->isEmpty()) {
        auto* image = new CechedNetImage(
            std::nullopt,
            [this](const MyBuildContext&, const CechedNetImageParts& parts) { return buildContent(parts); },
            this);
        image->setProgressIndicatorBuilder([this](CechedNetImage&) { return plainCircle(); });
        image->setErrorWidget([this] {
            auto* circle = new AvatarCircle(backgroundColor());
            circle->setIcon(simpleAvatarWarningIcon(), kSimpleAvatarWarningRed, kSimpleAvatarIconPart);
            return circle;
        });
        // The link comes after the builders, so that whatever is built for it already uses them.
        image->setLink(link_);
        content_ = image;
    } else {
        auto* circle = new AvatarCircle(backgroundColor(), this);
        const bool emoji = options_.iconData->isEmoji();
        circle->setIcon(options_.iconData, foregroundColor(), kSimpleAvatarIconPart,
                        emoji ? kSimpleAvatarEmojiAlignment : 0);
        content_ = circle;
    }
    content_->setAttribute(Qt::WA_TransparentForMouseEvents);
    content_->setGeometry(rect());
    if (options_.tag) Hero::setTag(content_, *options_.tag);

    if (options_.stream || loading_) {
        ring_ = new ProgressRing(side, this);
        ring_->setGeometry(rect());
        ring_->setAttribute(Qt::WA_TransparentForMouseEvents);
        QPalette palette = ring_->palette();
        palette.setColor(QPalette::Highlight, ThemeService::baseTheme().colors.primary);
        ring_->setPalette(palette);
    }
    if (options_.stream) {
        percent_ = new QLabel(this);
        percent_->setGeometry(rect());
        percent_->setAlignment(Qt::AlignCenter);
        percent_->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont font = percent_->font();
        font.setBold(true);
        font.setPixelSize(std::max(9, side / 6));
        percent_->setFont(font);
        QPalette palette = percent_->palette();
        palette.setColor(QPalette::WindowText, ThemeService::baseTheme().colors.primary);
        percent_->setPalette(palette);
        upload_ = new UploadProgress(this);
        // Connected before follow, which emits changed before it returns. The ring and the label
        // exist by now, so showProgress can fill them at once.
        connect(upload_, &UploadProgress::changed, this, &SimpleAvatar::showProgress);
        upload_->follow(options_.stream);
    }
    // A ring that is there only for loading has no follower to trigger its first update, so it is
    // set here.
    showProgress();

    button_ = new CircleTapArea(this);
    button_->setGeometry(rect());
    // picture_ is read at the moment of the press, so a picture that arrives later is handed on
    // without setting the action again.
    if (options_.onPressed) button_->setAction([this] { options_.onPressed(picture_); });
}

QString SimpleAvatar::progressText() const {
    return percent_ ? percent_->text() : QString();
}

// A given colour wins. Otherwise the circle is chosen against the icon, which is then drawn in
// onPrimary: a white onPrimary is light and gets the dark primary.
QColor SimpleAvatar::backgroundColor() const {
    if (options_.backgroundColor) return *options_.backgroundColor;
    const ThemeColors colors = ThemeService::baseTheme().colors;
    return simpleAvatarIsLight(colors.onPrimary) ? colors.primaryDark : colors.primaryLight;
}

// The counterpart of backgroundColor, keeping icon and circle apart: on a given black background,
// which is dark, the icon takes the light primary.
QColor SimpleAvatar::foregroundColor() const {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    if (!options_.backgroundColor) return colors.onPrimary;
    return simpleAvatarIsLight(*options_.backgroundColor) ? colors.primaryDark : colors.primaryLight;
}

// picture_ is stored before the signal, so a listener that calls picture() already gets the new
// one. Without a provider the picture loaded before is kept and nothing is emitted.
QWidget* SimpleAvatar::buildContent(const CechedNetImageParts& parts) {
    if (parts.provider.isNull()) return parts.element();
    picture_ = QPixmap::fromImage(parts.provider);
    emit pictureChanged();
    return new PictureBox(parts.provider, PictureBox::Shape::circle);
}

QWidget* SimpleAvatar::plainCircle() const {
    return new AvatarCircle(backgroundColor());
}

// A value of 0 still counts as a value: the ring stands at 0 and the label shows its percentage.
// Only a missing value becomes -1 for the ring and an empty text for the label.
void SimpleAvatar::showProgress() {
    if (!ring_) return;
    // Turning while no value came, or while the owner loads without an upload.
    const std::optional<double> last = upload_ ? upload_->last() : std::nullopt;
    ring_->setFraction(last.value_or(-1));
    if (percent_) percent_->setText(last ? UploadProgress::percentText(*last) : QString());
}

void SimpleAvatar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The cast gives null for a network image, which is left as it is here.
    if (event->type() != QEvent::PaletteChange) return;
    // A new theme brightness: the faces that take the theme's colours follow.
    if (auto* circle = qobject_cast<AvatarCircle*>(content_)) {
        // The colours are worked out afresh, as the circle holds copies of the old theme's.
        // setIcon replaces icon, colour, size and place together, so the unchanged icon has to be
        // passed back in with the rest.
        circle->setBackground(backgroundColor());
        circle->setIcon(circle->icon(), foregroundColor(), kSimpleAvatarIconPart,
                        options_.iconData->isEmoji() ? kSimpleAvatarEmojiAlignment : 0);
    }
}
