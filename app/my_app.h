#pragma once

#include <QPointer>
#include <QString>

#include "shared/page_state_bases.h"

class AppOverlay;
class FeedbackOverlay;
class GoRouter;

// The root of what the user sees: the router's pages, the overlay with the
// splash and the title bar above them, the toasts above those, and the
// feedback layer, hidden until a report is made, above everything. It
// follows the interface language, the theme, the signed-in user and the
// chosen store.
class MyAppState : public MyAppStateBase {
    Q_OBJECT
public:
    explicit MyAppState(QString initialRoute, QWidget* parent = nullptr);

    GoRouter& router() const { return *router_; }
    AppOverlay* overlay() const { return overlay_; }
    FeedbackOverlay* feedback() const { return feedback_; }

protected:
    void initState() override;
    void firstFrame() override;
    void onLocaleChnage(const QLocale& value) override;

private:
    // The window must not stay small when the first page is not the sign-in
    // page, whose first frame grows it: then the app starts the splash itself.
    void growWindowUnlessSignIn();
    // Tells the page log when the first page has painted (start-up timing).
    void reportFirstPaint();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QString initialRoute_;
    GoRouter* router_;
    AppOverlay* overlay_;
    FeedbackOverlay* feedback_;
    QPointer<QWidget> firstPage_;
};

class MyApp {
public:
    // The live root, once the app runs.
    static MyAppState* appKey();
    // Builds the root into the view (the engine's root view), at the route.
    static MyAppState* run(QWidget* view, const QString& initialRoute);
};
