/*
 * Shows one client in a form and writes it back to the store. The route's client or id goes
 * through obtainClient to load_, which calls showClient; that makes the record holder value_ and
 * the form on it. Changes end in setState, and build() sets the widgets from the state. Pictures
 * upload apart from the save: unsaved_ keeps the links no stored client holds yet, and committed
 * and leave decide which are deleted. Coroutines keep guarded pointers to the page and often its
 * holder, since either may be gone when they resume.
 */
#include "pages/home/clients/edit_client.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "extensions/my_future.h"
#include "extensions/my_string.h"
#include "models/my_ui_image.h"
#include "pages/home/clients/client_avatar.h"
#include "pages/home/clients/client_form.h"
#include "pages/home/clients/clients_page.h"
#include "pages/orders/orders_page.h"
#include "routing/leave_page.h"
#include "routing/page_name.h"
#include "services/geo/geo_coding_service.h"
#include "services/store_service.h"
#include "shared/bar_icon_button.h"
#include "shared/forms/edit_conflict_dialog.h"
#include "shared/forms/form.h"
#include "shared/forms/record_body.h"
#include "shared/forms/record_save_bar.h"
#include "shared/home/home_builder.h"
#include "shared/image_cropper.h"
#include "shared/image_viewer.h"
#include "shared/my_image_picker.h"
#include "shared/progress_ring.h"
#include "shared/toasts/custom_banner.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kClientBarHeight = 56;
constexpr int kClientBarButton = 44;
constexpr std::chrono::milliseconds kSavedBannerDelay{200};

// The client's fields the form edits, named by their labels.
QList<RecordField<Client>> clientFields() {
    using Field = RecordField<Client>;
    return {Field::of(QStringLiteral("First Name"), &Client::firstName),
            Field::of(QStringLiteral("Last Name"), &Client::lastName),
            Field::of(QStringLiteral("Phone Number"), &Client::phoneNumber),
            Field::of(QStringLiteral("Email"), &Client::email),
            Field::of(QStringLiteral("Address"), &Client::address),
            Field::of(QStringLiteral("Car Type"), &Client::carType),
            Field::of(QStringLiteral("Year Model"), &Client::yearModel),
            Field::of(QStringLiteral("Fire Ext Capacity"), &Client::fireExtinguisherCapacity),
            Field::of(QStringLiteral("Unit"), &Client::fireExtinguisherUnit),
            Field::of(QStringLiteral("Change Client Image"), &Client::avatar),
            Field::of(QStringLiteral("RC"), &Client::rc),
            Field::of(QStringLiteral("NIF"), &Client::nif),
            Field::of(QStringLiteral("AI"), &Client::ai),
            Field::of(QStringLiteral("NIS"), &Client::nis),
            Field::of(QStringLiteral("MF"), &Client::mf),
            Field::of(QStringLiteral("RIB"), &Client::rib),
            Field::of(QStringLiteral("Activity"), &Client::activity),
            Field::of(QStringLiteral("Social Capital"), &Client::socialCapital)};
}

// A missing link and an empty one both count as no picture.
bool holdsLink(const Client::Text& link) {
    return link && !link->isEmpty();
}

BarIconButton* clientBarButton(const QString& objectName, QWidget* parent, int iconSize = 24) {
    auto* button = new BarIconButton(kClientBarButton, iconSize, parent);
    button->setObjectName(objectName);
    return button;
}

}  // namespace

