#include <QtTest>

#include "../routing/page_stack.h"
#include "routing/page_forms/raw_dialog_page.h"
#include "routing/screen_view_observer.h"

namespace {

// A page whose route has the name, or none for a page shown without a route of its own.
RoutePagePtr namedPage(const QString& name, const QString& key) {
    RouterState state;
    state.name = name;
    state.fullPath = name.isEmpty() ? QString() : QLatin1Char('/') + name;
    state.pageKey = key;
    if (name.isEmpty()) return std::make_shared<RawDialogPage>(state, hintedContent({200, 100}));
    return std::make_shared<DefaultPage>(state, hintedContent({}), DefaultPage::Transition());
}

}  // namespace

// The screen views a page stack reports, told to a recording reporter.
class ScreenViewObserverTest : public QObject {
    Q_OBJECT

private slots:
    void pushesAndReturnsReportTheScreenShown() {
        QStringList reported;
        ScreenViewObserver observer([&reported](const QString& name) { reported << name; });
        PageStack stack;
        stack.navigator->setObservers({&observer});

        stack.push(namedPage("Home", "a"));
        stack.push(namedPage("Orders", "b"));
        QCOMPARE(reported, (QStringList{"Home", "Orders"}));

        // Back from the requests: the page returned to is the screen now.
        stack.navigator->maybePop();
        QCOMPARE(reported, (QStringList{"Home", "Orders", "Home"}));

        // A dialog without a route name is no screen, coming or going.
        stack.push(namedPage({}, "c"));
        stack.navigator->maybePop();
        QCOMPARE(reported, (QStringList{"Home", "Orders", "Home"}));

        // Nor is a return to one.
        stack.push(namedPage({}, "d"));
        stack.push(namedPage("Help", "e"));
        stack.navigator->maybePop();
        QCOMPARE(reported, (QStringList{"Home", "Orders", "Home", "Help"}));
    }
};

QTEST_MAIN(ScreenViewObserverTest)
#include "tst_screen_view_observer.moc"
