#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <optional>
#include <tuple>

#include "models/address.h"
#include "models/user.h"
#include "services/upload_file_stream.h"
#include "shared/forms/record_holder.h"
#include "shared/page_state_bases.h"

class DangerZone;
class Form;
class FormField;
class LinkedAccounts;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class SimpleAvatar;
class AddPhotoButton;
class WaitingPhoneField;

// The signed-in user's own profile: names, e-mail with its verification
// badge, address and phone number in one form, the picture, and, once the
// profile is complete, the linked sign-in methods and the account's
// deletion. A user whose profile is not complete yet is held here by the
// router, so the page then offers the language and the theme itself.
class ProfilePageState : public ProfilePageStateBase {
    Q_OBJECT
public:
    static constexpr int kCardMaxWidth = 600;
    static constexpr int kNameMaxLength = 50;
    static constexpr std::chrono::milliseconds kFormChangeDelay{100};
    static constexpr std::chrono::milliseconds kPickerDelay{1000};

    explicit ProfilePageState(QWidget* parent = nullptr);
    ~ProfilePageState() override;

    // Whether what the form holds differs from the stored profile.
    bool formDiffers() const { return formDiffers_; }
    // The profile the form edits: what the user typed over the stored one.
    RecordHolder<User>* profileValue() const { return profile_; }
    // The user's profile is complete: the linked accounts and the danger zone show.
    bool completeMode() const;
    bool avatarBusy() const { return avatarBusy_; }
    const std::optional<UploadFileStream>& upload() const { return upload_; }

    void _formChange();
    void _save();
    void updateImage();
    void _deleteAccount();

    Form* form() const { return form_; }
    FormField* field(const QString& name) const;
    QLineEdit* firstNameInput() const { return firstName_; }
    QLineEdit* lastNameInput() const { return lastName_; }
    QLineEdit* emailInput() const { return email_; }
    QLineEdit* addressInput() const { return address_; }
    WaitingPhoneField* phoneField() const { return phone_; }
    QAction* verificationBadge() const { return badge_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* signOutButton() const { return signOut_; }
    QToolButton* languageButton() const { return language_; }
    QToolButton* themeButton() const { return theme_; }
    SimpleAvatar* avatar() const { return avatar_; }
    AddPhotoButton* addPhotoButton() const { return addPhoto_; }
    LinkedAccounts* linkedAccounts() const { return linked_; }
    DangerZone* dangerZone() const { return danger_; }
    // The last save, while it runs or once it ended.
    bool saving() const { return saving_; }

protected:
    void firstFrame() override;
    void build() override;
    void onUserChnage(std::optional<User> value) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeAppBar();
    QWidget* makeForm();
    QWidget* labelled(const char* labelKey, QWidget* field);
    QWidget* addressField(const MyBuildContext& context, std::function<void()> open);
    void addressPicked(std::optional<Address> address);
    // The inputs show the form's profile.
    void showProfile();
    const std::optional<Address>& addressValue() const { return profile_->value().address; }
    QCoro::Task<> settleThenSave();
    void showAvatar();
    void showBadge();
    void tapBadge();
    void applyLook();
    void translate();
    QCoro::Task<> save(User user);
    QCoro::Task<> changeImage();

    bool formDiffers_ = false;
    bool avatarBusy_ = false;
    bool saving_ = false;
    // The user is being asked about fields changed elsewhere.
    bool settling_ = false;
    std::optional<UploadFileStream> upload_;
    QString countryCode_;
    std::function<void()> _openMapPicker;
    // What the avatar shows now, so it is made again only when that changes.
    std::optional<std::tuple<std::optional<QString>, bool, bool>> avatarShown_;

    Form* form_;
    RecordHolder<User>* profile_;
    QTimer* formChangeTimer_;
    QLabel* title_ = nullptr;
    QToolButton* back_ = nullptr;
    QPushButton* signOut_ = nullptr;
    QPushButton* barSignOut_ = nullptr;
    QToolButton* language_ = nullptr;
    QToolButton* theme_ = nullptr;
    QFrame* card_ = nullptr;
    class QVBoxLayout* bodyLayout_ = nullptr;
    QWidget* avatarBox_ = nullptr;
    SimpleAvatar* avatar_ = nullptr;
    AddPhotoButton* addPhoto_ = nullptr;
    QLineEdit* firstName_ = nullptr;
    QLineEdit* lastName_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLineEdit* address_ = nullptr;
    QAction* badge_ = nullptr;
    WaitingPhoneField* phone_ = nullptr;
    QPushButton* save_ = nullptr;
    LinkedAccounts* linked_ = nullptr;
    DangerZone* danger_ = nullptr;
    QList<std::pair<QLabel*, const char*>> labels_;
};

// The page of the profile route.
class ProfilePage : public ProfilePageState {
    Q_OBJECT
public:
    explicit ProfilePage(const QString& pageKey, QWidget* parent = nullptr);

    const QString& pageKey() const { return pageKey_; }

private:
    QString pageKey_;
};
