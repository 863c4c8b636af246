/*
 * Shows a camera dialog and turns one frame into a PNG file whose path becomes the answer. open()
 * starts the source; its state and frame signals both lead to refresh(), which sets the shutter
 * and the failure text. The shutter goes through capture() and savedCapture() to close(), the same
 * way out that Cancel takes with an empty answer. The dialog owns the source, while the preview
 * merely watches it.
 */
#include "shared/camera/camera_capture_dialog.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "shared/camera/frame_preview.h"
#include "shared/camera/frame_source.h"
#include "shared/dialog_actions.h"
#include "shared/icon_text_button.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kCapturePreviewHeight = 300;

// The frame as a new PNG in the cache folder; nothing when it cannot be written.
std::optional<QString> savedCapture(const QImage& frame) {
    // The folder must exist before the temporary file can be opened in it, so mkpath() comes first
    // in the condition below and a failure there skips the rest.
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/picked");
    QTemporaryFile file(folder + QStringLiteral("/photo-XXXXXX.png"));
    // The photo has to outlive this function, so automatic removal is off and the failure path
    // removes a half-written file itself.
    file.setAutoRemove(false);
    if (!QDir().mkpath(folder) || !file.open() || !frame.save(&file, "PNG")) {
        qWarning("CameraCaptureDialog: cannot write %s: %s", qPrintable(file.fileName()),
                 qPrintable(file.errorString()));
        file.remove();
        return std::nullopt;
    }
    // The file is closed, and so flushed, on leaving this function, before the caller can use the
    // path.
    return file.fileName();
}

}  // namespace

// The source must not be null. show() comes before start() because refresh() asks
// message_->isVisible(), which is false in a hidden dialog. The last refresh() covers a start that
// emits no stateChanged, such as one that fails again from failed.
CameraCaptureDialog* CameraCaptureDialog::open(QWidget* page, std::unique_ptr<FrameSource> source) {
    auto* dialog = new CameraCaptureDialog(std::move(source), page);
    dialog->show();
    dialog->raise();
    dialog->source_->start();
    dialog->refresh();
    return dialog;
}

// The destroyed() handler keeps a copy of answer_ because the dialog's own members are already
// gone when QObject emits that signal.
CameraCaptureDialog::CameraCaptureDialog(std::unique_ptr<FrameSource> source, QWidget* page)
    : OverlayDialog(QStringLiteral("/camera"), page),
      source_(std::move(source)),
      title_(new QLabel(card())),
      preview_(new FramePreview(card())),
      message_(new QLabel(card())),
      cancel_(new IconTextButton(card())),
      shutter_(new IconTextButton(card())) {
    setObjectName(QStringLiteral("CameraCaptureDialog"));
    // A dialog that goes unanswered (its window closed) took no photo.
    connect(this, &QObject::destroyed, [answer = answer_]() mutable { answer.complete(std::nullopt); });
    card()->setObjectName(QStringLiteral("cameraCaptureCard"));
    title_->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    preview_->setObjectName(QStringLiteral("cameraCapturePreview"));
    // FramePreview has no size hint of its own, so the layout needs a fixed height to give it
    // room.
    preview_->setFixedHeight(kCapturePreviewHeight);
    preview_->setSource(source_.get());
    message_->setWordWrap(true);
    message_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("fieldError"));
    message_->setTextFormat(Qt::PlainText);
    message_->hide();
    cancel_->setObjectName(QStringLiteral("cameraCaptureCancel"));
    cancel_->setProperty("variant", QStringLiteral("text"));
    shutter_->setObjectName(QStringLiteral("cameraCaptureShutter"));
    const ThemeColors colors = ThemeService::baseTheme().colors;
    cancel_->setIcon(AppIcons::icon(AppIcons::Name::cancel, colors.primary, 20));
    shutter_->setIcon(AppIcons::icon(AppIcons::Name::addAPhoto, colors.onPrimary, 20));
    connect(cancel_, &IconTextButton::clicked, this, [this] { close(std::nullopt); });
    connect(shutter_, &IconTextButton::clicked, this, &CameraCaptureDialog::capture);
    connect(source_.get(), &FrameSource::stateChanged, this, &CameraCaptureDialog::refresh);
    // The first frame arrives after the change to running, so without this connection the shutter
    // would stay disabled.
    connect(source_.get(), &FrameSource::frameArrived, this, &CameraCaptureDialog::refresh);

    auto* buttons = new DialogActions(card());
    buttons->addButton(cancel_);
    buttons->addButton(shutter_);
    auto* column = new QVBoxLayout(card());
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(12);
    column->addWidget(title_);
    column->addWidget(preview_);
    column->addWidget(message_);
    column->addWidget(buttons);
    translate();
}

// Stops the source while the members still exist, as its stateChanged may call refresh(). After
// close() this is a second stop, so a source must bear being stopped twice.
CameraCaptureDialog::~CameraCaptureDialog() {
    source_->stop();
}

// Checks the state as well as the frame because a source keeps its latest frame after it stops or
// fails. A save that fails leaves the dialog open and unanswered.
void CameraCaptureDialog::capture() {
    const QImage frame = source_->latestFrame();
    if (frame.isNull() || source_->state() != FrameSource::State::running) return;
    std::optional<QString> photo = savedCapture(frame);
    if (!photo) {
        message_->setText(MyString::tr(QStringLiteral("something went wrong")));
        message_->show();
        return;
    }
    close(photo);
}

// The first answer wins: closing_ is set before anything else, so later calls return at once. The
// camera is let go before the answer is given, and deleteLater() is used because the call may come
// from a click of the dialog's own button.
void CameraCaptureDialog::close(std::optional<QString> photo) {
    if (closing_) return;
    closing_ = true;
    source_->stop();
    answer_.complete(std::move(photo));
    hide();
    deleteLater();
}

// Runs for each frame, so the card is laid out again just when the message appears or goes.
// Starting, or running without a frame, leaves the shutter disabled; running with a frame enables
// it.
void CameraCaptureDialog::refresh() {
    const bool failed = source_->state() == FrameSource::State::failed;
    shutter_->setEnabled(source_->state() == FrameSource::State::running && !source_->latestFrame().isNull());
    if (failed) {
        const QString detail = source_->errorDetail().isEmpty()
                                   ? MyString::tr(QStringLiteral("An unknown error occurred"))
                                   : source_->errorDetail();
        // One line each, so no language has to agree with a joining sign.
        message_->setText(MyString::tr(QStringLiteral("Could not start the camera")) + QLatin1Char('\n') +
                          detail);
    }
    if (message_->isVisible() != failed) {
        message_->setVisible(failed);
        layoutCard();
    }
}

void CameraCaptureDialog::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
}

// refresh() renews the failure text, though a detail the source supplied stays as it was worded.
// The card is laid out here in any case, since new texts can change its size without changing the
// message's visibility.
void CameraCaptureDialog::translate() {
    title_->setText(MyString::tr(QStringLiteral("camera")));
    cancel_->setText(MyString::tr(QStringLiteral("Cancel")));
    shutter_->setText(MyString::tr(QStringLiteral("Take photo")));
    refresh();
    layoutCard();
}
