#pragma once

#include <qcoro/qcorotask.h>
#include <QSet>
#include <optional>

#include "engine/async/completer.h"
#include "models/client.h"
#include "routing/router_state.h"
#include "services/upload_file_stream.h"
#include "shared/forms/record_holder.h"
#include "shared/forms/record_load.h"
#include "shared/forms/record_save.h"
#include "shared/forms/upload_gate.h"
#include "shared/page_state_bases.h"

class BarIconButton;
class ClientForm;
class ProgressRing;
class QLabel;
class QScrollArea;
class QToolButton;
class RecordSaveBar;

// Creates or changes one client of the current store. Employees and above
// edit it; others see the same form disabled. Nothing is written before
// Save. A live change of the client from elsewhere reaches the fields the
// user left alone; what they typed stays. A client deleted, here or
// elsewhere, shows as deleted and is never saved again. A new picture goes to
// a path of its own: the stored one is kept until the client is saved, a
// Save waits for a picture still uploading, and pictures the stored client
// does not use are deleted when the editor is left or turns to another
// client; never one the form still shows.
class EditClientState : public EditClientStateBase {
    Q_OBJECT
public:
    explicit EditClientState(RouterState state, QWidget* parent = nullptr);
    ~EditClientState() override;

    // Where a new avatar of the client goes: a new path each time, so the
    // stored one stays until the client is saved.
    static QString avatarPath(const QString& storeId, const QString& clientId);
    // After the editor is left: the uploads that the stored client does not
    // use are deleted; never its stored avatar. A failed delete is said in a
    // banner.
    static QCoro::Task<> cleanUPPhotos(QString clientId, QSet<QString> uploads);

    // The client the route carries, if any.
    std::optional<Client> initClient() const;
    // The form's client; none while it is being obtained or failed.
    std::optional<Client> client() const;
    // Employees and above edit.
    bool enabled() const;
    bool saving() const { return saveState_.saving; }
    bool changingAvatar() const { return avatarBusy_ || upload_.has_value(); }
    // Uploads made here that no saved client holds yet.
    const QSet<QString>& unsavedUploads() const { return unsaved_; }

    // Checks the rules and writes the client, once the avatar uploading is
    // in. False without writing while a save runs, below employee, before
    // the client is there, once it is deleted or when a rule fails; a
    // refused write is said in a banner and keeps what was typed.
    QCoro::Task<bool> save();
    void _save();
    // Picks, crops and uploads a new avatar into the form.
    QCoro::Task<> updateImage();
    // Uploads the picture bytes as the form's new avatar.
    QCoro::Task<> uploadAvatar(QByteArray png);

    RecordHolder<Client>* clientValue() const { return value_; }
    ClientForm* form() const { return form_; }
    QLabel* title() const { return title_; }
    QToolButton* leadingButton() const { return leading_; }
    QToolButton* newRequestButton() const { return newRequest_; }
    QToolButton* deleteButton() const { return delete_; }
    QToolButton* shareButton() const { return share_; }
    QLabel* errorLabel() const { return error_; }
    // Says the client was deleted; hidden while it is stored.
    QLabel* goneNotice() const { return gone_; }
    RecordSaveBar* saveBar() const { return saveBar_; }

protected:
    void initState() override;
    void build() override;
    void dispose() override;
    void changeEvent(QEvent* event) override;
    void routeChanged(RouterState state);

private:
    QWidget* makeAppBar();
    QCoro::Task<> obtainClient();
    void showClient(const Client& client);
    void dropForm();
    void watchClient(const QString& clientId);
    void committed(const Client& before, const Client& saved);
    QCoro::Task<> deleteClient(Client client);
    void leave();
    void translate();
    void applyLook();

    RouterState state_;
    engine::Completer<QString> country_;
    RecordLoad<Client> load_;
    RecordSaveState saveState_;
    bool avatarBusy_ = false;
    std::optional<UploadFileStream> upload_;
    UploadGate uploads_;
    QSet<QString> unsaved_;

    RecordHolder<Client>* value_ = nullptr;
    ClientForm* form_ = nullptr;
    QLabel* title_ = nullptr;
    QToolButton* leading_ = nullptr;
    QToolButton* newRequest_ = nullptr;
    QToolButton* delete_ = nullptr;
    QToolButton* share_ = nullptr;
    ProgressRing* spinner_ = nullptr;
    QLabel* error_ = nullptr;
    QLabel* gone_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    RecordSaveBar* saveBar_ = nullptr;
};

// The page of the client editor's route.
class EditClient : public EditClientState, public RoutedContent {
    Q_OBJECT
public:
    EditClient(const RouterState& state, const QString& pageKey, QWidget* parent = nullptr);

    const QString& pageKey() const { return pageKey_; }
    void didUpdateRouterState(const RouterState& state) override { routeChanged(state); }

private:
    QString pageKey_;
};
