#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

#include "services/update/version_status.h"
#include "shared/page_state_bases.h"
#include "utils/app_icons.h"

class AuthAppBar;
class AuthCard;
class CheckUpdateButton;
class QFrame;
class QLabel;
class QPushButton;
class SettingsTile;

// The program's name and installed version, a check for a newer release
// when the page opens and whenever asked, with the download link when one
// is published, and the ways to reach the people behind the product. The
// check here never holds the program and never shows the update dialog.
class AboutUsPageState : public AboutUsPageStateBase {
    Q_OBJECT
public:
    static constexpr int kCardMaxWidth = 600;
    static constexpr std::chrono::milliseconds kEntranceStart{200};
    static constexpr std::chrono::milliseconds kEntranceStep{50};

    explicit AboutUsPageState(QWidget* parent = nullptr);

    const VersionStatus& shownStatus() const { return status_; }
    bool checking() const { return checking_; }

    void _initPackageInfo();
    QCoro::Task<> _checkUpdate();

    // The check button where the screen class puts it: in the card on the
    // desktop, in the title bar elsewhere.
    CheckUpdateButton* checkButton() const;
    CheckUpdateButton* barCheckButton() const { return barCheck_; }
    CheckUpdateButton* cardCheckButton() const { return cardCheck_; }
    QLabel* versionLabel() const { return version_; }
    QFrame* updateBox() const { return updateBox_; }
    QLabel* updateVersions() const { return updateVersions_; }
    QPushButton* updateButton() const { return updateNow_; }
    QLabel* upToDateNote() const { return upToDate_; }
    QLabel* footer() const { return footer_; }
    SettingsTile* tile(const QString& objectName) const;

protected:
    void build() override;

private:
    SettingsTile* _buildContactTile(AppIcons::Name icon, const char* objectName, std::function<void()> onTap);
    QFrame* makeUpdateBox();

    VersionStatus status_;
    bool checking_ = false;
    // The last check failed: the installed version is shown, but not as up to date.
    bool checkFailed_ = false;

    AuthAppBar* appBar_;
    AuthCard* card_;
    CheckUpdateButton* barCheck_;
    CheckUpdateButton* cardCheck_;
    QLabel* logo_;
    QLabel* name_;
    QLabel* version_;
    QFrame* updateBox_;
    QLabel* updateTitle_ = nullptr;
    QLabel* updateVersions_ = nullptr;
    QPushButton* updateNow_ = nullptr;
    QLabel* upToDate_;
    QLabel* description_;
    SettingsTile* rate_;
    QLabel* contactHeader_;
    SettingsTile* website_;
    SettingsTile* email_;
    SettingsTile* phone_;
    SettingsTile* whatsapp_;
    SettingsTile* share_;
    QLabel* footer_;
};

// The page of the about route.
class AboutUsPage : public AboutUsPageState {
    Q_OBJECT
public:
    explicit AboutUsPage(const QString& pageKey, QWidget* parent = nullptr);

    const QString& pageKey() const { return pageKey_; }

private:
    QString pageKey_;
};
