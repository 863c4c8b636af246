#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>

#include <chrono>
#include <functional>
#include "engine/async/subscription.h"

#include "shared/page_state_bases.h"
#include "utils/app_icons.h"

class AuthAppBar;
class AuthCard;
class PrintingService;
class QLabel;
class SettingsTile;
class ShimmerOverlay;
class ToggleSwitch;
class UserAvatar;

// The user's account, the preferences (language, printing, dark mode, start
// at log-on) and the support pages, each a tile that opens its page or flips
// its setting. The page stores nothing itself: every switch goes through the
// service that owns the setting.
class SettingsPageState : public SettingsPageStateBase {
    Q_OBJECT
public:
    static constexpr int kCardMaxWidth = 600;
    static constexpr int kAvatarSize = 50;
    static constexpr std::chrono::milliseconds kEntranceStart{400};
    static constexpr std::chrono::milliseconds kEntranceStep{50};

    // Whether the platform can list printers: asked once per page.
    enum class Capability { unknown, asking, yes, no };

    explicit SettingsPageState(QWidget* parent = nullptr);
    SettingsPageState(PrintingService& printing, QWidget* parent = nullptr);
    ~SettingsPageState() override;

    Capability capabilities() const { return capability_; }

    SettingsTile* accountTile() const { return account_; }
    SettingsTile* languageTile() const { return language_; }
    SettingsTile* printingTile() const { return printing_; }
    SettingsTile* darkModeTile() const { return dark_; }
    SettingsTile* autoStartTile() const { return autoStart_; }
    SettingsTile* helpTile() const { return help_; }
    SettingsTile* aboutTile() const { return about_; }
    ToggleSwitch* darkModeSwitch() const { return darkSwitch_; }
    ToggleSwitch* autoStartSwitch() const { return autoStartSwitch_; }
    UserAvatar* avatar() const { return avatar_; }
    // The printing entry as the list holds it (hidden when the platform cannot print).
    QWidget* printingEntry() const { return printingSlot_; }
    bool printingShimmers() const { return !shimmer_.isNull(); }

protected:
    void initState() override;
    void dispose() override;
    void build() override;

private:
    SettingsTile* _buildSettingsTile(AppIcons::Name icon, const char* objectName,
                                     std::function<void()> onTap);
    QLabel* sectionHeader();
    void askCapabilities();
    void buildPrinting();

    PrintingService& printingService_;
    Capability capability_ = Capability::unknown;
    bool autoStartOn_ = false;
    engine::Subscription autoStartSubscription_;

    AuthAppBar* appBar_;
    AuthCard* card_;
    QLabel* accountHeader_;
    QLabel* preferencesHeader_;
    QLabel* supportHeader_;
    SettingsTile* account_;
    UserAvatar* avatar_;
    SettingsTile* language_;
    SettingsTile* printing_;
    QWidget* printingSlot_;
    QPointer<ShimmerOverlay> shimmer_;
    SettingsTile* dark_;
    ToggleSwitch* darkSwitch_;
    SettingsTile* autoStart_;
    ToggleSwitch* autoStartSwitch_;
    SettingsTile* help_;
    SettingsTile* about_;
};

// The page of the settings route.
class SettingsPage : public SettingsPageState {
    Q_OBJECT
public:
    explicit SettingsPage(const QString& pageKey, QWidget* parent = nullptr);

    const QString& pageKey() const { return pageKey_; }

private:
    QString pageKey_;
};
