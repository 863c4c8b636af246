/*
 * Drives a product picker and a duration picker with simulated mouse and key events and checks
 * what they show and what they hand back. One signed-in back end is filled once and shared by the
 * tests, while each test builds its own window, which is destroyed again after every data row.
 * Product tests go through makePicker, then focusField, then search or showsRows, and read the
 * picker's answers from a list filled by its callback. Duration tests open a dialog over a plain
 * window, act on it, close it and only then await the coroutine's result. Since the back end is
 * shared, tests that change its data or its signed-in member put it back before the next one runs.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "extensions/calendar_duration.h"
#include "extensions/my_string.h"
#include "pages/home/picker_list_message.h"
#include "pages/home/storage/product_picker_field.h"
#include "pages/home/storage/product_picker_overlay.h"
#include "pages/home/storage/search_product_widget.h"
#include "pages/settings/settling_bar.h"
#include "shared/duration_picker.h"
#include "shared/max_lines_label.h"
#include "shared/product_list_tile.h"
#include "tests/app/routing/routing_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/click_on_top.h"
#include "tests/support/interface_language.h"
#include "widgets/theme_service.h"

using namespace std::chrono_literals;
using namespace testing;

using Duration = std::chrono::microseconds;
// Lets the two types travel as test data columns through QTest::addColumn and QFETCH, which carry
// values by meta-type. The macro specialises a Qt template, so it stands outside any namespace.
Q_DECLARE_METATYPE(Duration)
Q_DECLARE_METATYPE(DurationDial::Unit)

namespace {

// Only the id and the name vary, so tests tell products apart by these two. The store id has to
// match the store entered in initTestCase, or the picker would be searching another store than the
// one filled here.
Product stored(const QString& id, const QString& name) {
    return Product{.id = id,
                   .name = name,
                   .storeId = "s1",
                   .currency = "DZD",
                   .prices = {Price{.value = 1200, .quantity = 1}},
                   .purchasePrices = {Price{.value = 800, .quantity = 10}}};
}

// 25 products: 21 names start with "Extinguisher", more than the 18 a page of
// a 900-high window holds; one starts with a small "e".
QList<Product> storedProducts() {
    // Ids and names run in opposite directions: ex00 is "Extinguisher 20" and ex20 is
    // "Extinguisher 00". A list sorted by id instead of by name therefore fails the order checks.
    QList<Product> products;
    for (int i = 0; i < 21; ++i)
        products << stored(QStringLiteral("ex%1").arg(i, 2, 10, QChar('0')),
                           QStringLiteral("Extinguisher %1").arg(20 - i, 2, 10, QChar('0')));
    products << stored("bl", "Blanket") << stored("co", "CO2 Cartridge") << stored("ho", "Hose Reel")
             << stored("st", "extinguisher stand");
    return products;
}

// A Set write carrying the whole product as JSON, used both to fill the back end and to change a
// product later as if from elsewhere.
engine::db::Write written(const Product& product) {
    return {engine::db::WriteKind::Set, product.path(), product.json().toMap()};
}

// The ids of the stored products whose name starts with the prefix, by name.
QStringList idsByName(const QString& prefix = {}) {
    QList<Product> products = storedProducts();
    // QString's operator< compares code units, so capitals come before small letters: the order is
    // bl, co, ex20 down to ex00, ho, and st last, because of its small "e". The picker's rows are
    // expected in this same order.
    std::ranges::sort(products, [](const Product& a, const Product& b) { return a.name < b.name; });
    QStringList ids;
    for (const Product& product : products)
        if (product.name.startsWith(prefix)) ids << product.id;
    return ids;
}

// Keeps the order of the tiles, so comparing with an expected list checks the order as well as the
// content.
QStringList idsOf(const QList<ProductListTile*>& tiles) {
    QStringList ids;
    for (const ProductListTile* tile : tiles) ids << tile->product().id;
    return ids;
}

// The picker opened over `window`, as the editors open it.
struct OpenPicker {
    // Completes once the dialog is closed, so a test acts on the dialog first and then moves this
    // into awaitTask.
    QCoro::Task<std::optional<Duration>> answer;
    // Not owned here: it is found among the window's children, and is null if no dialog was
    // opened.
    DurationPickerDialog* dialog;
};

// Hours leaves the switch and shares the final return, which also gives the function a value on
// every path. With no default case, a compiler can warn when a new unit is left out.
QPushButton* unitButton(DurationPickerDialog* dialog, DurationDial::Unit unit) {
    switch (unit) {
        case DurationDial::Unit::years:
            return dialog->yearsButton();
        case DurationDial::Unit::months:
            return dialog->monthsButton();
        case DurationDial::Unit::days:
            return dialog->daysButton();
        case DurationDial::Unit::hours:
            break;
    }
    return dialog->hoursButton();
}

OpenPicker openDurationPicker(QWidget* window, std::optional<Duration> initial) {
    // The coroutine runs up to its first suspension as soon as it is called, so the dialog already
    // exists when findChild looks for it on the next line.
    auto answer = showDurationPicker(window, QStringLiteral("Expiration Duration"), initial);
    return {std::move(answer), window->findChild<DurationPickerDialog*>()};
}

}  // namespace

// The product picker alone in a 1400 × 900 window, for an employee of "Feu
// Stop" on a whole temporary back end holding the products above; and the
// duration picker the product and request editors share.
class SearchProductWidgetTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RoutingFixture> fixture_;
    // Owns the picker as its child widget, so resetting the window destroys the picker too.
    std::unique_ptr<QWidget> window_;
    // A plain pointer into window_, valid only as long as that window lives; cleanup nulls it
    // right after the window goes.
    SearchProductWidgetState* picker_ = nullptr;
    // One entry for each onChanged call since makePicker, in order; an entry without a value means
    // the choice was cleared.
    QList<std::optional<Product>> reported_;

    // A fresh picker in a shown window; with `firstPage`, once its first page is in.
    SearchProductWidgetState* makePicker(std::optional<Product> chosen = std::nullopt,
                                         bool firstPage = true) {
        // Cleared before the picker is built, so a report made during construction would be
        // counted as well.
        reported_.clear();
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        picker_ = new SearchProductWidgetState(
            {.product = std::move(chosen),
             .onChanged = [this](std::optional<Product> product) { reported_.append(std::move(product)); },
             .key = "r1"},
            window_.get());
        layout->addWidget(picker_);
        layout->addStretch();
        window_->resize(1400, 900);
        window_->show();
        if (!QTest::qWaitForWindowExposed(window_.get())) return nullptr;
        if (!firstPage) return picker_;
        // Waits for rows to be there and for loading to have ended, since either alone can hold
        // too early. A timeout gives null, which fails the caller's QVERIFY.
        return QTest::qWaitFor([&] { return !picker_->isEmpty() && !picker_->loading; }, 10000) ? picker_
                                                                                                : nullptr;
    }

    QLineEdit* line() const { return picker_->searchField()->lineEdit(); }

    // Clicks as a user would and waits for the list, because it need not be open when the click
    // returns.
    bool focusField() {
        QTest::mouseClick(line(), Qt::LeftButton);
        return QTest::qWaitFor([&] { return picker_->overlay() != nullptr; }, 5000);
    }

    void search(const QString& text) {
        // keyClicks types into whatever text is there, so the old text has to go first.
        line()->clear();
        QTest::keyClicks(line(), text);
    }

    // Whether the open list comes to show these products, in this order, with no page loading.
    [[nodiscard]] bool showsRows(const QStringList& ids) {
        // The overlay is fetched anew on each poll, as it can be absent or replaced meanwhile.
        // Waiting for loading to end keeps a right-looking list from passing while another page is
        // still on its way.
        const auto shown = [&] {
            return picker_->overlay() && idsOf(picker_->overlay()->tiles()) == ids && !picker_->loading;
        };
        if (QTest::qWaitFor(shown, 10000)) return true;
        // QVERIFY reports only the failed expression, so the two id lists are printed here to show
        // what differed.
        qWarning() << "shown" << (picker_->overlay() ? idsOf(picker_->overlay()->tiles()) : QStringList())
                   << "instead of" << ids;
        return false;
    }

    // The next page, as the list's own trigger asks it at the end of a scroll.
    void askNextPage() { PageState::dispatchScroll(picker_, {picker_, 0, 0}); }

    // An empty window of the same size for the duration tests to open their dialog over. Null when
    // it does not get exposed in time.
    QWidget* shownWindow() {
        window_ = std::make_unique<QWidget>();
        window_->resize(1400, 900);
        window_->show();
        return QTest::qWaitForWindowExposed(window_.get()) ? window_.get() : nullptr;
    }

private slots:
    void initTestCase() {
        fixture_ = std::make_unique<RoutingFixture>();
        engine::db::Batch batch;
        // The products are committed in one batch, before the employee enters the store and before
        // any picker exists.
        for (const Product& product : storedProducts()) batch.append(written(product));
        fixture_->commitOutside(batch);
        QVERIFY(fixture_->enter("employee", "s1"));
        // The expected texts in these tests are English, so the language is fixed rather than
        // taken from the machine.
        useInterfaceLanguage("en");
    }

    // Runs after every data row, not just after every test function. The language is put back here
    // so that a row in Arabic or French does not leak into the next, even when it failed halfway.
    void cleanup() {
        window_.reset();
        picker_ = nullptr;
        useInterfaceLanguage("en");
    }

    void cleanupTestCase() {
        // The widgets go before the back end they read from.
        window_.reset();
        fixture_.reset();
    }

    void focusOpensTheFirstPageByName() {
        // The first page by name is bl, co and then ex20 down to ex05, that is "Extinguisher 00"
        // to "Extinguisher 15": 2 + 16 = 18 rows.
        QVERIFY(makePicker());
        QVERIFY(!picker_->overlay());
        QVERIFY(focusField());
        // trunc(900 × 1.5 / 75) products.
        QVERIFY(showsRows(idsByName().mid(0, 18)));
        QVERIFY(!picker_->overlay()->emptyMessage()->isVisible());
        QVERIFY(!picker_->overlay()->errorMessage()->isVisible());
        QVERIFY(picker_->focused());
        // The card opens under the field, as wide as it.
        QWidget* field = picker_->searchField();
        // Taken in window coordinates, to be comparable with the card's geometry. QRect::bottom()
        // is the last row inside the rectangle, hence the + 1 below: a field at top 10 and 40 high
        // has its bottom at 49, and the card starts at 50.
        const QRect fieldRect(field->mapTo(window_.get(), QPoint()), field->size());
        QTRY_COMPARE(picker_->overlay()->card()->geometry().top(), fieldRect.bottom() + 1);
        QCOMPARE(picker_->overlay()->card()->geometry().left(), fieldRect.left());
        QCOMPARE(picker_->overlay()->card()->width(), fieldRect.width());

        // The second page starts after the first's last: every product once, in order.
        askNextPage();
        // The remaining 25 − 18 = 7 products follow the first page. Comparing the whole list
        // catches a product repeated or skipped where the pages meet.
        QVERIFY(showsRows(idsByName()));
        QTRY_VERIFY(picker_->reachedEnd);
    }

    // The card ends above the window's bottom edge and its rows scroll within
    // it; scrolling to their end brings the next page, and the last product
    // comes into view.
    void theListScrollsWithinTheWindow() {
        QVERIFY(makePicker());
        QVERIFY(focusField());
        QVERIFY(showsRows(idsByName().mid(0, 18)));
        ProductPickerOverlay* overlay = picker_->overlay();
        QTRY_VERIFY(overlay->card()->geometry().bottom() < window_->height());
        QScrollArea* scroll = overlay->rowsScroll();
        QScrollBar* bar = scroll->verticalScrollBar();
        // A maximum above zero means the rows are taller than their viewport; without that, the
        // jump to the end below would scroll nothing and ask for no page.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QVERIFY(showsRows(idsByName()));
        QTRY_VERIFY(picker_->reachedEnd);

        const auto lastInView = [&] {
            // Scrolls again on every poll: the maximum grows once the new tiles are laid out, and
            // a single jump would stop at the old end.
            bar->setValue(bar->maximum());
            const ProductListTile* last = overlay->tiles().back();
            const QRect shown(last->mapTo(scroll->viewport(), QPoint()), last->size());
            // The whole tile has to lie within the viewport, not just its upper edge.
            return scroll->viewport()->rect().contains(shown);
        };
        QTRY_VERIFY(lastInView());
        // Checked again because the second page must lengthen the scrolled content and not the
        // card.
        QVERIFY(overlay->card()->geometry().bottom() < window_->height());
    }

    void searchIsOnePageOfEveryMatch_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        // 21 matches against a page of 18, so this row fails if a search is cut to one ordinary
        // page.
        QTest::newRow("more matches than a page") << "Ex" << idsByName("Ex");
        // Only "extinguisher stand" starts with a small "e"; a search that ignored case would list
        // the other 21 too.
        QTest::newRow("case as stored") << "ext" << QStringList{"st"};
        QTest::newRow("trimmed") << "  Hose " << QStringList{"ho"};
    }

    void searchIsOnePageOfEveryMatch() {
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        QVERIFY(makePicker());
        QVERIFY(focusField());
        search(typed);
        QVERIFY(showsRows(listed));
        // A further page, as the list's own trigger asks it, brings nothing more.
        const int restarts = picker_->restarts();
        askNextPage();
        QTRY_VERIFY(picker_->reachedEnd);
        QCOMPARE(idsOf(picker_->overlay()->tiles()), listed);
        QCOMPARE(picker_->restarts(), restarts);
    }

    void choosingReportsTheProductAndEmptiesTheText() {
        QVERIFY(makePicker());
        QVERIFY(focusField());
        search("Ex");
        const QStringList matches = idsByName("Ex");
        QVERIFY(showsRows(matches));
        // The third match is ex18, "Extinguisher 02".
        ProductListTile* third = picker_->overlay()->tiles().at(2);
        QTest::mouseClick(third->card(), Qt::LeftButton);

        // Read without waiting, so the report has to be made during the click itself; only the
        // closing of the list is waited for.
        QCOMPARE(reported_.size(), 1);
        QVERIFY(reported_.front());
        QCOMPARE(reported_.front()->id, matches.at(2));
        QCOMPARE(picker_->selectedProduct()->id, matches.at(2));
        QTRY_VERIFY(!picker_->overlay());
        QCOMPARE(line()->text(), QString());
        QVERIFY(picker_->chosenTile());
        QTRY_VERIFY(picker_->chosenTile()->isVisible());
        QCOMPARE(picker_->chosenTile()->product().id, matches.at(2));
        // The selection mark belongs to the tile in the list, not to the one standing in the
        // field.
        QVERIFY(!picker_->chosenTile()->isSelected());
        QVERIFY(!line()->isVisible());
        QVERIFY(!picker_->searchField()->searchIcon()->isVisible());
        QCOMPARE(picker_->searchField()->label()->text(), QString("Selected Product"));
        QVERIFY(picker_->clearButton()->isVisible());

        // Opened again, the list is back on the first page, the chosen card marked.
        picker_->_showOverlay();
        QVERIFY(showsRows(idsByName().mid(0, 18)));
        // ex18 is the fifth product by name, so it is on this first page and exactly one tile
        // should be marked.
        for (ProductListTile* tile : picker_->overlay()->tiles())
            QCOMPARE(tile->isSelected(), tile->product().id == matches.at(2));

        // Clearing brings the field back and reports none.
        picker_->_removeOverlay();
        QTest::mouseClick(picker_->clearButton(), Qt::LeftButton);
        QCOMPARE(reported_.size(), 2);
        // Clearing is reported as a call without a product, which makes it a second entry and not
        // a missing one.
        QVERIFY(!reported_.back());
        QVERIFY(!picker_->selectedProduct());
        QVERIFY(!picker_->chosenTile());
        QTRY_VERIFY(line()->isVisible());
        QCOMPARE(picker_->searchField()->label()->text(), QString("Search above to find a product"));
        QVERIFY(!picker_->clearButton()->isVisible());
    }

    void startsWithTheGivenProductAndReportsNothing() {
        // The stand is last by name, at index 24 and so beyond the first 18: its tile has to come
        // from the product handed in, not from the loaded page.
        Product given = storedProducts().last();
        QVERIFY(makePicker(given));
        QVERIFY(reported_.isEmpty());
        QTRY_VERIFY(picker_->chosenTile() && picker_->chosenTile()->isVisible());
        QCOMPARE(picker_->chosenTile()->product().id, given.id);
        QVERIFY(!line()->isVisible());
        QVERIFY(picker_->clearButton()->isVisible());
    }

    void clearWithTextAndNothingChosenReportsNone() {
        QVERIFY(makePicker());
        QVERIFY(!picker_->clearButton()->isVisible());
        QTest::keyClicks(line(), "Hose");
        // Text alone is enough to bring up the clear button, even with no product chosen.
        QVERIFY(picker_->clearButton()->isVisible());
        picker_->_removeOverlay();
        QTest::mouseClick(picker_->clearButton(), Qt::LeftButton);
        QCOMPARE(line()->text(), QString());
        QCOMPARE(reported_.size(), 1);
        // The report is made although there was no choice to undo, so a listener has to accept
        // "none" twice in a row.
        QVERIFY(!reported_.front());
        QVERIFY(!picker_->clearButton()->isVisible());
    }

    void tapWhileOpenOnlyCloses_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("field") << "field";
        QTest::newRow("clear button") << "clear";
        QTest::newRow("beside the picker") << "window";
    }

    void tapWhileOpenOnlyCloses() {
        QFETCH(QString, target);
        QVERIFY(makePicker());
        QVERIFY(focusField());
        QTest::keyClicks(line(), "Hose");
        // The one card of the search, so the press beside the list misses it.
        QVERIFY(showsRows({"ho"}));
        QVERIFY(picker_->clearButton()->isVisible());
        if (target == "field")
            clickOnTop(line());
        else if (target == "clear")
            clickOnTop(picker_->clearButton());
        else
            QTest::mouseClick(window_->childAt(20, 880), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!picker_->overlay());
        // The press is used up by closing the list: even on the clear button it neither empties
        // the text nor reports anything.
        QCOMPARE(line()->text(), QString("Hose"));
        QVERIFY(reported_.isEmpty());
        QVERIFY(!line()->hasFocus());
        QVERIFY(!picker_->focused());
    }

    void messagesBeforeAndInsteadOfPages_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("failed");
        // Below employee the product source never answers: the first page never comes.
        QTest::newRow("no first page yet") << "carrier"
                                           << "s1" << QString() << false;
        // The employee enters with an empty store id, and the search is expected to end in an
        // error.
        QTest::newRow("no store to search") << "employee" << QString() << "Ex" << true;
    }

    void messagesBeforeAndInsteadOfPages() {
        QFETCH(QString, member);
        QFETCH(QString, store);
        QFETCH(QString, typed);
        QFETCH(bool, failed);
        // The employee of "Feu Stop" again for the tests after this one, however it ends.
        const auto restore = qScopeGuard([this] { fixture_->enter("employee", "s1"); });
        QVERIFY(fixture_->enter(member, store));
        // Does not wait for a first page, which would run into the timeout where none comes.
        QVERIFY(makePicker(std::nullopt, false));
        QVERIFY(focusField());
        if (!typed.isEmpty()) search(typed);
        ProductPickerOverlay* overlay = picker_->overlay();
        QTRY_VERIFY_WITH_TIMEOUT(overlay->emptyMessage()->isVisible(), 5000);
        // The empty message is expected in both rows; what sets them apart is the error text in
        // one and the waiting progress in the other.
        QCOMPARE(overlay->emptyMessage()->text(), QString("No products found"));
        if (failed) {
            QTRY_VERIFY_WITH_TIMEOUT(overlay->errorMessage()->isVisible(), 10000);
            QCOMPARE(overlay->errorMessage()->text(), QString("There is an error"));
            QCOMPARE(overlay->errorMessage()->color(), ThemeService::baseTheme().colors.error);
        } else {
            QTRY_VERIFY(overlay->progress()->waiting());
            QVERIFY(!overlay->errorMessage()->isVisible());
        }
        QVERIFY(overlay->tiles().isEmpty());
    }

    void liveChangesShowInTheOpenList() {
        QVERIFY(makePicker());
        QVERIFY(focusField());
        QStringList ids = idsByName().mid(0, 18);
        QVERIFY(showsRows(ids));

        // Added on another device, first by name; and a shown product renamed there.
        const Product added = stored("ae", "Aerosol");
        Product renamed = storedProducts().at(20);
        QCOMPARE(renamed.id, QString("ex20"));
        // Still sorts between "CO2 Cartridge" and "Extinguisher 01", so the rename changes the
        // text of the row but not its place.
        renamed.name = "Extinguisher 00 ABC";
        fixture_->commitOutside({written(added), written(renamed)});
        // The new product takes the first place and pushes the eighteenth, ex05, off the page,
        // which keeps its length of 18.
        ids.prepend("ae");
        ids.removeLast();
        QVERIFY(showsRows(ids));
        // With ae, bl and co ahead of it, ex20 is at index 3.
        ProductListTile* tile = picker_->overlay()->tiles().at(ids.indexOf("ex20"));
        QCOMPARE(tile->nameLabel()->text(), renamed.name);

        // Undoes both changes, which checks that a deletion shows live too and leaves the stored
        // products as the other tests expect them.
        fixture_->commitOutside(
            {{engine::db::WriteKind::Delete, added.path(), {}}, written(storedProducts().at(20))});
        QVERIFY(showsRows(idsByName().mid(0, 18)));
    }

    void textsFollowTheLanguage_data() { addLanguageRows({"fr", "ar"}); }

    void textsFollowTheLanguage() {
        QFETCH(QString, language);
        QVERIFY(makePicker());
        // Kept from before the switch, to prove that the existing field changes its text without
        // being built again.
        const QString englishHint = line()->placeholderText();
        useInterfaceLanguage(language);
        // Makes sure a translation is there at all; otherwise the comparison below would pass with
        // English on both sides.
        QVERIFY(MyString::tr("Search products") != "Search products");
        QTRY_COMPARE(line()->placeholderText(), MyString::tr("Search products"));
        QVERIFY(line()->placeholderText() != englishHint);
        QCOMPARE(picker_->searchField()->label()->text(), MyString::tr("Search above to find a product"));
        QVERIFY(focusField());
        // No stored product starts with "Zz", so the empty message has to appear.
        search("Zz");
        QTRY_VERIFY_WITH_TIMEOUT(picker_->overlay()->emptyMessage()->isVisible(), 10000);
        QCOMPARE(picker_->overlay()->emptyMessage()->text(), MyString::tr("No products found"));
        QCOMPARE(picker_->overlay()->layoutDirection(), directionOf(language));
    }

    void durationPickerStartsAtTheGivenDuration_data() {
        QTest::addColumn<std::optional<Duration>>("initial");
        QTest::addColumn<DurationDial::Unit>("unit");
        QTest::addColumn<QString>("words");
        QTest::addColumn<Duration>("answered");
        const Duration threeDaysFiveHours = 24h * 3 + 5h;
        QTest::newRow("3 days 5 hours") << std::optional(threeDaysFiveHours) << DurationDial::Unit::days
                                        << "3 days, 5 hours" << threeDaysFiveHours;
        // Confirming without an initial value answers zero, not "no answer"; the latter is kept
        // for a cancelled dialog.
        QTest::newRow("none") << std::optional<Duration>() << DurationDial::Unit::days << "0 days"
                              << Duration::zero();
        QTest::newRow("under a day, in hours")
            << std::optional<Duration>(4h) << DurationDial::Unit::hours << "4 hours" << Duration(4h);
        // Longer than a turn, and a part below the dial's units that stays;
        // read in whole months and days, as everywhere.
        const Duration long_ = 24h * 45 + 10min;
        QTest::newRow("45 days 10 minutes")
            << std::optional(long_) << DurationDial::Unit::days << "1 month, 15 days" << long_;
        // Whole years and months start in their own units.
        QTest::newRow("a year") << std::optional(CalendarDuration::of(1, 0, 0)) << DurationDial::Unit::years
                                << "1 year" << CalendarDuration::of(1, 0, 0);
        QTest::newRow("half a year") << std::optional(CalendarDuration::of(0, 6, 0))
                                     << DurationDial::Unit::months << "6 months"
                                     << CalendarDuration::of(0, 6, 0);
        // −5 hours is raised to zero, both in the words and in the answer.
        QTest::newRow("negative starts at zero")
            << std::optional<Duration>(-5h) << DurationDial::Unit::days << "0 days" << Duration::zero();
    }

    void durationPickerStartsAtTheGivenDuration() {
        QFETCH(std::optional<Duration>, initial);
        QFETCH(DurationDial::Unit, unit);
        QFETCH(QString, words);
        QFETCH(Duration, answered);
        QVERIFY(shownWindow());
        auto [answer, dialog] = openDurationPicker(window_.get(), initial);
        QVERIFY(dialog);
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->windowTitle(), QString("Expiration Duration"));
        QCOMPARE(dialog->dial()->unit(), unit);
        QCOMPARE(dialog->durationText()->text(), words);
        QCOMPARE(unitButton(dialog, unit)->isChecked(), true);
        // The unit buttons exclude one another: besides the expected one, none may be checked.
        for (QPushButton* other :
             {dialog->yearsButton(), dialog->monthsButton(), dialog->daysButton(), dialog->hoursButton()})
            if (other != unitButton(dialog, unit)) QVERIFY(!other->isChecked());
        // Confirmed without touching the dial, so the answer shows what the dialog made of the
        // initial value.
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        const std::optional<Duration> chosen = awaitTask(std::move(answer));
        QVERIFY(chosen);
        // Compared as plain microsecond counts, which QCOMPARE can print when they differ.
        QCOMPARE(chosen->count(), answered.count());
    }

    void durationPickerDrag_data() {
        QTest::addColumn<Duration>("initial");
        QTest::addColumn<DurationDial::Unit>("unit");
        // The positions of the face the pointer passes: pressed at the first,
        // dragged through the others, released at the last.
        QTest::addColumn<QList<int>>("path");
        QTest::addColumn<Duration>("chosen");
        const auto days = DurationDial::Unit::days;
        const auto hours = DurationDial::Unit::hours;
        QTest::newRow("a tap on 10 days") << Duration::zero() << days << QList<int>{10} << Duration(24h * 10);
        QTest::newRow("a tap on 6 hours") << Duration::zero() << hours << QList<int>{6} << Duration(6h);
        // A year of validity in one tap, not twelve turns of days.
        QTest::newRow("a tap on 1 year") << Duration::zero() << DurationDial::Unit::years << QList<int>{1}
                                         << CalendarDuration::of(1, 0, 0);
        // Setting the months to 6 replaces only the month part: 4 days become 6 months and 4 days.
        QTest::newRow("months keep the days") << CalendarDuration::of(0, 0, 4) << DurationDial::Unit::months
                                              << QList<int>{6} << CalendarDuration::of(0, 6, 4);
        // A turn is 12 months. Going from 11 to 1 passes the top forwards and adds a year, and the
        // release at 2 leaves 1 year and 2 months.
        QTest::newRow("past the top of the months adds a year")
            << Duration::zero() << DurationDial::Unit::months << QList<int>{8, 10, 11, 1, 2}
            << CalendarDuration::of(1, 2, 0);
        QTest::newRow("days keep the hours")
            << Duration(24h * 3 + 5h) << days << QList<int>{10} << Duration(24h * 10 + 5h);
        // A turn of days has 30 positions: from 28 to 2 the pointer passes the top, so the end at
        // 5 means 30 + 5 = 35 days.
        QTest::newRow("past the top adds a turn")
            << Duration::zero() << days << QList<int>{20, 25, 28, 2, 5} << Duration(24h * 35);
        // From 1 to 22 the pointer passes the top backwards. 2 days and 3 hours lose a day, and
        // the hand ends on 20: 1 day and 20 hours.
        QTest::newRow("back past the top takes a day off")
            << Duration(24h * 2 + 3h) << hours << QList<int>{3, 1, 22, 20} << Duration(24h + 20h);
        // 30 days is one full turn with the hand at the top. Position 29 is one step back from
        // there, so the result is 29 days and not 30 + 29 = 59.
        QTest::newRow("a tap beside the hand stays in its turn")
            << Duration(24h * 30) << days << QList<int>{29} << Duration(24h * 29);
        // Going from 0 back to 27 would lead below zero. The duration stays at zero, also while
        // the pointer moves on to 20, instead of jumping to 20 days.
        QTest::newRow("back past zero stays at zero")
            << Duration::zero() << days << QList<int>{2, 0, 27, 20} << Duration::zero();
    }

    void durationPickerDrag() {
        QFETCH(Duration, initial);
        QFETCH(DurationDial::Unit, unit);
        QFETCH(QList<int>, path);
        QFETCH(Duration, chosen);
        QVERIFY(shownWindow());
        auto [answer, dialog] = openDurationPicker(window_.get(), initial);
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // The dialog picks its starting unit from the duration, days for zero for instance, so the
        // row's unit has to be chosen before the dial is pressed.
        QTest::mouseClick(unitButton(dialog, unit), Qt::LeftButton);
        DurationDial* dial = dialog->dial();
        QCOMPARE(dial->unit(), unit);
        QTest::mousePress(dial, Qt::LeftButton, {}, dial->pointFor(path.front()).toPoint());
        // Starts at the second position, as the press took the first. A path with a single
        // position makes no moves and is a plain tap, pressed and released at the same point.
        for (qsizetype i = 1; i < path.size(); ++i) QTest::mouseMove(dial, dial->pointFor(path[i]).toPoint());
        QTest::mouseRelease(dial, Qt::LeftButton, {}, dial->pointFor(path.back()).toPoint());
        // Checked on the dial before confirming, so a wrong drag shows apart from a wrong answer.
        QCOMPARE(dial->duration().count(), chosen.count());
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        const std::optional<Duration> answered = awaitTask(std::move(answer));
        QVERIFY(answered);
        QCOMPARE(answered->count(), chosen.count());
    }

    void durationPickerKeys_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<DurationDial::Unit>("unit");
        QTest::addColumn<int>("key");
        QTest::addColumn<Duration>("stepped");
        const Duration start = 24h * 3 + 5h;
        const auto days = DurationDial::Unit::days;
        const auto hours = DurationDial::Unit::hours;
        QTest::newRow("up a day") << "en" << days << int(Qt::Key_Up) << Duration(start + 24h);
        QTest::newRow("down an hour") << "en" << hours << int(Qt::Key_Down) << Duration(start - 1h);
        QTest::newRow("right an hour") << "en" << hours << int(Qt::Key_Right) << Duration(start + 1h);
        QTest::newRow("left a day") << "en" << days << int(Qt::Key_Left) << Duration(start - 24h);
        // Right to left, the arrow towards the line's end still goes forward.
        QTest::newRow("Arabic, left a day") << "ar" << days << int(Qt::Key_Left) << Duration(start + 24h);
    }

    void durationPickerKeys() {
        QFETCH(QString, language);
        QFETCH(DurationDial::Unit, unit);
        QFETCH(int, key);
        QFETCH(Duration, stepped);
        // Set before the dialog is built, so that it opens in the direction of the language.
        useInterfaceLanguage(language);
        QVERIFY(shownWindow());
        auto [answer, dialog] = openDurationPicker(window_.get(), 24h * 3 + 5h);
        QVERIFY(dialog);
        QCOMPARE(dialog->layoutDirection(), directionOf(language));
        QTest::mouseClick(unitButton(dialog, unit), Qt::LeftButton);
        // Switching the unit leaves the duration as it was.
        QCOMPARE(dialog->duration().count(), Duration(24h * 3 + 5h).count());
        const QString before = dialog->durationText()->text();
        // Sent straight to the dial, so the step does not depend on which widget the click on the
        // unit button left focused.
        QTest::keyClick(dialog->dial(), Qt::Key(key));
        QCOMPARE(dialog->duration().count(), stepped.count());
        QVERIFY(dialog->durationText()->text() != before);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        const std::optional<Duration> answered = awaitTask(std::move(answer));
        QVERIFY(answered);
        QCOMPARE(answered->count(), stepped.count());
    }

    void durationPickerCancelAnswersNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }

    void durationPickerCancelAnswersNothing() {
        QFETCH(bool, escape);
        QVERIFY(shownWindow());
        auto [answer, dialog] = openDurationPicker(window_.get(), 24h);
        QVERIFY(dialog);
        QCOMPARE(dialog->cancelButton()->text(), MyString::tr("Cancel"));
        // Moved before it is cancelled: the move is forgotten too.
        QTest::keyClick(dialog->dial(), Qt::Key_Up);
        // One whole day starts in days, so Up adds 24 hours: 24 + 24 = 48.
        QCOMPARE(dialog->duration().count(), Duration(48h).count());
        if (escape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        const std::optional<Duration> answered = awaitTask(std::move(answer));
        // No value at all, neither the moved 48 hours nor the initial 24. A caller can thus tell a
        // cancelled dialog from a confirmed zero.
        QVERIFY(!answered);
    }
};

// Supplies main with an application object and runs the slots. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SearchProductWidgetTest)
#include "tst_search_product_widget.moc"
