/*
 * Drives the share dialog through its buttons and checks what reaches the disk, the clipboard and
 * the caught mailto links, along with the status text. Most tests build a ShareDialog directly;
 * those that need an owner window start ShareDialog::share and await its task once the dialog has
 * closed. A DesktopShare is created before each test and dropped after it, and one test drops it
 * early to see the buttons refuse. File choices mostly go through chooseFile, which expects a
 * click to have asked for the file dialog first.
 */
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrlQuery>
#include <QtTest>

#include "../../support/await_task.h"
#include "../../support/desktop_share.h"
#include "../../support/language_switch.h"
#include "../../support/link_catcher.h"
#include "shared/share_dialog.h"

namespace {

// Fully decoded, so a value compares equal to the shared text only if the link escaped it
// properly. A missing key gives an empty string.
QString queryValue(const QUrl& url, const QString& key) {
    return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded);
}

// The marker text keeps a file that cannot be opened apart from one that was written empty.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Answers the save dialog of the share dialog with the path.
bool chooseFile(ShareDialog& dialog, const QString& path) {
    // The file dialog may not exist yet, so the pointer is tested before its visibility. After 5
    // seconds the result is false, which fails the caller's QVERIFY.
    if (!QTest::qWaitFor([&] { return dialog.fileDialog() && dialog.fileDialog()->isVisible(); }, 5000))
        return false;
    QFileDialog* files = dialog.fileDialog();
    files->selectFile(path);
    // accept() is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(files, "accept");
    return true;
}

// The size is explicit because the bytes are not plain text: 9 + 44 + 3 bytes plus the literal's
// closing zero make 57. Change the number with the literal. The # and the comma in the names must
// survive both as a file name and inside a mailto link, where a bare # would start the fragment.
const SharedPdf kInvoice{
    QByteArray("%PDF-1.4\n% not a real one, but bytes to keep exactly\n\x01\x02\xff", 57),
    QStringLiteral("Facture_#1A2B, #3C4D.pdf"), QStringLiteral("Facture_#1A2B, #3C4D"),
    QStringLiteral("Facture_#1A2B, #3C4D")};

}  // namespace

// The desktop's share dialog: what it offers for a PDF and for a link, and
// that what it writes, copies or mails is exactly what was shared.
class ShareDialogTest : public QObject {
    Q_OBJECT

    testing::LanguageSwitch languages;
    testing::LinkCatcher mail{{"mailto"}};
    // One folder for the whole run, so each test saves under a name of its own and never meets
    // another's file.
    QTemporaryDir dir;
    // Optional, so that a test can take it away while the rest of the fixture stays.
    std::optional<testing::DesktopShare> share;

private slots:
    void initTestCase() {
        // The button and status texts are compared in English.
        languages.use(QStringLiteral("en"));
        // The icon face is in the built assets.
        Assets::setRoot(TAVOK_BUILT_ASSETS);
    }

    void init() {
        // The catcher outlives the single test, and the tests count its links from zero.
        mail.opened.clear();
        share.emplace();
    }
    void cleanup() { share.reset(); }

    void aPdfIsOfferedAsAFileOrAMail() {
        ShareDialog dialog(kInvoice);
        QVERIFY(dialog.saveButton());
        QVERIFY(dialog.mailButton());
        QVERIFY(!dialog.copyButton());
        QCOMPARE(dialog.saveButton()->text(), QStringLiteral("Save as file"));
        QCOMPARE(dialog.mailButton()->text(), QStringLiteral("E-mail"));

        ShareDialog link(SharedLink{"https://tavok.app/invite?t=abc", "Join my store"});
        QVERIFY(!link.saveButton());
        QCOMPARE(link.copyButton()->text(), QStringLiteral("Copy link"));
        QCOMPARE(link.mailButton()->text(), QStringLiteral("E-mail link"));
    }

    void savingWritesTheExactBytesUnderTheChosenName() {
        ShareDialog dialog(kInvoice);
        dialog.show();
        dialog.saveButton()->click();
        // The file dialog has to exist as soon as the click returns; nothing here waits for it.
        QVERIFY(dialog.fileDialog());
        // The document's own name is offered, in the user's documents (home
        // without them), not the program's folder.
        const QFileInfo offered(dialog.fileDialog()->selectedFiles().value(0));
        QCOMPARE(offered.fileName(), kInvoice.fileName);
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Canonical paths on both sides, so a symbolic link in either does not make equal folders
        // differ.
        QCOMPARE(QDir(offered.absolutePath()).canonicalPath(),
                 QDir(QFileInfo(documents).isDir() ? documents : QDir::homePath()).canonicalPath());
        const QString path = dir.filePath("invoice.pdf");
        QVERIFY(chooseFile(dialog, path));
        QCOMPARE(contentsOf(path), kInvoice.bytes);
        QCOMPARE(dialog.savedPath(), std::optional<QString>(path));
        QVERIFY(dialog.statusLabel()->isVisible());
        QVERIFY(dialog.statusLabel()->text().contains(QDir::toNativeSeparators(path)));
    }