// load_ works on the page through these callbacks: showClient makes the holder and the form,
// dropForm takes them away, and .holder reads value_ at the time of asking because it changes with
// each client.
EditClientState::EditClientState(RouterState state, QWidget* parent)
    : EditClientStateBase(parent),
      state_(std::move(state)),
      load_({.page = this,
             .holder = [this] { return value_; },
             .drop = [this] { dropForm(); },
             // The spinner stands for the form while there is none.
             .loading = {},
             .show = [this](const Client& client) { showClient(client); },
             .changed = [this] { setState(); },
             .followsDeletion = true}) {
    setObjectName(QStringLiteral("EditClient"));
    setAutoFillBackground(true);
    // Asked once: the phone input of every client shown here starts on it.
    const MyFuture::Done<QString> feed(country_);
    // The answer fills country_, and the form is given its future, so a client can be shown before
    // the country is known.
    feed(GeoCodingService::ipCountry());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeAppBar());
    gone_ = recordGoneNotice(QStringLiteral("clientGoneNotice"), this);
    column->addWidget(gone_);
    spinner_ = new ProgressRing(36, this);
    column->addWidget(spinner_, 1, Qt::AlignCenter);
    error_ = recordLoadError(QStringLiteral("clientLoadError"), this);
    column->addWidget(error_, 1);
    scroll_ = recordFormScroll(QStringLiteral("clientScroll"), this);
    scroll_->hide();
    column->addWidget(scroll_, 1);
    saveBar_ = new RecordSaveBar(this);
    connect(saveBar_, &RecordSaveBar::saveRequested, this, &EditClientState::_save);
    column->addWidget(saveBar_);
    translate();
    applyLook();
}

EditClientState::~EditClientState() {
    // Covers a page destroyed without dispose(). After a dispose() unsaved_ is already empty, so
    // no picture is deleted twice.
    leave();
}

QWidget* EditClientState::makeAppBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setFixedHeight(kClientBarHeight);
    leading_ = clientBarButton(QStringLiteral("clientLeading"), bar, 35);
    // Leaving hands back what the holder has now, which go2Client returns to its caller on mobile
    // screens. With no client loaded the variant is empty and the caller gets nothing.
    connect(leading_, &QToolButton::clicked, this,
            [this] { leavePage(this, value_ ? QVariant::fromValue(value_->value()) : QVariant()); });
    title_ = new QLabel(bar);
    title_->setObjectName(QStringLiteral("clientTitle"));
    title_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("appBarTitle"));
    newRequest_ = clientBarButton(QStringLiteral("clientNewRequest"), bar);
    connect(newRequest_, &QToolButton::clicked, this, [this] {
        // The client is asked for at the click, not when connecting, because one page can show
        // several in turn.
        if (const std::optional<Client> current = client())
            engine::detach(OrdersPage::go2Request(MyBuildContext(this), {.client = current, .push = true}));
    });
    delete_ = clientBarButton(QStringLiteral("clientDelete"), bar);
    // The prompt and its outcome are said in banners; the editor stays open.
    connect(delete_, &QToolButton::clicked, this, [this] {
        if (const std::optional<Client> current = client()) run(deleteClient(*current));
    });
    share_ = clientBarButton(QStringLiteral("clientShare"), bar);
    connect(share_, &QToolButton::clicked, this, [this] {
        if (const std::optional<Client> current = client())
            ClientsPageState::showQrShareClient(MyBuildContext(this), *current);
    });
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    row->addWidget(leading_);
    row->addWidget(title_, 1);
    row->addWidget(newRequest_);
    row->addWidget(delete_);
    row->addWidget(share_);
    return bar;
}

// A fresh id in the name keeps an upload from overwriting the picture a stored client still shows,
// so the old one can stay until the save. Store "s1" and client "c7" give
// stores/s1/clients/c7/avatar_ followed by 32 hex digits and .png.
QString EditClientState::avatarPath(const QString& storeId, const QString& clientId) {
    return QStringLiteral("stores/%1/clients/%2/avatar_%3.png")
        .arg(storeId, clientId, QUuid::createUuid().toString(QUuid::Id128));
}

std::optional<Client> EditClientState::initClient() const {
    // The type must match exactly. A route without a client, or with something else in its extra,
    // gives nothing, and the client is then read by its id.
    if (state_.extra.metaType() == QMetaType::fromType<Client>()) return state_.extra.value<Client>();
    return std::nullopt;
}

