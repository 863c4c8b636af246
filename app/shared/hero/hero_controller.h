#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <vector>

#include "routing/navigator_observer.h"

class HeroFlight;
class QWidget;

// Flies the tagged widgets a page shares with the page beneath it as one
// opens over the other or closes back to it (see Hero::setTag).
class HeroController : public QObject, public NavigatorObserver {
    Q_OBJECT
public:
    HeroController();

    // The one the app's router tells of its pages.
    static HeroController& instance();

    void didPush(PageRoute* route, PageRoute* previous) override;
    void didPop(PageRoute* route, PageRoute* previous) override;
    void didRemove(PageRoute* route, PageRoute* previous) override;

signals:
    // A flight has set off from where its widget stands.
    void launched(HeroFlight* flight);

protected:
    // Remembers the tagged widget the user last pressed: of several that bear
    // a tag, that is the one that flies.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void flyLater(PageRoute* route, PageRoute* other, bool opening);
    void fly(PageRoute* route, PageRoute* other, bool opening);
    void landAll();

    QPointer<QWidget> lastPressed_;
    // Per opened page, the widgets its tags flew in from: closing, they fly back there.
    QHash<const PageRoute*, QHash<QString, QPointer<QWidget>>> cameFrom_;
    std::vector<QPointer<HeroFlight>> flights_;
};
