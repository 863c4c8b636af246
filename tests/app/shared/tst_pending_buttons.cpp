/*
 * Tests save and cancel buttons that show a spinner while an asynchronous result is open, and the
 * row that holds one of each. A completer stands for the running work: a test hands it to a button
 * or to the row, settles it by hand, and watches the spinner, the label and the taps. An unsettled
 * result is visible at once, but the end of a wait is noticed only when the event loop turns, so
 * the tests poll or wait after completing. A waiting button still takes taps by itself; it is the
 * row that blocks them.
 */
#include <QPointer>
#include <QtTest>
#include <memory>
#include <stdexcept>

#include "engine/async/completer.h"
#include "engine/async/resettable_completer.h"
#include "shared/action_buttons.h"
#include "shared/progress_ring.h"
#include "tests/support/language_switch.h"

namespace {

// The state of the result when the button receives it: none hands over no result, never hands over
// an open one, and the last two hand over one that is already settled.
enum class PendingKind { none, never, completed, failed };

// A button of either kind in a shown window, counting its taps.
struct ShownButton {
    // The button's action captures this, so a ShownButton must not be moved or copied; the action
    // would go on counting in the old object.
    std::unique_ptr<PendingButton> button;
    int taps = 0;

    explicit ShownButton(bool cancel) {
        if (cancel)
            button = std::make_unique<CancelButton>();
        else
            button = std::make_unique<SaveButton>();
        button->setAction([this] { ++taps; });
        button->resize(200, 40);
        // The spinner's isVisible() is true only if the button is visible as well, so the button
        // has to be on screen before any check.
        button->show();
        QVERIFY(QTest::qWaitForWindowExposed(button.get()));
    }
    // Relies on the ring being a child of the button even when idle, merely hidden.
    bool spinnerShown() const { return button->findChild<ProgressRing*>()->isVisible(); }
};

void tap(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

}  // namespace

// Lets the enum travel through the QVariant behind addColumn and QFETCH. The macro specialises a
// Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(PendingKind)

class PendingButtonsTest : public QObject {
    Q_OBJECT

private slots:
    // The default labels depend on the language, so the tests start from a known one.
    void initTestCase() { languages.use("en"); }

    void buttonsShowTheSpinnerOnlyWhileTheirResultWaits_data() {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<PendingKind>("pending");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<bool>("spinner");
        QTest::addColumn<bool>("tapRuns");
        // Gives twelve cases, six for each button. In all of them the spinner follows the open
        // result alone and the tap follows the disabled flag alone, so a waiting button that is
        // enabled still runs its action.
        for (bool cancel : {false, true}) {
            const char* kind = cancel ? "cancel" : "save";
            QTest::addRow("%s without a result", kind)
                << cancel << PendingKind::none << false << false << true;
            QTest::addRow("%s waiting", kind) << cancel << PendingKind::never << false << true << true;
            QTest::addRow("%s waiting, disabled", kind)
                << cancel << PendingKind::never << true << true << false;
            QTest::addRow("%s completed", kind) << cancel << PendingKind::completed << false << false << true;
            QTest::addRow("%s failed", kind) << cancel << PendingKind::failed << false << false << true;
            QTest::addRow("%s disabled", kind) << cancel << PendingKind::none << true << false << false;
        }
    }
    void buttonsShowTheSpinnerOnlyWhileTheirResultWaits() {
        QFETCH(bool, cancel);
        QFETCH(PendingKind, pending);
        QFETCH(bool, disabled);
        QFETCH(bool, spinner);
        QFETCH(bool, tapRuns);
        ShownButton shown(cancel);
        // Settled before setPending() in the completed and failed cases, so the button never gets
        // to see those results open.
        engine::Completer<int> result;
        if (pending == PendingKind::completed) result.complete(7);
        if (pending == PendingKind::failed)
            result.completeError(std::make_exception_ptr(std::runtime_error("no")));
        if (pending != PendingKind::none) shown.button->setPending(result);
        shown.button->setDisabled(disabled);
        // A settled result is seen at once: no spinner flashes.
        QCOMPARE(shown.spinnerShown(), spinner);
        QCOMPARE(shown.button->waiting(), spinner);
        tap(shown.button.get());
        QCOMPARE(shown.taps, tapRuns ? 1 : 0);
        // Settled at last, it lets its watcher end.
        if (result.complete(0)) QTRY_VERIFY(!shown.button->waiting());
    }

