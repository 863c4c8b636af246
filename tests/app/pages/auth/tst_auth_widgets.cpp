/*
 * Puts the card, the entrance and the password field into plain local windows, with no router or
 * back end, and checks where they stand, whether they show and how the field echoes. The tests
 * make their own widgets and share only the language held in `language`, so they can run in any
 * order. Waits are used where layout, animation or the window system has to catch up; a plain
 * comparison means the effect must be there as soon as the call returns.
 */
#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include "pages/auth/widgets/auth_card.h"
#include "pages/auth/widgets/password_field.h"
#include "pages/auth/widgets/staggered_entrance.h"
#include "tests/support/language_switch.h"

using namespace std::chrono_literals;

// The pieces the account cards are made of.
class AuthWidgetsTest : public QObject {
    Q_OBJECT

    // The eye's tooltips are translated.
    std::unique_ptr<testing::LanguageSwitch> language;

private slots:
    void initTestCase() {
        language = std::make_unique<testing::LanguageSwitch>();
        language->use("en");
    }
    void cleanupTestCase() { language.reset(); }

    void theCardKeepsItsWidthAndScrollsWhenShort() {
        QWidget window;
        auto* card = new AuthCard(450, &window);
        // Twelve lines of 40 pixels need at least 480: less than the first window's 900, more than
        // the second one's 300.
        for (int i = 0; i < 12; ++i) {
            auto* line = new QLabel(QStringLiteral("line %1").arg(i));
            line->setFixedHeight(40);
            card->column()->addWidget(line);
        }
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(card);

        window.resize(1200, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(card->card()->width(), 450);
        // Centred across, with no scroll bar while it fits.
        const QRect placed(card->card()->mapTo(&window, QPoint()), card->card()->size());
        // Whole-pixel rounding needs the tolerance: a 450 wide card in 1200 spans 375 to 824,
        // whose centre comes out as 599, against 600 for the window.
        QVERIFY(qAbs(placed.center().x() - window.width() / 2) <= 1);
        QCOMPARE(card->verticalScrollBar()->maximum(), 0);

        // Shorter than the card: the card keeps its height and the page scrolls.
        const int cardHeight = card->card()->height();
        window.resize(360, 300);
        QTRY_VERIFY(card->verticalScrollBar()->maximum() > 0);
        QCOMPARE(card->card()->height(), cardHeight);
        // The 450 is an upper limit, not a fixed width: with 16 pixels kept free on each side, at
        // most 328 of the 360 are left.
        QVERIFY(card->card()->width() <= 360 - 2 * 16);
    }

    void anEntranceSlidesUpFromATenthAndSettles() {
        QWidget window;
        auto* element = new QFrame;
        element->setFixedHeight(50);
        auto* entrance = new StaggeredEntrance(element, 50ms, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(entrance);
        window.resize(300, 100);

        // The positions are set by hand before the window is shown. A tenth of the 50 pixel height
        // puts the start 5 down; half way leaves 2.5, expected as 3.
        QCOMPARE(entrance->progress(), 0.0);
        entrance->setProgress(0.0);
        QCOMPARE(element->y(), 5);
        entrance->setProgress(0.5);
        QCOMPARE(element->y(), 3);

        window.show();
        QTRY_VERIFY(entrance->settled());
        QCOMPARE(element->y(), 0);
        // Once settled it draws without an effect of its own.
        QVERIFY(!entrance->graphicsEffect());
    }

    // Made before its page (as StaggeredEntrance::addTo makes it), an entrance
    // never opens as a window of its own: that took the activation from the
    // real window.
    void anEntranceMadeWithoutAParentOpensNoWindow() {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* layout = new QVBoxLayout(&window);
        // The layout already belongs to a visible, active window, so an entrance opening on its
        // own would show up in the checks below. Qt shows such a late child through a queued call,
        // hence the wait for it.
        StaggeredEntrance::addTo(layout, new QLabel(QStringLiteral("entry")), 0ms);
        auto* entrance = window.findChild<StaggeredEntrance*>();
        QVERIFY(entrance);
        QTRY_VERIFY(entrance->isVisible());
        QCOMPARE(entrance->window(), &window);
        // Lets pending activation events arrive first, so that a lost activation would be seen by
        // the next check.
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activeWindow(), &window);
        const auto windows = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(windows.begin(), windows.end(),
                             [](QWidget* w) { return qobject_cast<StaggeredEntrance*>(w); }));
    }

    void hidingTheElementHidesItsEntrance() {
        QWidget window;
        auto* element = new QLabel(QStringLiteral("later"));
        element->hide();
        auto* entrance = new StaggeredEntrance(element, 0ms);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(entrance);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // `isHidden` asks about the widget's own state, not that of its parents, so it holds even
        // though the window is showing.
        QVERIFY(entrance->isHidden());
        QCOMPARE(entrance->progress(), 0.0);

        // Shown later, it enters then.
        element->show();
        // No wait here: the entrance must follow the element's visibility within the call itself,
        // while the animation may take its time.
        QVERIFY(!entrance->isHidden());
        QTRY_VERIFY(entrance->settled());
        element->hide();
        QVERIFY(entrance->isHidden());
    }

    void theEyeShowsAndHidesThePassword() {
        PasswordField field;
        field.setText(QStringLiteral("Secret12"));
        QCOMPARE(field.echoMode(), QLineEdit::Password);
        QVERIFY(field.inputMethodHints().testFlag(Qt::ImhSensitiveData));
        QSignalSpy flips(&field, &PasswordField::passwordShownChanged);

        field.eyeAction()->trigger();
        QCOMPARE(field.echoMode(), QLineEdit::Normal);
        QCOMPARE(flips.count(), 1);
        QCOMPARE(flips.last().at(0).toBool(), true);
        field.eyeAction()->trigger();
        QCOMPARE(field.echoMode(), QLineEdit::Password);
        QCOMPARE(flips.last().at(0).toBool(), false);

        // A field without its eye never shows its text.
        field.setPasswordShown(true);
        // The password is switched to shown just before, so masking here must come from taking the
        // eye away, not from the state left by the second trigger.
        field.setEyeVisible(false);
        QCOMPARE(field.echoMode(), QLineEdit::Password);
        QVERIFY(!field.eyeAction()->isVisible());
        QCOMPARE(field.text(), QStringLiteral("Secret12"));
    }
};

QTEST_MAIN(AuthWidgetsTest)
#include "tst_auth_widgets.moc"
