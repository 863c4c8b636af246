#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <chrono>
#include <optional>

#include "engine/async/completer.h"
#include "engine/async/resettable_completer.h"
#include "models/address.h"
#include "routing/router_state.h"
#include "shared/address_picker/address_field.h"
#include "shared/forms/record_holder.h"
#include "shared/page_state_bases.h"

class AnimatedBorder;
class BusyButton;
class CurrencyPicker;
class DangerZone;
class Form;
class FormField;
class PhoneListField;
class ProgressRing;
class QBoxLayout;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class StoreAvatar;
class StoreInfoCard;
class StoreSaveButton;

// The current store in one form: its name, slogan, contacts, address,
// currency, pictures and legal information, saved together with the user's
// own record of the membership. Managers and above edit it; Save is there
// for those the store service lets save it. Opened with "new" in its query, it is the
// page a new or unfinished store passes: no Save, no information card, and
// "Continue" to the home page once the store is complete.
class StorePageState : public StorePageStateBase {
    Q_OBJECT
public:
    static constexpr int kFormMaxWidth = 800;
    static constexpr int kLargeMaxHeight = 1100;
    static constexpr int kAppBarHeight = 56;
    static constexpr int kNewStoreBarExtra = 45;
    static constexpr int kContinueHeight = 56;
    static constexpr std::chrono::seconds kSaveLimit{30};
    static constexpr std::chrono::seconds kBorderTurn{5};
    static constexpr std::chrono::seconds kFormVisibleLimit{10};

    explicit StorePageState(RouterState state, QWidget* parent = nullptr);
    ~StorePageState() override;

    // The route's query holds "new".
    bool newStore() const;
    // The store the navigation carried along, if any.
    std::optional<Store> routeStore() const;
    // The signed-in user is a manager or above in the current store.
    bool canEdit() const;
    // The user may save the store (admin or owner on both sides), and so
    // change its pictures.
    bool canSave() const;
    bool saving() const { return cycle_.loading(); }
    // The page's store: the current one, or the one being completed.
    const std::optional<Store>& pageStore() const { return store; }

    // Writes the form's store and the user's membership together. Fields
    // the user changed that were also changed elsewhere are settled first
    // (keep mine or take theirs). False without writing while a save runs,
    // when the user answers neither, or without a store or a role in it; a
    // refused write fails the task.
    QCoro::Task<bool> save();
    // "Save": runs save and shows a failure in an error banner.
    void _save();
    // "Continue": saves a complete store and goes home.
    QCoro::Task<> continueFun();
    // "Delete Store": asks for the name, then deletes.
    void _deleteStore();
    // The signed-in user owns the store the form holds.
    bool ownsFormStore() const;
    // Prepares the store a new-store visit completes.
    QCoro::Task<> checkIsNew();

    // The store the form holds; none before the form shows.
    std::optional<Store> formStore() const;
    // The form's store value, which every control replaces.
    RecordHolder<Store>* storeValue() const { return value_; }
    Form* form() const { return form_; }
    FormField* field(const QString& name) const;

    QLabel* title() const { return title_; }
    QToolButton* exitButton() const { return exit_; }
    QToolButton* menuButton() const { return menu_; }
    QPushButton* selectStoreButton() const { return selectStore_; }
    QToolButton* selectStoreIcon() const { return selectStoreIcon_; }
    QProgressBar* progressLine() const { return progressLine_; }
    AnimatedBorder* formBorder() const { return formBorder_; }
    QFrame* formCard() const { return formCard_; }
    StoreInfoCard* infoCard() const { return infoCard_; }
    StoreSaveButton* saveButton() const { return save_; }
    BusyButton* continueButton() const { return continue_; }
    ProgressRing* spinner() const { return spinner_; }
    StoreAvatar* avatar() const { return avatar_; }
    QLineEdit* nameInput() const { return name_; }
    QLineEdit* subNameInput() const { return subName_; }
    QLineEdit* emailInput() const { return email_; }
    QLineEdit* addressInput() const { return address_ ? address_->input() : nullptr; }
    CurrencyPicker* currencyField() const { return currency_; }
    PhoneListField* phone() const { return phones_; }
    PhoneListField* whatsapp() const { return whatsapps_; }
    DangerZone* dangerZone() const { return danger_; }

signals:
    // The form's store value changed.
    void storeValueChanged();

protected:
    void initState() override;
    void build() override;
    void dispose() override;
    void onStoreChnage(std::optional<Store> value) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // The route changed while the page stayed.
    void routeChanged(RouterState state);

private:
    QWidget* makeAppBar();
    QWidget* makeBody();
    void showForm();
    QWidget* labelled(const char* key, QWidget* field, bool translated = true);
    void makeCurrencyField(const QString& code);
    void update(const std::function<Store(const Store&)>& change);
    void storeChanged();
    void placeSaveButton();
    void applyLook();
    void translate();

    RouterState state_;
    engine::ResettableCompleter<bool> cycle_;
    engine::Completer<QString> country_;
    QString currencyShown_;
    bool deleting_ = false;
    // The user is being asked about fields changed elsewhere.
    bool settling_ = false;
    bool checkingNew_ = false;

    Form* form_;
    RecordHolder<Store>* value_ = nullptr;
    QWidget* appBar_ = nullptr;
    QLabel* title_ = nullptr;
    QToolButton* exit_ = nullptr;
    QToolButton* menu_ = nullptr;
    QPushButton* selectStore_ = nullptr;
    QToolButton* selectStoreIcon_ = nullptr;
    QProgressBar* progressLine_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* content_ = nullptr;
    QWidget* saveRow_ = nullptr;
    QWidget* cardsBox_ = nullptr;
    QBoxLayout* cards_ = nullptr;
    AnimatedBorder* formBorder_ = nullptr;
    QFrame* formCard_ = nullptr;
    QVBoxLayout* formColumn_ = nullptr;
    ProgressRing* spinner_ = nullptr;
    QWidget* formBox_ = nullptr;
    QBoxLayout* fieldColumns_ = nullptr;
    QVBoxLayout* startColumn_ = nullptr;
    QWidget* currencyBox_ = nullptr;
    StoreInfoCard* infoCard_ = nullptr;
    StoreSaveButton* save_ = nullptr;
    QWidget* continueRow_ = nullptr;
    BusyButton* continue_ = nullptr;
    StoreAvatar* avatar_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* subName_ = nullptr;
    QLineEdit* email_ = nullptr;
    FormField* emailField_ = nullptr;
    AddressField* address_ = nullptr;
    CurrencyPicker* currency_ = nullptr;
    PhoneListField* phones_ = nullptr;
    PhoneListField* whatsapps_ = nullptr;
    DangerZone* danger_ = nullptr;
    QList<std::pair<QLabel*, const char*>> labels_;
};

// The page of the store route.
class StorePage : public StorePageState, public RoutedContent {
    Q_OBJECT
public:
    StorePage(const RouterState& state, const QString& pageKey, QWidget* parent = nullptr);

    const QString& pageKey() const { return pageKey_; }
    void didUpdateRouterState(const RouterState& state) override { routeChanged(state); }

private:
    QString pageKey_;
};
