/*
 * Builds one of two dialogs from a variant, a PDF or a link, and carries out its actions through
 * the share plugin. The private constructor wires the buttons, and that choice decides which
 * alternative the handlers may read with std::get. Outcomes go through showStatus, which also
 * restyles the dialog. Saving is asynchronous: a file dialog opens, its signal leads to writePdf,
 * and only a successful write sets savedPath_ and runs the follow-up, which is how mailing a PDF
 * waits for its file. share() stays suspended until the dialog is finished or destroyed.
 */
#include "shared/share_dialog.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "engine/async/completer.h"
#include "engine/plugins/share_plugin.h"
#include "extensions/my_string.h"
#include "shared/icon_text_button.h"
#include "utils/app_icons.h"
#include "utils/platform_plugins.h"
#include "widgets/data_label.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kShareDialogWidth = 360;
constexpr int kShareIconSize = 22;

QPushButton* shareAction(AppIcons::Name icon, const QString& text, const QString& objectName,
                         QWidget* parent) {
    auto* button = new IconTextButton(text, parent);
    button->setContentAlignment(Qt::AlignLeading);
    // The name is also the button's selector in applyTheme's style sheet, so a new action needs
    // its name added there to be styled.
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The icon's number is kept on the button so that applyTheme can draw it again in the current
    // primary colour.
    button->setProperty("shareIcon", static_cast<int>(icon));
    button->setIconSize(QSize(kShareIconSize, kShareIconSize));
    return button;
}

QUrl mailtoLink(const QString& subject, const QString& body) {
    QUrlQuery query;
    // Encoded beforehand so that separators inside the text stay text: "Cats & dogs" enters the
    // query as "Cats%20%26%20dogs", where a bare & would start another item.
    query.addQueryItem(QStringLiteral("subject"), QString::fromUtf8(QUrl::toPercentEncoding(subject)));
    query.addQueryItem(QStringLiteral("body"), QString::fromUtf8(QUrl::toPercentEncoding(body)));
    QUrl url(QStringLiteral("mailto:"));
    url.setQuery(query);
    return url;
}

}  // namespace

ShareDialog::ShareDialog(SharedPdf pdf, QWidget* parent)
    : ShareDialog(std::variant<SharedPdf, SharedLink>(std::move(pdf)), parent) {}

ShareDialog::ShareDialog(SharedLink link, QWidget* parent)
    : ShareDialog(std::variant<SharedPdf, SharedLink>(std::move(link)), parent) {}

ShareDialog::ShareDialog(std::variant<SharedPdf, SharedLink> content, QWidget* parent)
    // The app's own card, as its other dialogs are: no frame of the system's around it.
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), content_(std::move(content)) {
    // The sheet's background and border rule matches this name.
    setObjectName(QStringLiteral("shareDialog"));
    setWindowTitle(MyString::tr("Share"));
    setMinimumWidth(kShareDialogWidth);
    title_ = new DataLabel(MyString::tr("Share"), this);
    title_->setObjectName(QStringLiteral("shareTitle"));
    subtitle_ = new DataLabel(this);
    subtitle_->setObjectName(QStringLiteral("shareSubtitle"));
    subtitle_->setWordWrap(true);
    subtitle_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(4);
    layout->addWidget(title_);
    layout->addWidget(subtitle_);
    layout->addSpacing(10);

    // Only the buttons of the chosen branch are created. The others stay null, which applyTheme
    // and users of the accessors have to expect.
    if (const auto* pdf = std::get_if<SharedPdf>(&content_)) {
        subtitle_->setText(pdf->fileName);
        save_ = shareAction(AppIcons::Name::save, MyString::tr("Save as file"), QStringLiteral("shareSave"),
                            this);
        mail_ = shareAction(AppIcons::Name::mail, MyString::tr("E-mail"), QStringLiteral("shareMail"), this);
        // The empty function means that nothing follows the save, unlike in mailPdf.
        connect(save_, &QPushButton::clicked, this, [this] { askWhereToSave({}); });
        connect(mail_, &QPushButton::clicked, this, &ShareDialog::mailPdf);
        layout->addWidget(save_);
        layout->addWidget(mail_);
    } else {
        const auto& link = std::get<SharedLink>(content_);
        subtitle_->setText(link.link);
        if (!link.title.isEmpty()) {
            setWindowTitle(link.title);
            title_->setText(link.title);
        }
        copy_ = shareAction(AppIcons::Name::contentCopy, MyString::tr("Copy link"),
                            QStringLiteral("shareCopy"), this);
        mail_ =
            shareAction(AppIcons::Name::mail, MyString::tr("E-mail link"), QStringLiteral("shareMail"), this);
        connect(copy_, &QPushButton::clicked, this, &ShareDialog::copyLink);
        connect(mail_, &QPushButton::clicked, this, &ShareDialog::mailLink);
        layout->addWidget(copy_);
        layout->addWidget(mail_);
    }

    status_ = new DataLabel(this);
    status_->setObjectName(QStringLiteral("shareStatus"));
    status_->setWordWrap(true);
    // Hidden until the first outcome, so that an empty line takes no room in the layout.
    status_->hide();
    layout->addSpacing(6);
    layout->addWidget(status_);

    // Extra height goes below the actions, the close button stays at the bottom.
    layout->addStretch(1);
    close_ = new QPushButton(MyString::tr("Close"), this);
    close_->setObjectName(QStringLiteral("shareClose"));
    close_->setDefault(true);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    layout->addSpacing(8);
    layout->addWidget(close_, 0, Qt::AlignRight);
    // Comes last because applyTheme uses the three labels without a null check and styles only the
    // buttons that exist by then.
    applyTheme();
}

