/*
 * Checks the share plugin against the real clipboard, real files and a catcher that stands in for
 * the mail program. A failed save is reported by an exception that carries the reason. The saves
 * that should fail run in a fresh folder of their own, so that whatever they leave behind can be
 * listed.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

#include "plugins/share/share_plugin_impl.h"
#include "tests/support/link_catcher.h"

namespace {

// The marker keeps a file that cannot be opened apart from an empty one.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}  // namespace

// The desktop's half of sharing: the clipboard, the file written whole or
// not at all, and the link handed to the mail program.
class SharePluginTest : public QObject {
    Q_OBJECT

    plugins::SharePluginImpl share_;
    QTemporaryDir dir_;

private slots:
    void theClipboardTakesTheTextAsItIs() {
        const QString link = QStringLiteral("https://tavok.app/invite?store=s1&t=a%2Fb « طفاية »");
        QVERIFY(share_.copyToClipboard(link));
        QCOMPARE(QGuiApplication::clipboard()->text(), link);
    }

    void aSavedFileHoldsExactlyTheBytes() {
        // The '#' and the space would change their meaning if the path were treated as a URL
        // anywhere on the way.
        const QString path = dir_.filePath(QStringLiteral("Facture_#1A2B, #3C4D.pdf"));
        const QByteArray longer(4096, 'x');
        share_.saveToFile(path, longer);
        QCOMPARE(contentsOf(path), longer);
        // Saved again over it: replaced whole, nothing of the longer file left.
        const QByteArray pdf("%PDF-1.4\n\x00\x01\x02\xff", 13);
        // The new content is 13 bytes, nine of header and four binary. The length is given because
        // the zero byte would otherwise end the text after nine.
        share_.saveToFile(path, pdf);
        QCOMPARE(contentsOf(path), pdf);
    }

    void aFileThatCannotBeWrittenSaysWhyAndLeavesWhatIsThere_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("a folder stands there") << "taken.pdf";
        QTest::newRow("no such folder") << "missing/invoice.pdf";
    }
    void aFileThatCannotBeWrittenSaysWhyAndLeavesWhatIsThere() {
        QFETCH(QString, name);
        const QTemporaryDir dir;
        // The folder holds another one, so it is not empty and cannot simply be replaced by a file
        // of the same name.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("taken.pdf/inside")));
        const QString path = dir.filePath(name);
        QString reason;
        try {
            share_.saveToFile(path, QByteArray("%PDF-1.4"));
        } catch (const std::runtime_error& error) {
            reason = QString::fromUtf8(error.what());
        }
        QVERIFY2(!reason.isEmpty(), "the failed save was not reported");
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("taken.pdf/inside"))).isDir());
        // For the second row this also shows that no file was made under the missing folder.
        QVERIFY(!QFileInfo(path).isFile());
        // Nothing half-written is left beside it either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    void theLinkReachesTheMailProgramAsItIs() {
        testing::LinkCatcher mail({"mailto"});
        // The invitation in the body is encoded once more, so its own %2F appears as %252F. One
        // decoding too many on the way would change the link that the receiver gets.
        const QUrl link(
            QStringLiteral("mailto:?subject=Rejoignez%20%C2%AB%20Feu%20Stop%20%C2%BB%20%26%20co"
                           "&body=https%3A%2F%2Ftavok.app%2Finvite%3Ft%3Da%252Fb"));
        QVERIFY(share_.openLink(link));
        QCOMPARE(mail.opened, QList<QUrl>{link});
    }
};

// The clipboard and the opening of links need a GUI application, but no widgets.
int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    SharePluginTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_share_plugin.moc"
