#pragma once

#include <QString>
#include <optional>

#include "models/user.h"
#include "routing/router_state.h"
#include "shared/page_state_bases.h"
#include "utils/app_icons.h"

class QFrame;
class OneLineLabel;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QVariantAnimation;
class RoleBadge;
class UserAvatar;

// The read-only profile of one person of the current store, as the roles
// page handed it over: the avatar (opening the picture), the role badge
// (opening the role picker for managers and above), the contact and the
// personal details. The person is shown as they were when the page opened;
// without one the page says "User not found".
class ViewProfileState : public ViewProfileStateBase {
    Q_OBJECT
public:
    ViewProfileState(const RouterState& state, QWidget* parent = nullptr);

    const std::optional<User>& user() const { return user_; }

    OneLineLabel* title() const { return title_; }
    QToolButton* backButton() const { return back_; }
    QLabel* notFound() const { return notFound_; }
    QFrame* card() const { return card_; }
    UserAvatar* avatar() const { return avatar_; }
    QWidget* avatarFrame() const { return avatarFrame_; }
    RoleBadge* badge() const { return badge_; }
    // Each section: its title, then one row per shown value.
    QWidget* contactSection() const { return contactSection_; }
    QWidget* personalSection() const { return personalSection_; }
    // The row of the label key in a section; null when it is not shown.
    QWidget* infoTile(const QString& labelKey) const;
    // The value a shown row reads.
    QString infoValue(const QString& labelKey) const;

    // Opens the picture of the person in the image viewer; nothing without one.
    void openAvatar();

protected:
    void initState() override;
    void build() override;

private:
    QWidget* makeAppBar();
    QWidget* _buildSectionHeader(const QString& titleKey);
    QWidget* _buildInfoTile(const QString& labelKey, const QString& value, AppIcons::Name icon,
                            std::optional<QColor> valueColor = std::nullopt,
                            std::optional<Qt::LayoutDirection> valueDirection = std::nullopt);
    void fillSections();
    void translate();
    void applyLook();

    std::optional<User> user_;
    QWidget* appBar_ = nullptr;
    QToolButton* back_ = nullptr;
    OneLineLabel* title_ = nullptr;
    QLabel* notFound_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QFrame* card_ = nullptr;
    QWidget* avatarFrame_ = nullptr;
    UserAvatar* avatar_ = nullptr;
    RoleBadge* badge_ = nullptr;
    QWidget* contactSection_ = nullptr;
    QWidget* personalSection_ = nullptr;
    QVariantAnimation* avatarScale_ = nullptr;
    // Texts that follow the language, by their keys.
    QList<QPair<QLabel*, QString>> translated_;
    QString lookKey_;
};

// The page of the employee profile route.
class ViewProfile : public ViewProfileState, public RoutedContent {
    Q_OBJECT
public:
    ViewProfile(const RouterState& state, const QString& pageKey, QWidget* parent = nullptr);

    const QString& pageKey() const { return pageKey_; }
    // The page keeps the person it opened with.
    void didUpdateRouterState(const RouterState&) override {}

private:
    QString pageKey_;
};