    void defaultLabelsFollowTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("en") << "en"
                            << "Save"
                            << "Cancel";
        QTest::newRow("fr") << "fr"
                            << "Enregistrer"
                            << "Annuler";
        QTest::newRow("ar") << "ar"
                            << "حفظ"
                            << "إلغاء";
    }
    void defaultLabelsFollowTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, save);
        QFETCH(QString, cancel);
        SaveButton saveButton;
        CancelButton cancelButton;
        // A button with a label of its own, which must keep it through each language change.
        SaveButton labelled({}, "Accept");
        languages.use(language);
        // Delivers the posted change events now, to all receivers, so the labels can be read
        // without running the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(saveButton.shownLabel(), save);
        QCOMPARE(cancelButton.shownLabel(), cancel);
        QCOMPARE(labelled.shownLabel(), QString("Accept"));
        // The language is shared by the whole process, so it goes back to English for the tests
        // that follow.
        languages.use("en");
    }

    void theLabelComesBackWhenTheResultCompletes() {
        ShownButton shown(false);
        engine::ResettableCompleter<void> saving;
        shown.button->setPending(saving);
        QVERIFY(shown.spinnerShown());
        saving.complete();
        // Polled, because the button learns of the completion on a later turn of the loop and not
        // inside complete().
        QTRY_VERIFY(!shown.spinnerShown());
        QVERIFY(!shown.button->waiting());
    }

    void aReplacedResultNoLongerEndsTheWait() {
        ShownButton shown(false);
        engine::Completer<void> first;
        engine::Completer<void> second;
        shown.button->setPending(first);
        shown.button->setPending(second);
        first.complete();
        // Gives a watcher of the first result time to resume. Without this wait the spinner would
        // still be there simply because nothing had run yet.
        QTest::qWait(20);
        QVERIFY(shown.spinnerShown());
        second.complete();
        QTRY_VERIFY(!shown.spinnerShown());
    }

    void aResultThatComesAfterTheButtonIsGoneTouchesNothing() {
        engine::Completer<void> result;
        QPointer<SaveButton> button = new SaveButton;
        // The button is deleted with the result still open, so its watcher is left waiting when
        // complete() is called.
        button->setPending(result);
        delete button.data();
        result.complete();
        // The watcher resumes on the next turn of the loop and must find nobody.
        QTest::qWait(20);
        // The pointer is already null after the delete. The real trial is the wait above, in which
        // touching the deleted button could crash the test.
        QVERIFY(button.isNull());
    }

    void actionButtonsIgnoreTapsWhileBusyOrWaiting_data() {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("waiting");
        QTest::newRow("idle") << false << false;
        QTest::newRow("busy") << true << false;
        QTest::newRow("waiting") << false << true;
        QTest::newRow("busy and waiting") << true << true;
    }
    void actionButtonsIgnoreTapsWhileBusyOrWaiting() {
        QFETCH(bool, busy);
        QFETCH(bool, waiting);
        int saves = 0;
        int cancels = 0;
        ActionButtons row(new SaveButton([&] { ++saves; }), new CancelButton([&] { ++cancels; }));
        engine::Completer<void> result;
        // Busy and pending are separate reasons to block, and the cases cover each alone and both
        // together.
        row.setBusy(busy);
        if (waiting) row.setPending(result);
        row.resize(400, 60);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        // Neither button is disabled: the row alone stops the taps.
        QVERIFY(row.saveButton()->isEnabled() && row.cancelButton()->isEnabled());
        tap(row.saveButton());
        tap(row.cancelButton());
        const int expected = busy || waiting ? 0 : 1;
        QCOMPARE(saves, expected);
        QCOMPARE(cancels, expected);

        // Once free again, taps go through.
        row.setBusy(false);
        // Where the row was not waiting, it never received this result, and completing it changes
        // nothing there.
        result.complete();
        QTRY_VERIFY(!row.blocked());
        tap(row.saveButton());
        tap(row.cancelButton());
        // One more than before and not two: taps made while blocked are dropped, not saved up. A
        // blocked row goes from 0 to 1, an idle one from 1 to 2.
        QCOMPARE(saves, expected + 1);
        QCOMPARE(cancels, expected + 1);
    }

    void actionButtonsShareTheWidthAndMirrorUnderArabic_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    void actionButtonsShareTheWidthAndMirrorUnderArabic() {
        QFETCH(Qt::LayoutDirection, direction);
        ActionButtons row(new SaveButton, new CancelButton, QMargins(8, 8, 8, 8));
        row.setLayoutDirection(direction);
        row.resize(418, 60);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        const QRect save = row.saveButton()->geometry();
        const QRect cancel = row.cancelButton()->geometry();
        // The row is 418 wide: less 8 at either side and a gap of 10, 392 remain, and half of that
        // is 196.
        QCOMPARE(save.width(), 196);
        QCOMPARE(cancel.width(), 196);
        // The margins leave 60 - 16 = 44 of the height.
        QVERIFY(save.height() >= 40);
        // First and second are meant from left to right on screen, so under right to left the
        // cancel button is the first.
        const QRect& first = direction == Qt::LeftToRight ? save : cancel;
        const QRect& second = direction == Qt::LeftToRight ? cancel : save;
        QCOMPARE(first.left(), 8);
        // QRect::right() is the last column inside the rectangle, hence the extra 1: the first
        // button ends at 203, the second starts at 214, and 10 columns lie between.
        QCOMPARE(second.left() - first.right() - 1, 10);
    }

private:
    testing::LanguageSwitch languages;
};

QTEST_MAIN(PendingButtonsTest)
#include "tst_pending_buttons.moc"
