#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "extensions/my_string.h"
#include "services/app_services.h"
#include "shared/phone_field/country_button.h"
#include "shared/phone_field/currency_picker.h"
#include "shared/phone_field/form_builder_phone_field.h"
#include "shared/phone_field/formatted_line_edit.h"
#include "tests/support/language_switch.h"
#include "tests/support/shipped_fonts_only.h"
#include "utils/app_fonts.h"
#include "utils/assets.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

// The rows of an image holding a colour other than its most common one,
// within the given columns and rows: where the text's ink lies.
std::pair<int, int> inkRows(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count)
        if (count.value() > most) std::tie(background, most) = std::pair(count.key(), count.value());
    int top = -1;
    int bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != background) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    return {top, bottom};
}

// The columns of the number's digits, each run of inked columns one glyph.
QList<std::pair<int, int>> inkColumns(const QImage& image) {
    const QRgb background = image.pixel(image.width() - 1, image.height() / 2);
    QList<std::pair<int, int>> runs;
    bool inRun = false;
    for (int x = 0; x < image.width(); ++x) {
        bool inked = false;
        // Faint edge pixels would join neighbouring digits.
        for (int y = 0; y < image.height() && !inked; ++y)
            inked = std::abs(qGray(image.pixel(x, y)) - qGray(background)) > 96;
        if (inked && !inRun) runs.append({x, x});
        if (inked) runs.last().second = x;
        inRun = inked;
    }
    return runs;
}

FormBuilderPhoneField::Options phoneOptions() {
    FormBuilderPhoneField::Options options;
    options.initialValue = QStringLiteral("+213550123456");
    return options;
}

}  // namespace

// One-line inputs beside one another: the same height for text, phone and
// currency, and room for the marks Arabic and accented letters carry.
class InputFieldsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::LanguageSwitch> language;
    // The currency picker asks the signed-in member's role: nobody here.
    AppServices services;

    static void applyTheme(bool compact) {
        ThemeService::apply(*qApp, ThemeService::generateTheme(!compact));
    }

