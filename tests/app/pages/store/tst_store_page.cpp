#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "engine/plugins/file_selector_plugin.h"
#include "pages/auth/danger_zone.h"
#include "pages/auth/widgets/busy_button.h"
#include "pages/store/delete_store_dialog.h"
#include "pages/store/phone_list_field.h"
#include "pages/store/store_avatar.h"
#include "pages/store/store_cover.h"
#include "pages/store/store_info_card.h"
#include "pages/store/store_link_tile.h"
#include "pages/store/store_page.h"
#include "pages/store/store_save_button.h"
#include "plugins/cloud_database/cloud_database_bridge.h"
#include "plugins/file_storage/file_storage_bridge.h"
#include "plugins/sign_in/sign_in_bridge.h"
#include "routing/page_forms/modal_barrier.h"
#include "shared/avatars/add_photo_button.h"
#include "shared/avatars/my_avatar.h"
#include "shared/crop_dialog.h"
#include "shared/forms/edit_conflict_dialog.h"
#include "shared/forms/record_holder.h"
#include "shared/phone_field/currency_picker.h"
#include "shared/phone_field/form_builder_phone_field.h"
#include "shared/phone_field/formatted_line_edit.h"
#include "shared/phone_field/waiting_phone_field.h"
#include "tests/app/pages/store/store_page_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/files_under.h"
#include "tests/support/language_switch.h"
#include "tests/support/picture_choice.h"
#include "utils/platform_plugins.h"
#include "widgets/theme_service.h"

using namespace testing;

// The store page through the app's router on a whole temporary back end,
// for members of every role of "Feu Stop" ("s1") and the owner's unfinished
// "Half Done" ("s2").
class StorePageTest : public QObject {
    Q_OBJECT

    LanguageSwitch language_;
    std::unique_ptr<StorePageFixture> fixture_;

    QVariantMap stored(const QString& path) { return fixture_->storedDocument(path).value_or(QVariantMap()); }

    static void retype(QLineEdit* input, const QString& text) {
        input->setFocus();
        input->selectAll();
        input->del();
        QTest::keyClicks(input, text);
    }
    // The stored files of the store's pictures of that kind.
    QStringList storedPictures(const QString& kind) const {
        QStringList found;
        for (const QString& file : filesUnder(fixture_->backend->folder()))
            if (file.contains("stores/s1/" + kind + "/") || file.contains("stores%2Fs1%2F" + kind + "%2F"))
                found << file;
        return found;
    }

    static FormattedLineEdit* digits(PhoneListField* list, int index) {
        return list->fields().at(index)->field()->digitsBox();
    }

private slots:
    void initTestCase() {
        language_.use("en");
        fixture_ = std::make_unique<StorePageFixture>();
    }
    void cleanup() {
        fixture_->window.reset();
        RoutingService::reset();
        fixture_->resetS1();
    }
    void cleanupTestCase() { fixture_.reset(); }

    // Edits of several controls are saved together, with the user's own
    // record of the membership; a second save while one runs does nothing.
    void aSaveWritesTheStoreAndTheUserTogether() {
        StorePageState* page = fixture_->open("owner", "s1");
        QVERIFY(page);
        QVERIFY(!page->saving());
        retype(page->nameInput(), "Feu Stop Centre");
        retype(page->infoCard()->legalInput("rc"), "16/00-1234567B22");
        QCOMPARE(page->formStore()->name, QString("Feu Stop Centre"));
        // The store the rest of the program holds stays as stored until the save.
        QCOMPARE(StoreService::store().value().value_or(std::nullopt)->name, QString("Feu Stop"));

        auto first = page->save();
        QVERIFY(page->saving());
        QVERIFY(!awaitTask(page->save()));
        QVERIFY(awaitTask(std::move(first)));
        QVERIFY(!page->saving());
        QTRY_VERIFY(page->saveButton()->isEnabled());

        const QVariantMap store = stored("stores/s1");
        QCOMPARE(store.value("name").toString(), QString("Feu Stop Centre"));
        QCOMPARE(store.value("rc").toString(), QString("16/00-1234567B22"));
        QCOMPARE(
            stored("users/" + fixture_->uids.value("owner")).value("stores").toMap().value("s1").toString(),
            QString("owner"));
        QVERIFY(fixture_->toasts().isEmpty());
    }

