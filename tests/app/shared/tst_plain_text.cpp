#include <QLabel>
#include <QTextDocument>
#include <QtTest>

#include "extensions/my_string.h"
#include "models/user.h"
#include "shared/drawer/drawer_user_header.h"
#include "shared/one_line_label.h"
#include "shared/text/my_string_text.h"
#include "shared/text/plain_tool_tip.h"
#include "widgets/data_label.h"

namespace {

// What a reader sees of a text Qt may take as markup: a label or a tip
// decides as QLabel does, by its format or, for AutoText, by the text's looks.
QString readAs(const QString& text, bool rich) {
    if (!rich) return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

QString seenIn(const QLabel* label) {
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    return readAs(label->text(), rich);
}

// Tooltips are always AutoText.
QString seenInToolTip(const QWidget* widget) {
    return readAs(widget->toolTip(), Qt::mightBeRichText(widget->toolTip()));
}

const QString kLong = QString(u'A') + QString(299, u'x');

}  // namespace

// Texts people typed, shown by the app's labels and tooltips: what a
// reader sees is what was typed, markup included.
class PlainTextTest : public QObject {
    Q_OBJECT

private slots:
    void typedTexts_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("markup") << "<b>Ali</b> <i>Benali</i>";
        QTest::newRow("an entity") << "Tom &amp; Jerry";
        QTest::newRow("an image tag") << "<img src=x> Sarl";
        QTest::newRow("a lone sign") << "Extincteurs & Co < 3 >";
        QTest::newRow("spaces kept") << "Nadia  Kaci ";
        QTest::newRow("two lines") << "Zone industrielle\nRouiba";
        QTest::newRow("Arabic and Latin") << "محمد <b>Amine</b> بن علي";
        QTest::newRow("emoji") << "Nour 🔥🧯 <u>x</u>";
        QTest::newRow("300 characters") << kLong;
    }

    void toolTipsShowTheTextAsTyped_data() { typedTexts_data(); }
    void toolTipsShowTheTextAsTyped() {
        QFETCH(QString, typed);
        QWidget widget;
        PlainToolTip::set(&widget, typed);
        QCOMPARE(seenInToolTip(&widget), typed);
        // The empty text gives no tip at all.
        PlainToolTip::set(&widget, QString());
        QVERIFY(widget.toolTip().isEmpty());
    }

    void labelsShowTheTextAsTyped_data() { typedTexts_data(); }
    void labelsShowTheTextAsTyped() {
        QFETCH(QString, typed);
        DataLabel label(typed);
        QCOMPARE(seenIn(&label), typed);
        std::unique_ptr<QLabel> made(MyStringText::text(typed));
        QCOMPARE(seenIn(made.get()), typed);
    }

    // Cut to its width, the label shows the start of the text as typed and
    // the whole of it in its tooltip.
    void aCutLineKeepsTheWholeTextInItsTip_data() { typedTexts_data(); }
    void aCutLineKeepsTheWholeTextInItsTip() {
        QFETCH(QString, typed);
        OneLineLabel label;
        label.resize(label.fontMetrics().horizontalAdvance(typed.left(6)), 30);
        label.setFullText(typed);
        const QString seen = seenIn(&label);
        QVERIFY2(seen.endsWith(QChar(0x2026)), qPrintable(seen));
        QVERIFY2(typed.startsWith(seen.chopped(1)), qPrintable(seen));
        QCOMPARE(seenInToolTip(&label), typed);
    }

    // The drawer's header: a name in markup keeps its last name, an address
    // its characters, in the labels and their tips alike.
    void theDrawerHeaderShowsTheUserAsTyped() {
        const User user{.uid = QStringLiteral("u1"),
                        .email = QStringLiteral("<u>ali</u>@feu-stop.dz"),
                        .firstName = QStringLiteral("<b>Ali</b>"),
                        .lastName = QStringLiteral("<i>Benali</i> &amp; Co")};
        DrawerUserHeader header;
        header.resize(2000, 200);
        header.apply(user, true, Qt::LeftToRight, false);
        const QString name = QStringLiteral("<b>Ali</b> <i>Benali</i> &amp; Co");
        QCOMPARE(seenIn(header.nameLabel()), name);
        QCOMPARE(seenInToolTip(header.nameLabel()), name);
        // The address is set apart to read left to right, as typed.
        const QString email = MyString::isolateLeftToRight(*user.email);
        QCOMPARE(seenIn(header.emailLabel()), email);
        QCOMPARE(seenInToolTip(header.emailLabel()), email);
    }
};

QTEST_MAIN(PlainTextTest)
#include "tst_plain_text.moc"
