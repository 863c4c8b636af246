/*
 * Drives the real file dialog from inside the event loop and checks what the selector returns.
 * Each test first queues an action for the dialog, then calls the selector and awaits its task;
 * while that wait runs events, the action finds the visible dialog and accepts, rejects or deletes
 * it. The order matters, because the action must be queued before the wait begins.
 */
#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "plugins/file_selector/file_selector_plugin_impl.h"
#include "tests/support/await_task.h"

namespace {

using DialogAction = std::function<void(QFileDialog&)>;

// Does what the user does once the file dialog shows.
void whenFileDialogShows(DialogAction act) {
    // A zero timer fires when the event loop next runs, not here, so the dialog has the time
    // between this call and the wait to open.
    QTimer::singleShot(0, [act] {
        // The search stops at the first visible file dialog. Returning at once also matters
        // because the action may delete the dialog, after which the pointers in this list can no
        // longer be trusted.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
                return act(*dialog);
        QFAIL("no file dialog shown");
    });
}

}  // namespace

// Lets a std::function travel as a test data column and be read back by QFETCH.
Q_DECLARE_METATYPE(DialogAction)

class FileSelectorTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    QWidget window_;
    // A child of the window, which owns and deletes it. The selector is given this inner widget,
    // yet the dialog is expected to have the window as its parent.
    QWidget* view_ = new QWidget(&window_);

private slots:
    void init() { window_.show(); }

    void theDialogAsksForOneFile() {
        const QString path = folder_.filePath(QStringLiteral("logo.png"));
        QFile file(path);
        // The file is created empty, since a dialog in ExistingFile mode accepts only a file that
        // is there.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        whenFileDialogShows([path, this](QFileDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Your store logo"));
            QCOMPARE(dialog.nameFilters(), QStringList{QStringLiteral("*.png *.jpg")});
            QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
            QCOMPARE(dialog.parentWidget(), &window_);
            // Canonical paths are compared because a temporary folder may be reached through a
            // symbolic link.
            QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(folder_.path()).canonicalPath());
            dialog.selectFile(path);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog&>(dialog).accept();
        });
        plugins::FileSelectorPluginImpl selector(view_);
        const auto chosen = testing::awaitTask(selector.chooseFileToOpen(
            QStringLiteral("Your store logo"), {QStringLiteral("*.png *.jpg")}, folder_.path()));
        QCOMPARE(chosen, std::optional<QString>(path));
    }

    // A folder that is not there starts at the user's home, never the program's folder.
    void aMissingFolderStartsAtHome() {
        QString shown;
        whenFileDialogShows([&shown](QFileDialog& dialog) {
            shown = dialog.directory().absolutePath();
            dialog.reject();
        });
        plugins::FileSelectorPluginImpl selector(view_);
        // An empty result ends the wait normally; the limit of 5 seconds guards against a task
        // that never finishes.
        QVERIFY(!testing::awaitTask(selector.chooseFileToOpen(QStringLiteral("Add Image"), {},
                                                              folder_.filePath(QStringLiteral("gone"))),
                                    std::chrono::seconds(5)));
        QCOMPARE(QDir(shown).canonicalPath(), QDir::home().canonicalPath());
    }

    void leavingWithoutAFileGivesNothing_data() {
        QTest::addColumn<DialogAction>("leave");
        QTest::newRow("cancelled") << DialogAction([](QFileDialog& dialog) { dialog.reject(); });
        // The dialog vanishes without being accepted or rejected, and the waiting task must still
        // end with no file.
        QTest::newRow("deleted") << DialogAction([](QFileDialog& dialog) { delete &dialog; });
    }
    void leavingWithoutAFileGivesNothing() {
        QFETCH(DialogAction, leave);
        whenFileDialogShows(leave);
        plugins::FileSelectorPluginImpl selector(view_);
        QVERIFY(
            !testing::awaitTask(selector.chooseFileToOpen(QStringLiteral("Add Image"), {}, folder_.path()),
                                std::chrono::seconds(5)));
    }
};

QTEST_MAIN(FileSelectorTest)
#include "tst_file_selector.moc"