    // A save the store service refuses shows its message in a banner, the
    // form keeps the edit and the page is idle again.
    void aRefusedSaveShowsItsError() {
        StorePageState* page = fixture_->open("manager", "s1");
        QVERIFY(page);
        QVERIFY(page->nameInput()->isEnabled());
        retype(page->nameInput(), "Renamed by the manager");
        page->_save();
        QTRY_VERIFY(fixture_->toasts().contains("no permission"));
        QTRY_VERIFY(!page->saving());
        QCOMPARE(page->formStore()->name, QString("Renamed by the manager"));
        QCOMPARE(stored("stores/s1").value("name").toString(), QString("Feu Stop"));
    }

    // Save is offered to those whose save the store service takes: admins and
    // owners. Below them there is none, on wide and narrow windows alike.
    void saveIsOfferedToThoseWhoMaySave_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("offered");
        QTest::newRow("owner") << "owner" << 1400 << true;
        QTest::newRow("admin, narrow") << "admin" << 420 << true;
        QTest::newRow("manager") << "manager" << 1400 << false;
        QTest::newRow("employee") << "employee" << 1400 << false;
        QTest::newRow("employee, narrow") << "employee" << 420 << false;
    }
    void saveIsOfferedToThoseWhoMaySave() {
        QFETCH(QString, role);
        QFETCH(int, width);
        QFETCH(bool, offered);
        StorePageState* page = fixture_->open(role, "s1", "/store", width);
        QVERIFY(page);
        QTRY_COMPARE(page->saveButton()->isVisible(), offered);
        if (offered) QVERIFY(page->saveButton()->isEnabled());
    }

    // On narrow windows Save floats over the form: the form's end scrolls
    // clear of it.
    void theFloatingSaveLeavesTheFormsEndClear() {
        StorePageState* page = fixture_->open("owner", "s1", "/store", 420);
        QVERIFY(page);
        auto* scroll = page->findChild<QScrollArea*>("storeScroll");
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // Scrolled to the end once the form has settled its height.
        const auto clearAtEnd = [&](QWidget* last) {
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            const QRect shown(last->mapTo(page, QPoint(0, 0)), last->size());
            return shown.bottom() < page->saveButton()->geometry().top();
        };
        for (QWidget* last : std::initializer_list<QWidget*>{page->whatsapp(), page->infoCard()})
            QTRY_VERIFY2(clearAtEnd(last), qPrintable(last->objectName()));
    }

    // Every input of the store's forms shows its whole frame, its bottom
    // border included, at either width: the information card is as high as
    // its content at its own width, narrower than the page's.
    void everyInputShowsItsWholeFrame_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("desktop") << 1440;
        QTest::newRow("narrow") << 420;
    }
    void everyInputShowsItsWholeFrame() {
        QFETCH(int, width);
        // The app's style sheet, which gives inputs their height.
        ThemeService::apply(*qApp, ThemeService::generateTheme(width > 600));
        const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        StorePageState* page = fixture_->open("owner", "s1", "/store", width);
        QVERIFY(page);
        QTRY_VERIFY(page->infoCard()->legalInput("tva")->isVisible());
        const auto cut = [page] {
            QStringList found;
            for (QLineEdit* input : page->findChildren<QLineEdit*>()) {
                if (!input->isVisible() || !input->objectName().endsWith("Input")) continue;
                if (input->geometry().bottom() >= input->parentWidget()->height() ||
                    input->height() < input->minimumSizeHint().height())
                    found << input->objectName();
            }
            return found;
        };
        QTRY_COMPARE(cut(), QStringList());
        QVERIFY(page->infoCard()->height() >=
                page->infoCard()->layout()->totalHeightForWidth(page->infoCard()->width()));
    }

    // Identifiers are saved without the blanks typed around them; names and
    // free text keep theirs.
    void identifiersAreSavedTrimmed_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("saved");
        QTest::newRow("e-mail") << "email"
                                << "  est@feustop.dz "
                                << "email"
                                << "est@feustop.dz";
        QTest::newRow("trade register") << "rc"
                                        << " 16/00-7654321B23  "
                                        << "rc"
                                        << "16/00-7654321B23";
        QTest::newRow("tax number") << "nif"
                                    << "   001216098765432 "
                                    << "nif"
                                    << "001216098765432";
        QTest::newRow("capital") << "socialCapital"
                                 << " 100000 "
                                 << "socialCapital"
                                 << "100000";
        QTest::newRow("name") << "name"
                              << "Feu  Stop Est "
                              << "name"
                              << "Feu  Stop Est ";
        QTest::newRow("activity") << "activity"
                                  << " Vente et  recharge"
                                  << "activity"
                                  << " Vente et  recharge";
    }
    void identifiersAreSavedTrimmed() {
        QFETCH(QString, input);
        QFETCH(QString, typed);
        QFETCH(QString, member);
        QFETCH(QString, saved);
        StorePageState* page = fixture_->open("owner", "s1");
        QVERIFY(page);
        QLineEdit* field = input == "email"  ? page->emailInput()
                           : input == "name" ? page->nameInput()
                                             : page->infoCard()->legalInput(input);
        QVERIFY(field);
        retype(field, typed);
        QVERIFY(awaitTask(page->save()));
        QCOMPARE(stored("stores/s1").value(member).toString(), saved);
    }

    // What each role may touch: managers and above edit, employees read.
    void controlsFollowTheRole_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("editable");
        QTest::newRow("owner") << "owner" << true;
        QTest::newRow("manager") << "manager" << true;
        QTest::newRow("employee") << "employee" << false;
    }
    void controlsFollowTheRole() {
        QFETCH(QString, role);
        QFETCH(bool, editable);
        StorePageState* page = fixture_->open(role, "s1");
        QVERIFY(page);
        for (QWidget* input :
             std::initializer_list<QWidget*>{page->nameInput(), page->subNameInput(), page->emailInput(),
                                             page->addressInput(), digits(page->phone(), 0)})
            QCOMPARE(input->isEnabled(), editable);
        QCOMPARE(page->infoCard()->legalInfo()->isVisible(), editable);
        QCOMPARE(page->infoCard()->employeesTile()->isVisible(), editable);
        QVERIFY(page->infoCard()->clientsTile()->isVisible());
        QCOMPARE(page->currencyField()->isEnabled(), editable);
        QCOMPARE(page->nameInput()->text(), QString("Feu Stop"));
    }

    // One number: no remove button, an add button that copies it; two: no
    // add button; an emptied field keeps its number; removing drops the second.
    void phoneNumbersFollowTheirRules() {
        StorePageState* page = fixture_->open("owner", "s1");
        QVERIFY(page);
        PhoneListField* phones = page->phone();
        QCOMPARE(phones->fields().size(), 1);
        QVERIFY(!phones->removeButton(0));
        QVERIFY(phones->addButton()->isVisible());

        phones->addButton()->click();
        QCOMPARE(page->formStore()->phone, QStringList({"+213555000111", "+213555000111"}));
        QTRY_COMPARE(phones->fields().size(), 2);
        QVERIFY(!phones->addButton()->isVisible());
        QVERIFY(phones->removeButton(1));
        QTRY_VERIFY(phones->removeButton(1)->isVisible());

        FormattedLineEdit* second = digits(phones, 1);
        second->setFocus();
        second->selectAll();
        second->del();
        QCOMPARE(page->formStore()->phone, QStringList({"+213555000111", "+213555000111"}));
        QTest::keyClicks(second, "661223344");
        QCOMPARE(page->formStore()->phone, QStringList({"+213555000111", "+213661223344"}));

        phones->removeButton(1)->click();
        QCOMPARE(page->formStore()->phone, QStringList({"+213555000111"}));
        QTRY_COMPARE(phones->fields().size(), 1);
        QVERIFY(phones->addButton()->isVisible());
        // The messaging numbers are a list of their own.
        QCOMPARE(page->formStore()->whatsapp, QStringList());
        QVERIFY(page->whatsapp()->addButton()->isVisible());
    }

    // The tax rate: two decimals shown, an empty field leaves the rate,
    // a number sets it, letters do not go in.
    void theTaxRateTakesOnlyNumbers() {
        StorePageState* page = fixture_->open("admin", "s1");
        QVERIFY(page);
        QLineEdit* tva = page->infoCard()->legalInput("tva");
        QCOMPARE(tva->text(), QString("19.00"));
        tva->setFocus();
        tva->selectAll();
        tva->del();
        QCOMPARE(page->formStore()->tva, 19.0);
        QTest::keyClicks(tva, "7.5");
        QCOMPARE(page->formStore()->tva, 7.5);
        QTest::keyClicks(tva, "x");
        QCOMPARE(tva->text(), QString("7.5"));
        QTest::keyClicks(tva, "55");
        QCOMPARE(tva->text(), QString("7.55"));
        QCOMPARE(page->formStore()->tva, 7.55);

        QSpinBox* sms = page->infoCard()->smsInput();
        QCOMPARE(sms->value(), 1);
        sms->setValue(3);
        QCOMPARE(page->formStore()->smsPerClient, 3);
        QCOMPARE(sms->maximum(), 3);
    }

    // Another member's save while this one types: the fields left alone
    // show it, typed text stays, and Save asks about a field changed on both
    // sides. Whatever the answer, what is stored is what the form shows.
    void aLiveChangeKeepsWhatWasTyped_data() {
        QTest::addColumn<QString>("typedInput");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariantMap>("remote");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QVariantMap>("saved");
        const QVariantMap theirName{{"name", "Feu Stop Est"}};
        QTest::newRow("an untouched field shows the change")
            << "email"
            << "contact@feustop.dz" << theirName << ""
            << QVariantMap{{"name", "Feu Stop Est"}, {"email", "contact@feustop.dz"}};
        QTest::newRow("changed on both sides, keep mine")
            << "name"
            << "Feu Stop Centre" << theirName << "keepMine" << QVariantMap{{"name", "Feu Stop Centre"}};
        QTest::newRow("changed on both sides, take theirs")
            << "name"
            << "Feu Stop Centre" << theirName << "takeTheirs" << QVariantMap{{"name", "Feu Stop Est"}};
        QTest::newRow("changed elsewhere to what was typed")
            << "email"
            << "contact@feustop.dz" << QVariantMap{{"email", "contact@feustop.dz"}} << ""
            << QVariantMap{{"email", "contact@feustop.dz"}};
    }
    void aLiveChangeKeepsWhatWasTyped() {
        QFETCH(QString, typedInput);
        QFETCH(QString, typed);
        QFETCH(QVariantMap, remote);
        QFETCH(QString, answer);
        QFETCH(QVariantMap, saved);
        StorePageState* page = fixture_->open("owner", "s1");
        QVERIFY(page);
        const QMap<QString, QLineEdit*> inputs{
            {"name", page->nameInput()}, {"subName", page->subNameInput()}, {"email", page->emailInput()}};
        retype(inputs.value(typedInput), typed);
        // A second typed field, in no conflict, is saved whatever the answer.
        const QString slogan = "Ouvert 7/7";
        retype(page->subNameInput(), slogan);

        engine::db::Batch batch;
        batch.append(testing::update("stores/s1", remote));
        fixture_->commitOutside(batch);
        QTRY_COMPARE(page->storeValue()->stored().name, remote.value("name", "Feu Stop").toString());
        QTRY_COMPARE(inputs.value(typedInput)->text(), typed);
        for (auto field = remote.cbegin(); field != remote.cend(); ++field)
            if (field.key() != typedInput) QTRY_COMPARE(inputs.value(field.key())->text(), field->toString());

        page->saveButton()->click();
        if (!answer.isEmpty()) {
            EditConflictDialog* dialog = nullptr;
            QTRY_VERIFY((dialog = fixture_->window->findChild<EditConflictDialog*>()));
            QTRY_VERIFY(dialog->isVisible());
            QCOMPARE(dialog->fieldList()->text(), QString("Name"));
            // Nothing is written while the user decides.
            QCOMPARE(stored("stores/s1").value("name").toString(), remote.value("name").toString());
            (answer == "keepMine" ? dialog->keepMineButton() : dialog->takeTheirsButton())->click();
        }
        QTRY_COMPARE(stored("stores/s1").value("subName").toString(), slogan);
        QTRY_VERIFY(!page->saving() && page->saveButton()->isEnabled());
        QVERIFY(!fixture_->window->findChild<EditConflictDialog*>() ||
                !fixture_->window->findChild<EditConflictDialog*>()->isVisible());
        const QVariantMap store = stored("stores/s1");
        for (auto field = saved.cbegin(); field != saved.cend(); ++field) {
            QCOMPARE(store.value(field.key()).toString(), field->toString());
            QTRY_COMPARE(inputs.value(field.key())->text(), field->toString());
        }
        // The next change elsewhere finds nothing left to ask about.
        QVERIFY(page->storeValue()->touched().isEmpty());
        QVERIFY(fixture_->toasts().isEmpty());
    }

    // Leaving the question unanswered writes nothing and keeps what was typed.
    void anUnansweredConflictSavesNothing() {
        StorePageState* page = fixture_->open("owner", "s1");
        QVERIFY(page);
        retype(page->nameInput(), "Feu Stop Centre");
        engine::db::Batch batch;
        batch.append(testing::update("stores/s1", {{"name", "Feu Stop Est"}}));
        fixture_->commitOutside(batch);
        QTRY_COMPARE(page->storeValue()->stored().name, QString("Feu Stop Est"));

        auto saving = page->save();
        EditConflictDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = fixture_->window->findChild<EditConflictDialog*>()));
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!awaitTask(std::move(saving)));

        QCOMPARE(page->nameInput()->text(), QString("Feu Stop Centre"));
        QCOMPARE(page->storeValue()->conflicts(), QStringList{"Name"});
        QCOMPARE(stored("stores/s1").value("name").toString(), QString("Feu Stop Est"));
        // The question comes again with the next save.
        page->saveButton()->click();
        QTRY_VERIFY((dialog = fixture_->window->findChild<EditConflictDialog*>()) && dialog->isVisible());
    }

    // A number being added is not lost to another member's save, and it is
    // saved with the stored store's other changes.
    void anUnsavedPhoneNumberSurvivesALiveChange() {
        StorePageState* page = fixture_->open("owner", "s1");
        QVERIFY(page);
        PhoneListField* phones = page->phone();
        phones->addButton()->click();
        QTRY_COMPARE(phones->fields().size(), 2);
        FormattedLineEdit* second = digits(phones, 1);
        second->setFocus();
        second->selectAll();
        second->del();
        QTest::keyClicks(second, "661223344");
        const QStringList typed{"+213555000111", "+213661223344"};
        QCOMPARE(page->formStore()->phone, typed);

        engine::db::Batch batch;
        batch.append(testing::update("stores/s1", {{"email", "est@feustop.dz"}}));
        fixture_->commitOutside(batch);
        QTRY_COMPARE(page->emailInput()->text(), QString("est@feustop.dz"));
        QCOMPARE(page->formStore()->phone, typed);
        QCOMPARE(phones->fields().size(), 2);
        QCOMPARE(digits(phones, 1)->text().remove(' '), QString("661223344"));

        page->saveButton()->click();
        QTRY_COMPARE(stored("stores/s1").value("phone").toStringList(), typed);
        QCOMPARE(stored("stores/s1").value("email").toString(), QString("est@feustop.dz"));
    }

    // A new store must be complete to go on: no Save, no information card,
    // no danger zone; Continue follows the form's store and goes home.
    void newStoreModeContinuesOnceComplete() {
        StorePageState* page = fixture_->open("owner", "s2", "/store?new=true");
        QVERIFY(page);
        QVERIFY(page->newStore());
        QCOMPARE(page->title()->text(), QString("Your new store"));
        QVERIFY(page->exitButton()->isVisible());
        QVERIFY(!page->saveButton()->isVisible());
        QVERIFY(!page->infoCard()->isVisible());
        QVERIFY(!page->dangerZone()->isVisible());
        QVERIFY(page->continueButton()->isVisible());
        QTRY_COMPARE(page->formStore()->name, QString("Half Done"));
        QVERIFY(!page->continueButton()->isEnabled());

        const Address address{.geopoint = {36.7, 3.1}, .place_id = 5, .display_name = "Rue Larbi Ben M'hidi"};
        page->storeValue()->update([&](const Store& store) { return store.copyWith({.address = address}); });
        QVERIFY(!page->continueButton()->isEnabled());
        page->phone()->addButton()->click();
        QTRY_COMPARE(page->phone()->fields().size(), 1);
        QTest::keyClicks(digits(page->phone(), 0), "770112233");
        QTRY_VERIFY(page->continueButton()->isEnabled());
        retype(page->nameInput(), "");
        QTRY_VERIFY(!page->continueButton()->isEnabled());
        QTest::keyClicks(page->nameInput(), "Half Done Centre");
        QTRY_VERIFY(page->continueButton()->isEnabled());

        page->continueButton()->click();
        QTRY_COMPARE(StorePageFixture::currentPath(), QString("/"));
        const QVariantMap stored = this->stored("stores/s2");
        QCOMPARE(stored.value("name").toString(), QString("Half Done Centre"));
        QCOMPARE(stored.value("phone").toStringList(), QStringList{"+213770112233"});
        QCOMPARE(stored.value("address").toMap().value("display_name").toString(), *address.display_name);
    }

    // A store just created may reach the page before the owner's own record
    // of it: the logo and cover uploads follow the rule's answer as it
    // changes, not the one they were first laid out with.
    void theUploadsFollowWhoMaySave() {
        QVERIFY(fixture_->enter("owner", "s2"));
        RecordHolder<Store> value(*StoreService::store().value().value_or(std::nullopt));
        bool maySave = false;
        QWidget window;
        auto* avatar = new StoreAvatar(
            &value, [&maySave] { return maySave; }, &window);
        window.resize(800, 400);
        window.show();
        QTRY_VERIFY(avatar->buildCount() > 0);
        QVERIFY(!avatar->cover()->uploadButton()->isVisible());

        maySave = true;
        avatar->followUploadRule();
        QTRY_VERIFY(avatar->cover()->uploadButton()->isVisible());
        QVERIFY(avatar->uploadsOffered());
        maySave = false;
        avatar->followUploadRule();
        QTRY_VERIFY(!avatar->cover()->uploadButton()->isVisible());
    }

    // Only the owner sees the danger zone.
    void theDangerZoneIsTheOwners_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("shown");
        QTest::newRow("owner") << "owner" << true;
        QTest::newRow("admin") << "admin" << false;
        QTest::newRow("manager") << "manager" << false;
    }
    void theDangerZoneIsTheOwners() {
        QFETCH(QString, role);
        QFETCH(bool, shown);
        StorePageState* page = fixture_->open(role, "s1");
        QVERIFY(page);
        QTRY_COMPARE(page->dangerZone()->isVisible(), shown);
    }

    // "Delete" waits for the exact name; every other way out answers no
    // and deletes nothing.
    void theDialogWantsTheExactName() {
        StorePageState* page = fixture_->open("owner", "s1");
        QVERIFY(page);
        page->dangerZone()->deleteButton()->click();
        auto* dialog = fixture_->window->findChild<DeleteStoreDialog*>();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->storeName()->text(), QString("Feu Stop"));
        QVERIFY(!dialog->deleteButton()->isEnabled());
        for (const QString& typed : QStringList{"feu stop", "Feu Stop ", " Feu Stop", "Feu"}) {
            dialog->nameInput()->setText(typed);
            QVERIFY2(!dialog->deleteButton()->isEnabled(), qPrintable(typed));
        }
        dialog->nameInput()->setText("Feu Stop");
        QVERIFY(dialog->deleteButton()->isEnabled());
        // A click beside the dialog.
        QTest::mouseClick(dialog->barrier(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!fixture_->window->findChild<DeleteStoreDialog*>());
        QTRY_VERIFY(page->dangerZone()->deleteButton()->isEnabled());
        QVERIFY(fixture_->storedDocument("stores/s1").has_value());
        QCOMPARE(StorePageFixture::currentPath(), QString("/store"));
    }

    // An admin asking anyway is refused by the store service: the banner
    // shows it and the page stays with the store.
    void anAdminsDeletionIsRefusedWithItsError() {
        StorePageState* page = fixture_->open("admin", "s1");
        QVERIFY(page);
        page->_deleteStore();
        auto* dialog = fixture_->window->findChild<DeleteStoreDialog*>();
        QVERIFY(dialog);
        QTest::keyClicks(dialog->nameInput(), "Feu Stop");
        dialog->deleteButton()->click();
        QTRY_VERIFY(fixture_->toasts().contains("no permission, only owner can delete store"));
        QCOMPARE(StorePageFixture::currentPath(), QString("/store"));
        QVERIFY(fixture_->storedDocument("stores/s1").has_value());
        QCOMPARE(StoreService::storeIDValue().value_or(QString()), QString("s1"));
    }

    // The owner's deletion reaches every member at once, and the page
    // leaves for the pick-store page only once the store is gone.
    void theOwnersDeletionRemovesTheStoreForEveryone() {
        const QString owner = fixture_->uids.value("owner");
        const QString admin = fixture_->uids.value("admin");
        QVariantMap fields = StoreServiceFixture::storeFields("s3", "Feu Stop Ouest");
        fields.insert("phone", QStringList{"+213555000333"});
        fields.insert("address", Address{.geopoint = {35.7, -0.6}, .place_id = 12}.json().toMap());
        fixture_->backend->seedStore("s3", {{owner, "owner"}, {admin, "admin"}}, fields);
        // The admin, signed in on another computer, watches their memberships.
        Device& office = fixture_->backend->addDevice();
        office.signIn(fixture_->emails.value("admin"));
        QStringList adminStores;
        engine::Subscription watch =
            office.database().watch(QString("users/" + admin)).listen([&](const auto& snapshot) {
                if (snapshot.data) adminStores = snapshot.data->value("stores").toMap().keys();
            });
        QTRY_VERIFY(adminStores.contains("s3"));

        StorePageState* page = fixture_->open("owner", "s3");
        QVERIFY(page);
        page->dangerZone()->deleteButton()->click();
        auto* dialog = fixture_->window->findChild<DeleteStoreDialog*>();
        QVERIFY(dialog);
        QTest::keyClicks(dialog->nameInput(), "Feu Stop Ouest");
        dialog->deleteButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!adminStores.contains("s3"), 10000);
        QTRY_COMPARE(StorePageFixture::currentPath(), QString("/pickStore"));
        QVERIFY(!fixture_->storedDocument("stores/s3").has_value());
        QVERIFY(!stored("users/" + owner).value("stores").toMap().contains("s3"));
        watch.cancel();
        office.signOut();
    }

    // Pictures: an employee only looks at them; an admin's new cover goes to
    // a path of its own and into the form, the document keeps the old one
    // until the save, and leaving without saving deletes the upload.
    void picturesChangeOnlyThroughASave() {
        StorePageState* employeePage = fixture_->open("employee", "s1");
        QVERIFY(employeePage);
        QTRY_VERIFY(employeePage->avatar()->buildCount() > 0);
        QVERIFY(!employeePage->avatar()->cover()->uploadButton()->isVisible());
        QVERIFY(!employeePage->avatar()->logo()->addPhotoButton()->isVisible() ||
                !employeePage->avatar()->logo()->addPhotoButton()->isOpen());
        employeePage->avatar()->changeCover();
        QVERIFY(!employeePage->avatar()->coverUpload());

        QTemporaryDir folder;
        QImage picture(QSize(900, 400), QImage::Format_ARGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(folder.filePath("cover.png")));
        PictureChooser chooser;
        chooser.answer = folder.filePath("cover.png");
        Device& device = fixture_->backend->device();
        PlatformPlugins::install({nullptr, nullptr, &device.database(), nullptr, &device.signIn(), nullptr,
                                  &device.files(), &chooser});
        const auto uploadCover = [&](StorePageState* page) -> QString {
            acceptCropOnceShown();
            page->avatar()->cover()->uploadButton()->click();
            if (!QTest::qWaitFor([&] { return page->formStore()->cover.has_value(); }, 10000)) return {};
            return *page->formStore()->cover;
        };

        StorePageState* page = fixture_->open("admin", "s1");
        QVERIFY(page);
        QTRY_VERIFY(page->avatar()->cover()->uploadButton()->isVisible());
        const QString unsaved = uploadCover(page);
        QVERIFY(unsaved.contains("cover"));
        QVERIFY(!stored("stores/s1").contains("cover") ||
                stored("stores/s1").value("cover").toString().isEmpty());
        QCOMPARE(storedPictures("cover").size(), 1);
        // Leaving without saving.
        fixture_->window.reset();
        QTRY_VERIFY(storedPictures("cover").isEmpty());

        page = fixture_->open("admin", "s1");
        QVERIFY(page);
        const QString kept = uploadCover(page);
        QVERIFY(!kept.isEmpty());
        QVERIFY(awaitTask(page->save()));
        QCOMPARE(stored("stores/s1").value("cover").toString(), kept);
        // Saved: nothing is left for the leaving to delete.
        QVERIFY(page->avatar()->unsaved().isEmpty());
        fixture_->window.reset();
        QCOMPARE(storedPictures("cover").size(), 1);
        device.install();
    }
};

QTEST_MAIN(StorePageTest)
#include "tst_store_page.moc"
