/*
 * Checks how raw program arguments become a list of strings, and how that list is then searched
 * for a rendering switch and for a start link. The tests are tables of plain values and need no
 * application object, hence the appless main at the end.
 */
#include <QtTest>

#include "host/command_line.h"
#include "plugins/deep_links/start_link.h"

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void readsArgumentsInOrder_data() {
        QTest::addColumn<QByteArrayList>("argv");
        QTest::addColumn<QStringList>("expected");
        // The first entry is the program's own path and is dropped, so a lone path gives an empty
        // list.
        QTest::newRow("no arguments") << QByteArrayList{"/opt/tavok/tavok"} << QStringList{};
        QTest::newRow("order kept, switches included")
            << QByteArrayList{"tavok", "--safe-mode", "tavok://orders/42", "x"}
            << QStringList{"--safe-mode", "tavok://orders/42", "x"};
        QTest::newRow("non-ASCII text") << QByteArrayList{"tavok", "caf\xc3\xa9", "\xd8\xb7\xd9\x84\xd8\xa8"}
                                        << QStringList{"café", "طلب"};
        // The byte e9 is é in Latin-1 but starts an unfinished sequence in UTF-8. The whole
        // argument becomes empty, yet it keeps its place so that later ones do not shift.
        QTest::newRow("invalid UTF-8 becomes empty, neighbours kept")
            << QByteArrayList{"tavok", "a", "caf\xe9", "b"} << QStringList{"a", "", "b"};
        // The bytes ed a0 80 would spell U+D800, half of a surrogate pair, which UTF-8 forbids.
        // The valid x after them is lost as well.
        QTest::newRow("encoded lone surrogate becomes empty")
            << QByteArrayList{"tavok", "\xed\xa0\x80x"} << QStringList{""};
        QTest::newRow("empty argument stays") << QByteArrayList{"tavok", ""} << QStringList{""};
    }
    void readsArgumentsInOrder() {
        QFETCH(QByteArrayList, argv);
        QFETCH(QStringList, expected);
        std::vector<const char*> pointers;
        for (const QByteArray& argument : argv) pointers.push_back(argument.constData());
        // A null pointer closes the array as in main, but is not counted in the size passed. The
        // pointers borrow the bytes of argv, which lives until the test returns.
        pointers.push_back(nullptr);
        QCOMPARE(host::readCommandLineArguments(int(argv.size()), pointers.data()), expected);
    }

    void softwareRenderingSwitch_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("requested");
        QTest::newRow("safe mode among others") << QStringList{"x", "--safe-mode", "y"} << true;
        QTest::newRow("software rendering") << QStringList{"--enable-software-rendering"} << true;
        // The match is exact: another letter case, missing dashes or an added value all leave the
        // switch unrequested.
        QTest::newRow("other letter case") << QStringList{"--Safe-Mode", "--SAFE-MODE"} << false;
        QTest::newRow("without dashes") << QStringList{"safe-mode"} << false;
        QTest::newRow("with a value") << QStringList{"--safe-mode=1"} << false;
        QTest::newRow("none") << QStringList{} << false;
    }
    void softwareRenderingSwitch() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, requested);
        QCOMPARE(host::requestsSoftwareRendering(arguments), requested);
    }

    void startLink_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("link");  // null: no start link
        QTest::newRow("app link") << QStringList{"tavok://orders/42"} << "tavok://orders/42";
        QTest::newRow("after switches")
            << QStringList{"--safe-mode", "https://tavok.app/x?a=1"} << "https://tavok.app/x?a=1";
        QTest::newRow("first of two") << QStringList{"tavok://a", "tavok://b"} << "tavok://a";
        QTest::newRow("plain words skipped") << QStringList{"report", "tavok://a"} << "tavok://a";
        // Text without a scheme is no link, even when it looks like the path part of one.
        QTest::newRow("relative path") << QStringList{"orders/42"} << QString();
        QTest::newRow("empty argument") << QStringList{""} << QString();
        QTest::newRow("none") << QStringList{} << QString();
    }
    void startLink() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, link);
        QCOMPARE(plugins::startLink(arguments).value_or(QString()), link);
        // value_or alone would treat a missing link and an empty one alike. A null expected string
        // means that no value may be present at all.
        QCOMPARE(plugins::startLink(arguments).has_value(), !link.isNull());
    }
};

QTEST_APPLESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