std::optional<Client> EditClientState::client() const {
    if (!value_) return std::nullopt;
    return value_->value();
}

bool EditClientState::enabled() const {
    return MyBuildContext::employee();
}

void EditClientState::initState() {
    EditClientStateBase::initState();
    run(obtainClient());
}

void EditClientState::routeChanged(RouterState state) {
    state_ = std::move(state);
    // The desktop's list hands the open editor another client.
    if (load_.handsOver(initClient())) {
        // Must come before obtainClient: leave() needs the id of the client still in value_ to
        // clean up its unsaved pictures, and the load may drop that holder.
        leave();
        run(obtainClient());
    }
    setState();
}

// There are three ways in: the client the route brings is known at once; no id, or the id "new",
// starts an empty one; any other id is read from the store.
QCoro::Task<> EditClientState::obtainClient() {
    const QString id = state_.pathParameters.value(QStringLiteral("clientId"));
    std::optional<Client> known = initClient();
    if (!known && (id.isEmpty() || id == QStringLiteral("new"))) known = Client::empty();
    return load_.obtain({
        .known = std::move(known),
        .id = id,
        .read = [](const QString& clientId) { return StoreService::getClient(clientId); },
        // A link to a client that is not stored opens a new one under that id.
        .create = [](QString clientId) -> QCoro::Task<Client> { co_return Client::empty(clientId); },
    });
}

void EditClientState::showClient(const Client& client) {
    // The holder comes first since the form is built on it, and the watch on the stored client
    // comes last, when there is something for its news to reach.
    value_ = new RecordHolder<Client>(client, clientFields(), this);
    connect(value_, &RecordNotifier::changed, this, [this] { setState(); });
    form_ = new ClientForm(value_, [this] { return country_.future(); });
    connect(form_->avatar(), &ClientAvatar::changeRequested, this, [this] { run(updateImage()); });
    // The picture already on screen goes along with the link to the viewer. Without a link nothing
    // opens.
    connect(form_->avatar(), &ClientAvatar::openPicture, this, [this](const QImage& picture) {
        const Client::Text link = value_ ? value_->value().avatar : std::nullopt;
        if (!holdsLink(link)) return;
        PageName::NavigationOptions navigation;
        navigation.extra = QVariant::fromValue(PhotoViewerArgs(*link, picture));
        engine::detach(PageName(PageName::imageViewer).pushNamed(navigation));
    });
    // The scroll area takes ownership of the form, which is why dropForm has to take it out again.
    scroll_->setWidget(form_);
    watchClient(client.id);
    setState();
}

// Clears what belongs to the client shown. An upload under way is only forgotten, not stopped:
// uploadAvatar finds its holder replaced when it resumes and deletes the file.
void EditClientState::dropForm() {
    upload_.reset();
    avatarBusy_ = false;
    if (form_) {
        // Taken out first, so the scroll area no longer owns a form that is about to be deleted.
        scroll_->takeWidget();
        // Deletion waits for the event loop, because this may run within a signal of the form. The
        // pointers are cleared at once, and waiting coroutines compare against them.
        form_->deleteLater();
        form_ = nullptr;
    }
    if (value_) {
        value_->deleteLater();
        value_ = nullptr;
    }
}

void EditClientState::watchClient(const QString& clientId) {
    load_.follow(StoreService::clientStream(clientId));
}