QCoro::Task<> ShareDialog::share(SharedPdf pdf, QWidget* parent) {
    QCoro::Task<> closing = openAndWait(new ShareDialog(std::move(pdf), parent));
    co_await std::move(closing);
}

QCoro::Task<> ShareDialog::share(SharedLink link, QWidget* parent) {
    QCoro::Task<> closing = openAndWait(new ShareDialog(std::move(link), parent));
    co_await std::move(closing);
}

// Takes a dialog allocated with new and leaves its deletion to Qt, so the pointer must not be used
// once the wait is over.
QCoro::Task<> ShareDialog::openAndWait(ShareDialog* dialog) {
    engine::Completer<void> closed;
    // Closed by its buttons, or gone with the window it was opened over.
    connect(dialog, &QDialog::finished, [closed]() mutable { closed.complete(); });
    connect(dialog, &QObject::destroyed, [closed]() mutable { closed.complete(); });
    // On an ordinary close, finished comes first and destroyed follows when the deferred deletion
    // runs.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() makes the dialog window modal and returns at once, so the coroutine does the waiting
    // and no nested event loop is needed.
    dialog->open();
    QCoro::Task<> waiting = closed.future();
    co_await std::move(waiting);
}

// Asks for a path and saves there, then runs afterSaving if it holds a function and the write
// succeeded. If a file dialog is already showing, it is brought forward with the follow-up it was
// opened with.
void ShareDialog::askWhereToSave(std::function<void()> afterSaving) {
    if (!platform()) return;
    // A dialog that closed may wait for its deletion: only an open one counts.
    if (fileDialog_ && fileDialog_->isVisible()) {
        fileDialog_->raise();
        return;
    }
    // std::get throws for a link, so this may be reached only from the PDF buttons.
    const auto& pdf = std::get<SharedPdf>(content_);
    // The user's documents (home without them), never the program's folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A repeated save starts where the last one went: after /home/u/work/a.pdf the dialog opens in
    // /home/u/work.
    const QString folder = savedPath_                     ? QFileInfo(*savedPath_).absolutePath()
                           : QFileInfo(documents).isDir() ? documents
                                                          : QDir::homePath();
    // A path with a file name both opens the folder and proposes the name.
    fileDialog_ = new QFileDialog(this, MyString::tr("Save as file"), QDir(folder).filePath(pdf.fileName),
                                  QStringLiteral("PDF (*.pdf)"));
    fileDialog_->setObjectName(QStringLiteral("shareFileDialog"));
    fileDialog_->setAcceptMode(QFileDialog::AcceptSave);
    fileDialog_->setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets one: "report" becomes "report.pdf".
    fileDialog_->setDefaultSuffix(QStringLiteral("pdf"));
    fileDialog_->setAttribute(Qt::WA_DeleteOnClose);
    // Cancelling emits no fileSelected, so neither the write nor the follow-up runs. The follow-up
    // is copied into the connection because this function returns long before the user chooses.
    connect(fileDialog_, &QFileDialog::fileSelected, this, [this, afterSaving](const QString& path) {
        if (writePdf(path) && afterSaving) afterSaving();
    });
    fileDialog_->open();
}

// On null the message is already on screen, so callers just return.
engine::SharePlugin* ShareDialog::platform() {
    // Without the share plugin (a program run without its host) nothing
    // reaches the clipboard, the disk or the mail program: each action says so.
    engine::SharePlugin* share = PlatformPlugins::share();
    if (!share) showStatus(MyString::tr("Sharing is not available on this computer"), true);
    return share;
}

// Turns a std::exception from the plugin into a status line and a false result, which stops the
// follow-up.
bool ShareDialog::writePdf(const QString& path) {
    engine::SharePlugin* share = platform();
    if (!share) return false;
    try {
        share->saveToFile(path, std::get<SharedPdf>(content_).bytes);
    } catch (const std::exception& error) {
        showStatus(MyString::tr("The file could not be saved: {reason}",
                                {{"reason", QString::fromUtf8(error.what())}}),
                   true);
        return false;
    }
    // Set only after the write succeeded, so a failed attempt leaves the previous path in force.
    // It must also be set before returning, since mailPdf's follow-up reads it.
    savedPath_ = path;
    showStatus(MyString::tr("Saved to {path}", {{"path", QDir::toNativeSeparators(path)}}), false);
    return true;
}