    // Grown by its status line after a save, the dialog stays centred over
    // the window it was opened from.
    void aSaveLeavesTheDialogOverItsWindow() {
        QWidget window;
        window.setGeometry(300, 200, 900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The task is held until the dialog is closed, then awaited below.
        QCoro::Task<> sharing = ShareDialog::share(kInvoice, &window);
        ShareDialog* dialog = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] { return (dialog = window.findChild<ShareDialog*>()) && dialog->isVisible(); }));
        const int before = dialog->height();
        dialog->saveButton()->click();
        QVERIFY(chooseFile(*dialog, dir.filePath("centred.pdf")));
        QVERIFY(dialog->statusLabel()->isVisible());
        QTRY_VERIFY(dialog->height() > before);
        // Two pixels allow for rounding. With the window's centre at (749, 549), a dialog centred
        // at (750, 550) is 2 away and passes; one at (751, 550) is 3 away and fails.
        QTRY_VERIFY((dialog->geometry().center() - window.geometry().center()).manhattanLength() <= 2);
        dialog->closeButton()->click();
        testing::awaitTask(std::move(sharing), std::chrono::seconds(5));
    }

    void aFailedSaveSaysWhyAndLosesNothing() {
        ShareDialog dialog(kInvoice);
        dialog.show();
        // A folder stands where the file should go: it cannot be replaced.
        const QString taken = dir.filePath("taken.pdf");
        // The inner folder keeps taken.pdf from being empty, so it cannot be removed as an empty
        // folder either.
        QVERIFY(QDir(dir.path()).mkpath("taken.pdf/inside"));
        dialog.saveButton()->click();
        QVERIFY(dialog.fileDialog());
        // What the file dialog reports once a name is chosen; it would open the folder instead.
        emit dialog.fileDialog()->fileSelected(taken);
        QVERIFY(dialog.statusLabel()->isVisible());
        QVERIFY2(dialog.statusLabel()->text().startsWith("The file could not be saved: "),
                 qPrintable(dialog.statusLabel()->text()));
        QCOMPARE(dialog.savedPath(), std::nullopt);
        QVERIFY(QFileInfo(taken).isDir());
        QVERIFY(dialog.isVisible());
    }

    void mailingAPdfSavesItFirstThenOpensTheMailProgram() {
        ShareDialog dialog(kInvoice);
        dialog.show();
        dialog.mailButton()->click();
        const QString path = dir.filePath("to-mail.pdf");
        QVERIFY(chooseFile(dialog, path));
        QCOMPARE(contentsOf(path), kInvoice.bytes);
        // No wait here: the mail link must be out by the time the file choice is accepted.
        QCOMPARE(mail.opened.size(), 1);
        QCOMPARE(mail.opened[0].scheme(), QStringLiteral("mailto"));
        QCOMPARE(queryValue(mail.opened[0], "subject"), kInvoice.subject);
        QCOMPARE(queryValue(mail.opened[0], "body"), kInvoice.body);
        QVERIFY(dialog.statusLabel()->text().contains("Attach the saved file to your message"));
        // Saved once: a second mail does not ask again.
        dialog.mailButton()->click();
        QCOMPARE(mail.opened.size(), 2);
        // Either no file dialog is left or a hidden one is; both mean the user was not asked
        // again.
        QVERIFY(!dialog.fileDialog() || !dialog.fileDialog()->isVisible());
    }

    void aLinkIsCopiedOrMailedAsItIs() {
        const SharedLink invitation{"https://tavok.app/invite?store=s1&t=a%2Fb",
                                    "Rejoignez « Feu Stop » & co"};
        ShareDialog dialog(invitation);
        dialog.show();
        dialog.copyButton()->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), invitation.link);
        QCOMPARE(dialog.statusLabel()->text(), QStringLiteral("Link copied"));
        dialog.mailButton()->click();
        QCOMPARE(mail.opened.size(), 1);
        QCOMPARE(queryValue(mail.opened[0], "subject"), invitation.subject);
        QCOMPARE(queryValue(mail.opened[0], "body"), invitation.link);
    }

    // A program without its host has no way to the clipboard, the disk or
    // the mail program: each action says so and nothing is written.
    void withoutTheSharePluginEachActionSaysSo() {
        share.reset();
        const QString notAvailable = QStringLiteral("Sharing is not available on this computer");
        ShareDialog pdf(kInvoice);
        pdf.show();
        for (QPushButton* action : {pdf.saveButton(), pdf.mailButton()}) {
            // Cleared before each click, so the message must come from this button and not the one
            // before.
            pdf.statusLabel()->clear();
            action->click();
            QCOMPARE(pdf.statusLabel()->text(), notAvailable);
            QVERIFY(!pdf.fileDialog());
        }
        ShareDialog link(SharedLink{"https://tavok.app/invite?t=abc", "Join my store"});
        link.show();
        // A known text, so that a copy made in spite of the message would show.
        QGuiApplication::clipboard()->setText("before");
        for (QPushButton* action : {link.copyButton(), link.mailButton()}) {
            link.statusLabel()->clear();
            action->click();
            QCOMPARE(link.statusLabel()->text(), notAvailable);
        }
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(mail.opened.isEmpty());
    }

    // It opens as the app's own card over its window, without the system's frame, and Escape closes it.
    void sharingCompletesWhenTheDialogCloses_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("close button") << false;
        QTest::newRow("escape") << true;
    }
    void sharingCompletesWhenTheDialogCloses() {
        QFETCH(bool, byEscape);
        QWidget window;
        window.resize(800, 600);
        window.show();
        QCoro::Task<> sharing = ShareDialog::share(kInvoice, &window);
        ShareDialog* dialog = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] { return (dialog = window.findChild<ShareDialog*>()) && dialog->isVisible(); }));
        QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(dialog->windowType(), Qt::Dialog);
        if (byEscape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->closeButton()->click();
        testing::awaitTask(std::move(sharing), std::chrono::seconds(5));
        // Closing must also remove the dialog from its window, not just hide it. That may take a
        // turn of the event loop, hence the retry; the dialog pointer is not used after this
        // point.
        QTRY_VERIFY(!window.findChild<ShareDialog*>());
    }
};

QTEST_MAIN(ShareDialogTest)
#include "tst_share_dialog.moc"
