#pragma once

#include <qcoro/qcorotask.h>
#include <QSet>
#include <functional>
#include <optional>

#include "models/store.h"
#include "services/upload_file_stream.h"
#include "shared/forms/record_holder.h"
#include "shared/page_state_bases.h"

class MyAvatar;
class StoreCover;

// The top of the store form: the cover with the logo in its notch. Both open
// full screen when they have a picture; those who may save the store also
// replace them: pick, crop, upload to a path of its own, and put the link into
// the form's store. The store document keeps its pictures until the page
// saves; uploads the form drops unsaved are deleted from storage.
class StoreAvatar : public StoreAvatarStateBase {
    Q_OBJECT
public:
    static constexpr int kDesktopHeight = 300;
    static constexpr int kHeight = 250;
    static constexpr int kLogoSide = 100;
    // From the start edge to the logo's start edge.
    static constexpr int kLogoInset = 50;
    // The cover stops this far above the bottom.
    static constexpr int kCoverGap = 40;
    static constexpr int kCoverWidth = 736;
    static constexpr int kCoverHeight = 260;

    // value is the form's store; canUpload tells whether the pictures may change.
    StoreAvatar(RecordHolder<Store>* value, std::function<bool()> canUpload, QWidget* parent = nullptr);
    ~StoreAvatar() override;

    // Where a new picture of the store goes: "stores/{id}/{kind}/{time}.png",
    // so the stored one stays until the store is saved.
    static QString picturePath(const QString& storeId, const QString& kind);

    // Shows or hides the upload buttons again when canUpload's answer changed.
    void followUploadRule();
    bool uploadsOffered() const { return offered_; }

    void changeLogo();
    void changeCover();
    // The store was saved as `saved`, replacing `before`: pictures neither
    // keeps any more are deleted.
    void committed(const Store& before, const Store& saved);
    // The form let go of what it held unsaved: uploads the stored store does
    // not use are deleted.
    void discardUnsaved();
    // The page is left: uploads the stored store does not use are deleted.
    void leave();

    const std::optional<UploadFileStream>& logoUpload() const { return logoUpload_; }
    const std::optional<UploadFileStream>& coverUpload() const { return coverUpload_; }
    // Links uploaded here that no saved store holds yet.
    const QSet<QString>& unsaved() const { return unsaved_; }
    StoreCover* cover() const { return cover_; }
    MyAvatar* logo() const { return logo_; }

protected:
    void build() override;
    void dispose() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> replaceLogo();
    QCoro::Task<> replaceCover();
    // Uploads the bytes and puts the link into the form's store.
    QCoro::Task<> upload(QByteArray bytes, QString kind);
    void deleteLink(const QString& link);
    void placeParts();
    void openViewer(const QString& link, const QImage& picture);

    RecordHolder<Store>* value_;
    std::function<bool()> canUpload_;
    // canUpload's answer when the buttons were last laid out.
    bool offered_ = false;
    std::optional<UploadFileStream> logoUpload_;
    std::optional<UploadFileStream> coverUpload_;
    QSet<QString> unsaved_;
    StoreCover* cover_;
    MyAvatar* logo_;
};
