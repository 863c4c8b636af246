#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QLocale>

#include "routing/router_state.h"
#include "shared/page_state_bases.h"

class BackButton;
class MyBuildContext;
class QLabel;
class QScrollArea;
class SettingsTile;

// Picks the interface language among the supported ones. A change reloads
// the translations and stores the choice, then sets the language of the
// back end's mails, retitles the window and the tray and runs the splash
// again, and closes the page. Tapping the language in use only closes it.
class ChangeLanguagePageState : public ChangeLanguagePageStateBase {
    Q_OBJECT
public:
    static constexpr int kBarOpenHeight = 150;
    static constexpr int kBarClosedHeight = 56;
    static constexpr int kTileHeight = 72;

    explicit ChangeLanguagePageState(QWidget* parent = nullptr);

    // The tiles, one per supported locale, in their order.
    const QList<SettingsTile*>& tiles() const { return tiles_; }
    // The title bar's height now: open at the top, shrinking as the list scrolls.
    int barHeight() const;

    QCoro::Task<> choose(QLocale next);

    QSize sizeHint() const override;

protected:
    void build() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int openBarHeight() const;
    void collapseBar();
    void leave();

    QWidget* bar_;
    BackButton* back_;
    QLabel* title_;
    QScrollArea* scroll_;
    QWidget* list_;
    QList<SettingsTile*> tiles_;
};

// The page of the language route.
class ChangeLanguagePage : public ChangeLanguagePageState {
    Q_OBJECT
public:
    explicit ChangeLanguagePage(const QString& pageKey, QWidget* parent = nullptr);

    const QString& pageKey() const { return pageKey_; }

    // The route's content: on a desktop-sized window the page in a sheet with
    // rounded top corners and a border in the divider colour; elsewhere the page.
    static QWidget* bottomSheet(const MyBuildContext& context, const RouterState& state);

private:
    QString pageKey_;
};