void ShareDialog::mailPdf() {
    const auto& pdf = std::get<SharedPdf>(content_);
    // Subject and body are copied because the lambda may run after this function has returned.
    // savedPath_ is read through this instead, as it may get its value only from the save that
    // comes before the mail.
    auto mail = [this, subject = pdf.subject, body = pdf.body] {
        openMail(subject, body,
                 MyString::tr("Saved to {path}", {{"path", QDir::toNativeSeparators(*savedPath_)}}) + '\n' +
                     MyString::tr("Attach the saved file to your message"));
    };
    // A file saved earlier is reused without asking, but one deleted or moved since then is saved
    // anew.
    if (savedPath_ && QFileInfo::exists(*savedPath_)) {
        mail();
        return;
    }
    askWhereToSave(mail);
}

void ShareDialog::copyLink() {
    engine::SharePlugin* share = platform();
    if (!share) return;
    if (share->copyToClipboard(std::get<SharedLink>(content_).link))
        showStatus(MyString::tr("Link copied"), false);
    else
        showStatus(MyString::tr("The link could not be copied to the clipboard"), true);
}

// The link itself is the whole body of the message.
void ShareDialog::mailLink() {
    const auto& link = std::get<SharedLink>(content_);
    openMail(link.subject, link.link, MyString::tr("The link is ready in your e-mail program"));
}

// Success here means that the mail link was opened, not that a message was sent, so doneText
// should promise no more than that.
void ShareDialog::openMail(const QString& subject, const QString& body, const QString& doneText) {
    engine::SharePlugin* share = platform();
    if (!share) return;
    if (share->openLink(mailtoLink(subject, body)))
        showStatus(doneText, false);
    else
        showStatus(MyString::tr("No e-mail program could be opened"), true);
}

void ShareDialog::showStatus(const QString& text, bool error) {
    // Set before applyTheme, which picks the status colour from this flag.
    statusIsError_ = error;
    status_->setText(text);
    status_->show();
    applyTheme();
}

void ShareDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Grown by a status line (after "Save as file"), it stays centred over
    // the window it was opened from rather than wherever the system puts it.
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    // geometry() of a child is relative to its own parent while a dialog's position is on the
    // screen, hence the parent's top-level window. Before the dialog is visible its position is
    // left alone.
    if (!isVisible() || !over) return;
    // For a 1600 x 900 window at (0, 0) the centre is (799, 449), so a 360 x 240 dialog goes to
    // (619, 329).
    const QPoint centred = over->geometry().center() - QPoint(width() / 2, height() / 2);
    if (pos() != centred) move(centred);
}

void ShareDialog::changeEvent(QEvent* event) {
    // The direction matters as well as the palette, because the labels' alignment is worked out by
    // hand in applyTheme.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LayoutDirectionChange)
        applyTheme();
    QDialog::changeEvent(event);
}

// Can be run at any time and again from within itself through changeEvent, so each step has to
// give the same result when repeated.
void ShareDialog::applyTheme() {
    const ThemeData theme = ThemeService::baseTheme();
    const ThemeColors& colors = theme.colors;
    title_->setFont(theme.textStyle(TextStyleRole::titleLarge).font);
    // File names and links read left to right, but stand on the side the
    // interface starts from.
    const Qt::Alignment start = Qt::AlignAbsolute | (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft);
    // AlignAbsolute keeps Qt from mirroring the side a second time: in a right-to-left interface
    // AlignRight then really means right.
    for (QLabel* label : {subtitle_, status_}) label->setAlignment(start | Qt::AlignVCenter);
    for (QPushButton* button : {save_, mail_, copy_}) {
        if (!button) continue;
        const auto icon = static_cast<AppIcons::Name>(button->property("shareIcon").toInt());
        button->setIcon(AppIcons::icon(icon, colors.primary, kShareIconSize));
        button->setFont(theme.textStyle(TextStyleRole::titleMedium).font);
    }
    QColor hover = colors.primary;
    // 0x1F is 31 of 255, about 12 percent opacity. The sheet gets this colour as HexArgb because
    // the plain name() drops the alpha.
    hover.setAlpha(0x1F);
    // The placeholders follow the order of the arguments, not their order in the text: %4 is the
    // status colour, %5 the hover fill and %6 the border.
    const QString sheet =
        QStringLiteral(
            "QDialog#shareDialog { background: %1; border: 1px solid %6; }"
            "QLabel#shareTitle { color: %2; }"
            "QLabel#shareSubtitle { color: %3; }"
            "QLabel#shareStatus { color: %4; }"
            "QPushButton#shareSave, QPushButton#shareMail, QPushButton#shareCopy { color: %2;"
            " background: transparent; border: none; border-radius: 8px; padding: 10px 8px;"
            " text-align: left; }"
            "QPushButton#shareSave:hover, QPushButton#shareMail:hover, QPushButton#shareCopy:hover"
            " { background: %5; }")
            .arg(colors.surface.name(), colors.onSurface.name(), colors.secondaryText.name(),
                 (statusIsError_ ? colors.error : colors.secondaryText).name(), hover.name(QColor::HexArgb),
                 colors.border.name());
    // A new sheet changes the palette, which brings us back here.
    if (styleSheet() != sheet) setStyleSheet(sheet);
}