private slots:
    void initTestCase() {
        language = std::make_unique<testing::LanguageSwitch>();
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        TAVOK_VERIFY_NO_SYSTEM_FONTS();
        QVERIFY(AppFonts::load().isEmpty());
        language->use("en");
    }

    // A field draws a line as a label does: nothing above or below the
    // letters is cut off (the hamza over and under an alef, accents over
    // capitals), in either density, with the labels' faces.
    void fieldsShowTheWholeLine_data() {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QString>("text");
        for (const bool compact : {false, true}) {
            const char* density = compact ? "compact" : "desktop";
            QTest::addRow("%s: hamza over an alef", density) << compact << QStringLiteral("الأمان");
            QTest::addRow("%s: hamza under an alef", density) << compact << QStringLiteral("إعدادات");
            QTest::addRow("%s: accented capitals", density) << compact << QStringLiteral("ÉTÉ À Ô");
            QTest::addRow("%s: mixed", density) << compact << QStringLiteral("Sécurité الأمان");
        }
    }
    void fieldsShowTheWholeLine() {
        QFETCH(bool, compact);
        QFETCH(QString, text);
        applyTheme(compact);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new QLineEdit(text);
        auto* label = new QLabel(text);
        // No caret: only the letters are ink.
        field->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(field);
        layout->addWidget(label);
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(field->font().families(), label->font().families());
        QCOMPARE(field->font().families(), AppFonts::familiesOf(AppFonts::bodyFamily));

        QStyleOptionFrame option;
        option.initFrom(field);
        const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
        const auto [fieldTop, fieldBottom] = inkRows(field->grab().toImage(), contents);
        const QImage labelImage = label->grab().toImage();
        const auto [labelTop, labelBottom] = inkRows(labelImage, labelImage.rect());
        QVERIFY(fieldTop >= 0 && labelTop >= 0);
        // The ink reaches as high and as low as the label's, and stays
        // clear of the field's edges.
        QCOMPARE(fieldBottom - fieldTop, labelBottom - labelTop);
        QVERIFY2(fieldTop > contents.top() && fieldBottom < contents.bottom(),
                 qPrintable(QStringLiteral("ink %1-%2 in %3-%4")
                                .arg(fieldTop)
                                .arg(fieldBottom)
                                .arg(contents.top())
                                .arg(contents.bottom())));
    }

    // Text, phone and currency fields of one form stand equally tall.
    void textPhoneAndCurrencyFieldsHaveOneHeight_data() {
        QTest::addColumn<bool>("compact");
        QTest::newRow("desktop") << false;
        QTest::newRow("compact") << true;
    }
    void textPhoneAndCurrencyFieldsHaveOneHeight() {
        QFETCH(bool, compact);
        applyTheme(compact);
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        auto* text = new QLineEdit(QStringLiteral("Sahel Extincteurs"));
        auto* phone = new FormBuilderPhoneField("phone", FieldDecoration{"Phone", "", AppIcons::Name::phone},
                                                "DZ", phoneOptions());
        auto* currency = new CurrencyPicker(QStringLiteral("DZD"), FieldDecoration{"Currency", "", {}}, {});
        layout->addWidget(text);
        layout->addWidget(phone);
        layout->addWidget(currency);
        form.resize(500, 400);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int height = ThemeStyleSheet::fieldHeight(compact);
        QCOMPARE(text->height(), height);
        QCOMPARE(phone->input()->height(), height);
        auto* currencyBox = currency->findChild<QFrame*>(QStringLiteral("phoneInputBox"));
        QVERIFY(currencyBox);
        QCOMPARE(currencyBox->height(), height);
    }

    // The currency's name is said in the interface language, and the dial
    // code keeps "+" before its digits in a right-to-left row.
    void currencyAndDialCodeReadInTheInterfaceLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("currency");
        QTest::newRow("en") << "en" << QStringLiteral("Algerian Dinar");
        QTest::newRow("fr") << "fr" << QStringLiteral("Dinar algérien");
        QTest::newRow("ar") << "ar" << QStringLiteral("دينار جزائري");
    }
    void currencyAndDialCodeReadInTheInterfaceLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, currency);
        this->language->use(language);
        CurrencyPicker picker(QStringLiteral("DZD"), FieldDecoration{}, {});
        auto* name = picker.findChild<QLineEdit*>(QStringLiteral("currencyName"));
        QVERIFY(name);
        QCOMPARE(name->text(), currency);

        FormBuilderPhoneField phone("phone", FieldDecoration{}, "DZ", phoneOptions());
        auto* button = phone.findChild<CountryButton*>(QStringLiteral("phoneCountryButton"));
        QVERIFY(button);
        QVERIFY(button->codeText().startsWith(MyString::isolateLeftToRight(QStringLiteral("+213"))));
        this->language->use("en");
    }

    // The leading zero and the digits read as one number: the gap after
    // the zero is no wider than the usual gap between the digits.
    void theLeadingZeroSitsAgainstTheDigits() {
        applyTheme(false);
        FormBuilderPhoneField phone("phone", FieldDecoration{}, "DZ", phoneOptions());
        phone.resize(400, phone.sizeHint().height());
        phone.show();
        QVERIFY(QTest::qWaitForWindowExposed(&phone));
        auto* zero = phone.findChild<QLabel*>(QStringLiteral("phoneLeadingZero"));
        auto* digits = phone.findChild<FormattedLineEdit*>(QStringLiteral("phoneDigits"));
        QVERIFY(zero && digits);
        QCOMPARE(digits->text(), QStringLiteral("550123456"));
        QWidget* number = zero->parentWidget();
        const QImage image = number
                                 ->grab(QRect(zero->geometry().left(), 0,
                                              number->width() - zero->geometry().left(), number->height()))
                                 .toImage();
        const QList<std::pair<int, int>> glyphs = inkColumns(image);
        QCOMPARE(glyphs.size(), 10);
        QList<int> digitGaps;
        for (int i = 2; i < glyphs.size(); ++i) digitGaps << glyphs[i].first - glyphs[i - 1].second;
        std::sort(digitGaps.begin(), digitGaps.end());
        const int usualGap = digitGaps[digitGaps.size() / 2];
        const int zeroGap = glyphs[1].first - glyphs[0].second;
        QVERIFY2(
            zeroGap <= usualGap + 1,
            qPrintable(
                QStringLiteral("%1 px after the zero, %2 px between digits").arg(zeroGap).arg(usualGap)));
    }
};

TAVOK_SHIPPED_FONTS_TEST_MAIN(InputFieldsTest)
#include "tst_input_fields.moc"
