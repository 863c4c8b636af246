#pragma once

#include <QPointer>
#include <optional>

#include "services/update/version_status.h"
#include "shared/page_state_bases.h"

class AuthCard;
class PulsingCircles;
class QLabel;
class QPushButton;
class QToolButton;
class SheenButton;

// Where a release behind the required one is held for the rest of the run:
// it says an essential update is needed, shows the published and the
// installed version and opens the download page. The language, the theme,
// support and quitting stay at hand. The page looks the versions up once.
class MustUpdatePageState : public MustUpdatePageStateBase {
    Q_OBJECT
public:
    static constexpr int kCardMaxWidth = 500;
    static constexpr std::chrono::milliseconds kContentFade{600};

    explicit MustUpdatePageState(QWidget* parent = nullptr);

    // The lookup's answer; none while it runs.
    const std::optional<VersionStatus>& status() const { return status_; }
    // The theme the page shows now.
    bool showsDark() const { return isDark; }
    // The lookup failed: the page shows the installed version only.
    bool lookupFailed() const { return lookupFailed_; }

    QToolButton* languageButton() const { return language_; }
    QToolButton* themeButton() const { return theme_; }
    QToolButton* exitButton() const { return exit_; }
    QWidget* placeholder() const { return placeholder_; }
    QWidget* content() const { return content_; }
    QLabel* availableBadge() const { return available_; }
    QLabel* currentVersionLabel() const { return current_; }
    SheenButton* updateButton() const { return update_; }
    QPushButton* releaseNotesButton() const { return releaseNotes_; }
    QPushButton* contactSupportButton() const { return contactSupport_; }

protected:
    void build() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeTopRow();
    QWidget* makePlaceholder();
    QWidget* makeContent();
    void lookUp();
    void paintIcons();

    std::optional<VersionStatus> status_;
    bool lookupFailed_ = false;
    bool shownContent_ = false;

    PulsingCircles* circles_;
    AuthCard* card_;
    QToolButton* language_ = nullptr;
    QToolButton* theme_ = nullptr;
    QToolButton* exit_ = nullptr;
    QWidget* placeholder_ = nullptr;
    QWidget* content_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* critical_ = nullptr;
    QLabel* available_ = nullptr;
    QLabel* description_ = nullptr;
    SheenButton* update_ = nullptr;
    QPushButton* releaseNotes_ = nullptr;
    QLabel* infoIcon_ = nullptr;
    QLabel* current_ = nullptr;
    QPushButton* contactSupport_ = nullptr;
    QLabel* secureIcon_ = nullptr;
    QLabel* secure_ = nullptr;
};

// The page of the forced-update route.
class MustUpdatePage : public MustUpdatePageState {
    Q_OBJECT
public:
    explicit MustUpdatePage(const QString& pageKey, QWidget* parent = nullptr);

    const QString& pageKey() const { return pageKey_; }

private:
    QString pageKey_;
};