QCoro::Task<bool> EditClientState::save() {
    // Refuses while a save is running, without a loaded client, without the right to edit and for
    // a client already deleted, which a write would bring back.
    if (saveState_.busy() || !value_ || !enabled() || value_->gone()) co_return false;
    if (!form_->form()->validate()) co_return false;
    QPointer<EditClientState> self(this);
    // The callbacks may run after the page is gone, so they go through `self`. The upload gate is
    // copied into .ready for the same reason: the wait must not depend on the page's own member.
    auto saving = saveRecord<Client>({
        .page = this,
        .state = saveState_,
        .holder = [self] { return self ? self->value_ : nullptr; },
        .changed =
            [self] {
                if (self) self->setState();
            },
        // A first save takes the creation date from the server's clock.
        .write = [](const Client& client) { return StoreService::updateClient(client, client.isNew); },
        .committed =
            [self](const Client& before, const Client& stored) {
                if (self) self->committed(before, stored);
            },
        // The avatar uploading goes into the record saved.
        .ready = [uploads = uploads_] { return uploads.passed(); },
    });
    const bool written = co_await std::move(saving);
    // With the page gone the result still goes back to the caller, only without a banner.
    if (!self || !written) co_return written;
    // The page is the timer's context, so no banner comes if it is destroyed within the 200 ms.
    QTimer::singleShot(kSavedBannerDelay, this, [this] {
        CustomBanner::show(this, MyString::tr(QStringLiteral("Client has been saved")),
                           ToastificationType::success);
    });
    co_return true;
}

void EditClientState::_save() {
    // The pointer is a parameter, not a capture. A coroutine keeps its parameters in its own
    // frame, while captures live in the lambda object, which is gone once this statement ends.
    run([](QPointer<EditClientState> self) -> QCoro::Task<> {
        auto saving = self->save();
        co_await std::move(saving);
    }(this));
}

// Settles the pictures after a save. Say the stored client had A and B was uploaded: `before`
// holds A, `saved` holds B and the form shows B. A is deleted, and B leaves unsaved_ without being
// deleted, as the stored client now keeps it.
void EditClientState::committed(const Client& before, const Client& saved) {
    // The picture the saved client replaced, and uploads it did not keep;
    // never the one the form shows now (put in while the save ran), which
    // waits for the next save or for the editor to be left.
    const Client::Text shown = value_ ? value_->value().avatar : std::nullopt;
    if (holdsLink(before.avatar) && before.avatar != saved.avatar) {
        // The replaced picture can still be the one in the form. It then joins the unsaved ones
        // instead of being deleted under the user's eyes.
        if (before.avatar == shown)
            unsaved_.insert(*before.avatar);
        else
            engine::detach(UploadFileStream::delete_(*before.avatar));
    }
    // Goes over a copy, because the loop removes links from the set itself.
    for (const QString& link : QSet<QString>(unsaved_)) {
        // Shown but not saved: the link stays in unsaved_, so a later save or leaving the editor
        // decides about it.
        if (link == shown && link != saved.avatar) continue;
        unsaved_.remove(link);
        if (link != saved.avatar) engine::detach(UploadFileStream::delete_(link));
    }
}

QCoro::Task<> EditClientState::deleteClient(Client client) {
    QPointer<EditClientState> self(this);
    // Remembers which client the question was about. If the editor has moved on to another by the
    // time of the answer, that one must not be marked as deleted.
    QPointer<RecordNotifier> holder(value_);
    auto deleting = ClientsPage::ask2DeleteClient(std::move(client), MyBuildContext(this));
    const bool deleted = co_await std::move(deleting);
    // At once: the live view says it a moment later.
    if (self && deleted && holder && holder == self->value_) self->value_->markGone();
}

