/*
 * Feeds a user's data into the general avatar. The constructor sets the icon, colour, tap action
 * and size, then goes through setUser, which is where the link and the hero tag are derived from
 * the user.
 */
#include "shared/avatars/user_avatar.h"

#include "engine/async/detach.h"
#include "routing/page_name.h"
#include "utils/app_fonts.h"
#include "widgets/theme_service.h"

namespace {
constexpr qreal kUserAvatarAddPhotoScale = 0.5;

MyIconData profilePageIcon() {
    MyIconData icon;
    // Takes the first UTF-16 unit as the code point, so the icon string must not be empty and its
    // glyph must fit in one unit.
    icon.codePoint = PageName(PageName::profile).icon().at(0).unicode();
    icon.fontFamily = AppFonts::iconFamily;
    return icon;
}
}  // namespace

UserAvatar::UserAvatar(std::optional<User> user, std::optional<int> size, std::function<void()> onTap,
                       QWidget* parent)
    : MyAvatar(parent) {
    setPlaceholderIcon(profilePageIcon());
    setAddPhotoScale(kUserAvatarAddPhotoScale);
    setBackgroundColor(ThemeService::baseTheme().colors.primaryLight);
    setTapAction(std::move(onTap));
    if (size) setFixedSize(*size, *size);
    setUser(std::move(user));
}

// Without a user both the link and the tag are emptied, so neither the photo nor the id of the
// former user stays behind.
void UserAvatar::setUser(std::optional<User> user) {
    user_ = std::move(user);
    setLink(user_ ? user_->avatar : std::nullopt);
    setHeroTag(user_ ? user_->uid : QString());
}

void UserAvatar::go2Profile() {
    engine::detach(PageName(PageName::profile).pushNamed());
}
