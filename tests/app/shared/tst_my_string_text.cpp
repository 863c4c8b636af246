/*
 * Checks the labels that MyStringText builds: text() applies font, colour, alignment and
 * direction, and customText() adds selection when its flag asks for it. The caller owns the
 * returned label.
 */
#include <QLabel>
#include <QtTest>
#include <memory>

#include "shared/text/my_string_text.h"

using namespace Qt::Literals::StringLiterals;

class MyStringTextTest : public QObject {
    Q_OBJECT

private slots:
    void textShowsPlainTextWithItsOptions() {
        QFont font;
        font.setPointSize(23);
        const MyStringText::TextOptions options{font, QColor(Qt::red), Qt::AlignRight, Qt::RightToLeft};
        // The markup is deliberate: in plain text format the tags must appear as typed instead of
        // making the word bold.
        std::unique_ptr<QLabel> label(MyStringText::text(u"<b>Total</b>"_s, options));
        QCOMPARE(label->text(), u"<b>Total</b>"_s);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->font().pointSize(), 23);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(label->alignment(), Qt::AlignRight);
        QCOMPARE(label->layoutDirection(), Qt::RightToLeft);
        // Masking leaves the one flag under test, so the comparison with empty flags says that the
        // mouse cannot select.
        QCOMPARE(label->textInteractionFlags() & Qt::TextSelectableByMouse, Qt::TextInteractionFlags());
    }

    void customTextIsSelectableOnlyWhenAsked() {
        std::unique_ptr<QLabel> selectable(MyStringText::customText(u"0550 12 34 56"_s, true));
        QVERIFY(selectable->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        QVERIFY(selectable->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
        // Selects four characters from position 0, the "0550" before the first space.
        selectable->setSelection(0, 4);
        QCOMPARE(selectable->selectedText(), u"0550"_s);

        std::unique_ptr<QLabel> plain(MyStringText::customText(u"0550 12 34 56"_s, false));
        QVERIFY(!plain->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        QCOMPARE(plain->text(), u"0550 12 34 56"_s);
    }
};

QTEST_MAIN(MyStringTextTest)
#include "tst_my_string_text.moc"