QCoro::Task<> EditClientState::updateImage() {
    if (changingAvatar() || !enabled() || !value_) co_return;
    QPointer<EditClientState> self(this);
    QPointer<RecordNotifier> holder(value_);
    // Set before the first wait, so a second click while the picker is open finds the change under
    // way and returns.
    avatarBusy_ = true;
    setState();
    std::optional<QByteArray> png;
    // The exception is kept for later instead of being shown in the catch block, since the page
    // may be gone and is checked first.
    std::exception_ptr failure;
    try {
        auto picking = MyImagePicker::pickImage(MyBuildContext(this),
                                                MyString::tr(QStringLiteral("Change Client Image")),
                                                QSize(300, 300), CameraDevice::front);
        const std::optional<QString> file = co_await std::move(picking);
        // No file means the user cancelled. png then stays unset, and the change ends further down
        // without a message.
        if (file && self) {
            auto cropping = ImageCropper::cropProfile(MyBuildContext(this), *file, false);
            const std::optional<MyCropImageResult> crop = co_await std::move(cropping);
            if (crop) png = crop->data();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    avatarBusy_ = false;
    setState();
    // Said rather than only logged: the user waits for the picture.
    if (failure) CustomBanner::showFailure(this, failure);
    // A changed holder means the picture was chosen for a client no longer shown, so it is not
    // uploaded.
    if (failure || !png || png->isEmpty() || holder != value_) co_return;
    auto uploading = uploadAvatar(*png);
    co_await std::move(uploading);
}

QCoro::Task<> EditClientState::uploadAvatar(QByteArray png) {
    // One upload at a time, and none without a current store, whose id is part of the path.
    if (!value_ || upload_ || !store) co_return;
    QPointer<EditClientState> self(this);
    QPointer<RecordNotifier> holder(value_);
    // A Save waits until the picture is in the form.
    const UploadGate::Hold uploading = uploads_.hold();
    upload_ =
        UploadFileStream::updateBytes(png, MyUiImage::metadata(), avatarPath(store->id, value_->value().id));
    // A copy of its own, because dropForm may reset upload_ while the link is awaited.
    const UploadFileStream started = *upload_;
    setState();
    QString link;
    std::exception_ptr failure;
    try {
        auto linking = started.downloadUrl();
        link = co_await std::move(linking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !holder || holder != self->value_) {
        // The editor left this client while the picture uploaded: nobody can save it.
        if (!link.isEmpty()) engine::detach(UploadFileStream::delete_(link));
        co_return;
    }
    // Forgotten before the rebuild below, so the avatar stops showing progress whether the upload
    // succeeded or failed.
    upload_.reset();
    if (failure) {
        CustomBanner::showFailure(this, failure);
    } else {
        // The link counts as unsaved from the moment it exists. If the editor is left before a
        // save, leave() finds it here and the file does not stay behind.
        unsaved_.insert(link);
        // An upload replaced before any save is of no use.
        const Client::Text previous = value_->value().avatar;
        // remove() is true only for a link that was in the set. With A stored and B then C
        // uploaded, B's arrival leaves A alone, since the stored client still uses it; C's arrival
        // finds B in the set and deletes it.
        if (holdsLink(previous) && unsaved_.remove(*previous))
            engine::detach(UploadFileStream::delete_(*previous));
        value_->update([link](const Client& value) { return value.copyWith({.avatar = link}); });
    }
    setState();
}

// Takes the id and the links by value, as it goes on after the page is gone. The link the stored
// client holds is kept and the others are deleted; if there is no such client, all of them go. A
// failed read ends it before anything is deleted.
QCoro::Task<> EditClientState::cleanUPPhotos(QString clientId, QSet<QString> uploads) {
    // Read from the server: a save from this page may just have landed.
    auto reading = StoreService::isClientExist(clientId);
    const std::pair<bool, std::optional<Client>> stored = co_await std::move(reading);
    for (const QString& link : std::as_const(uploads)) {
        if (stored.second && stored.second->avatar == link) continue;
        auto deleting = UploadFileStream::delete_(link);
        co_await std::move(deleting);
    }
}

void EditClientState::leave() {
    load_.stop();
    // The set is copied into the coroutine before it is cleared below. Clearing it makes a second
    // leave() find nothing to delete.
    if (!unsaved_.isEmpty() && value_) engine::detach(cleanUPPhotos(value_->value().id, unsaved_));
    unsaved_.clear();
}

void EditClientState::dispose() {
    leave();
    EditClientStateBase::dispose();
}

// Sets the widgets from the state alone, so it can run after any change. The client may still be
// missing, so value_ is tested before its use.
void EditClientState::build() {
    const std::optional<Client> passed = initClient();
    // The form's client decides: after its first save it is the stored one's editor.
    const bool isNew = value_ ? value_->value().isNew : !passed || passed->isNew;
    const bool editable = enabled();
    const bool gone = value_ && value_->gone();
    title_->setText(MyString::tr(isNew ? QStringLiteral("Add Client") : QStringLiteral("Edit Client")));
    // A client not stored yet has nothing to delete, share or order for.
    const bool stored = value_ && !isNew && !gone;
    newRequest_->setVisible(stored && editable);
    delete_->setVisible(stored && MyBuildContext::manager());
    share_->setVisible(stored);
    gone_->setVisible(gone);
    gone_->setText(MyString::tr(QStringLiteral("This client was deleted")));
    const std::optional<QString>& loadError = load_.error();
    // Exactly one of the spinner, the error and the form shows: the form once there is a client,
    // otherwise the error if loading failed, otherwise the spinner.
    spinner_->setVisible(!value_ && !loadError);
    error_->setVisible(!value_ && loadError);
    error_->setText(loadError.value_or(QString()));
    scroll_->setVisible(value_);
    saveBar_->setBusy(saveState_.saving);
    // save() refuses a deleted client as well; the disabled button shows it beforehand.
    saveBar_->button()->setEnabled(!gone);
    // The scan button stands in the page's foot, docked or floating: the
    // save button keeps above it.
    saveBar_->setBottomInset(HomeBuilder::dockedInset(this));
    if (value_) {
        // form_ needs no test of its own, because showClient makes it together with value_ and
        // dropForm clears both.
        form_->refresh(editable);
        // There is progress only while a file uploads. During picking and cropping avatarBusy_
        // alone tells that the picture is changing.
        form_->avatar()->showPicture(value_->value().avatar, avatarBusy_,
                                     upload_ ? std::optional(upload_->progress()) : std::nullopt, editable);
    }
    // Done on each build because the leading button depends on the width: a cancel mark of 24 on
    // the desktop, a back arrow of 35 elsewhere.
    applyLook();
}

void EditClientState::changeEvent(QEvent* event) {
    EditClientStateBase::changeEvent(event);
    // Only the tooltips are translated here; the title and the notice get their texts in build(),
    // which the setState below brings about.
    if (event->type() == QEvent::LanguageChange) translate();
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange) setState();
}

void EditClientState::translate() {
    newRequest_->setToolTip(MyString::tr(QStringLiteral("New Request")));
    delete_->setToolTip(MyString::tr(QStringLiteral("Delete")));
    share_->setToolTip(MyString::tr(QStringLiteral("Share")));
}

// The icons have their colours drawn in, so they are made again from the current theme at each
// call.
void EditClientState::applyLook() {
    const ThemeData theme = ThemeService::baseTheme();
    const QColor onSurface = theme.colors.onSurface;
    const bool wide = desktop();
    leading_->setIconSize(wide ? QSize(24, 24) : QSize(35, 35));
    leading_->setIcon(
        AppIcons::icon(wide ? AppIcons::Name::cancel : AppIcons::back, onSurface, wide ? 24 : 35));
    newRequest_->setIcon(AppIcons::icon(AppIcons::addRequest, onSurface, 24));
    delete_->setIcon(AppIcons::icon(AppIcons::Name::deleteBin, theme.colors.error, 24));
    share_->setIcon(AppIcons::icon(AppIcons::Name::share, onSurface, 24));
    title_->setFont(theme.textStyle(TextStyleRole::titleLarge).font);
}

EditClient::EditClient(const RouterState& state, const QString& pageKey, QWidget* parent)
    : EditClientState(state, parent), pageKey_(pageKey) {}
