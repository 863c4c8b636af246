#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "models/user.h"

class DrawerButton;
class LogoFadeButton;
class OneLineLabel;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class UserAvatar;

// The home page's top bar. Wide: the app's name with the greeting under it
// at the start; at the end the refresh button (the moving logo while the
// figures load), the search field and the user's avatar. Narrow: the drawer's
// menu button, the app's name and the avatar. The avatar opens the profile.
class HomeAppBar : public QWidget {
public:
    static constexpr int kWideHeight = 76;
    static constexpr int kNarrowHeight = 56;
    static constexpr int kRefreshFadeMs = 500;

    HomeAppBar(QWidget* page, std::function<void()> onRefresh, QWidget* parent = nullptr);

    void setWide(bool wide);
    void setUser(const std::optional<User>& user);
    void setLoading(bool loading);
    void retranslate();

    bool wide() const { return wide_.value_or(false); }
    DrawerButton* menuButton() const { return menu_; }
    LogoFadeButton* refreshButton() const { return refresh_; }
    QLineEdit* searchField() const { return search_; }
    UserAvatar* avatar() const { return avatar_; }
    OneLineLabel* title() const { return title_; }
    // The greeting line's name, shown as typed.
    OneLineLabel* greetingName() const { return greetingName_; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<bool> wide_;
    DrawerButton* menu_;
    OneLineLabel* title_;
    QWidget* greeting_;
    QLabel* greetingLead_;
    OneLineLabel* greetingName_;
    LogoFadeButton* refresh_;
    QLineEdit* search_;
    UserAvatar* avatar_;
    QHBoxLayout* row_;
};
