#pragma once

#include <qcoro/qcorotask.h>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

#include "shared/page_state_bases.h"
#include "utils/app_icons.h"

class AuthAppBar;
class AuthCard;
class QLabel;
class SettingsTile;
class ToggleSwitch;

// Points users to the web site's guides and legal pages in their language,
// shows or hides the floating feedback button, and lists the ways to reach
// support. Its launchers of the legal pages also serve the account cards.
class HelpPageState : public HelpPageStateBase {
    Q_OBJECT
public:
    static constexpr int kCardMaxWidth = 600;
    static constexpr std::chrono::milliseconds kEntranceStart{200};
    static constexpr std::chrono::milliseconds kEntranceStep{50};

    explicit HelpPageState(QWidget* parent = nullptr);

    // The product web site's page at "/" + interface language + "/" + page.
    static QUrl webSitePage(const QString& page);
    // Open the page in the system's browser; true when it was opened.
    static QCoro::Task<bool> launchDocs();
    static QCoro::Task<bool> launchTermsOfService();
    static QCoro::Task<bool> launchPrivacyPolicy();

    // Shows the floating feedback button (hides it for false); without a
    // value, flips what it is now.
    void showFeedbackButton(std::optional<bool> show = std::nullopt);

    SettingsTile* tile(const QString& objectName) const;
    ToggleSwitch* feedbackSwitch() const { return feedbackSwitch_; }

protected:
    void build() override;

private:
    SettingsTile* _buildContactTile(AppIcons::Name icon, const char* objectName, std::function<void()> onTap);
    QLabel* heading(const char* objectName);

    AuthAppBar* appBar_;
    AuthCard* card_;
    QLabel* helpIcon_;
    QLabel* howCanWeHelp_;
    QLabel* resources_;
    QLabel* legal_;
    QLabel* contact_;
    SettingsTile* docs_;
    SettingsTile* feedback_;
    ToggleSwitch* feedbackSwitch_;
    SettingsTile* terms_;
    SettingsTile* privacy_;
    SettingsTile* whatsapp_;
    SettingsTile* email_;
    SettingsTile* phone_;
    SettingsTile* website_;
};

// The page of the help route.
class HelpPage : public HelpPageState {
    Q_OBJECT
public:
    explicit HelpPage(const QString& pageKey, QWidget* parent = nullptr);

    const QString& pageKey() const { return pageKey_; }

private:
    QString pageKey_;
};
