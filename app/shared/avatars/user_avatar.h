#pragma once

#include <functional>
#include <optional>

#include "models/user.h"
#include "shared/avatars/my_avatar.h"

// A user's avatar: the user's photo, the profile page's icon without one, on
// the theme's light primary colour; it flies under the user's id.
class UserAvatar : public MyAvatar {
    Q_OBJECT
public:
    // With a size the avatar is boxed to it, else it takes the space it is given.
    explicit UserAvatar(std::optional<User> user, std::optional<int> size = std::nullopt,
                        std::function<void()> onTap = {}, QWidget* parent = nullptr);

    void setUser(std::optional<User> user);
    const std::optional<User>& user() const { return user_; }

    // Opens the profile page over the current one.
    static void go2Profile();

private:
    std::optional<User> user_;
};
