/*
 * Drives the flavor and photo editors of a product with simulated clicks, keys and drags, and
 * checks what they show, what they report and what reaches storage. A test first calls showFlavors
 * or showPhotos, which builds a fresh window, then works the dialogs through helpers that wait
 * until they are visible. Flavor changes come back as whole lists in reported_, photo changes land
 * in photoField_, and pictures go through chooser_ to the back end's files. The window is dropped
 * after each test, while the fixture, its signed-in role and its stored files carry over from one
 * test to the next. A few tests instead grab a single widget as an image and judge its pixels.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <cmath>
#include <memory>

#include "extensions/my_string.h"
#include "pages/home/clients/client_unit_field.h"
#include "pages/home/storage/color_picker_dialog.h"
#include "pages/home/storage/flavor_color_circle.h"
#include "pages/home/storage/flavor_dialog.h"
#include "pages/home/storage/flavor_editor.h"
#include "pages/home/storage/flavor_tile.h"
#include "pages/home/storage/photo_delete_dialog.h"
#include "pages/home/storage/photo_dialog.h"
#include "pages/home/storage/photo_picture_area.h"
#include "pages/home/storage/photo_strip.h"
#include "pages/home/storage/photo_tile.h"
#include "pages/home/storage/photos_edit.h"
#include "plugins/cloud_database/cloud_database_bridge.h"
#include "plugins/file_storage/file_storage_bridge.h"
#include "plugins/sign_in/sign_in_bridge.h"
#include "routing/page_forms/modal_barrier.h"
#include "services/resp.h"
#include "shared/borders/dashed_rect.h"
#include "shared/broken_photo.h"
#include "shared/forms/form.h"
#include "shared/forms/form_field.h"
#include "shared/icon_text_button.h"
#include "shared/picture_box.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "shared/toggle_switch.h"
#include "tests/app/routing/routing_fixture.h"
#include "tests/support/files_under.h"
#include "tests/support/language_switch.h"
#include "tests/support/picture_choice.h"
#include "utils/platform_plugins.h"
#include "widgets/theme_service.h"

// Lets the enum be a column type of a QtTest data table, as the picture box test needs.
Q_DECLARE_METATYPE(PictureBox::Fit)

using namespace testing;

namespace {

// A product whose purchase lots hold that many in all (no lot for 0).
Product productWithStock(double stock) {
    // The id and the store match the storage path that storedPhotos looks for.
    Product product{.id = "p1", .name = "CO2 5 kg", .storeId = "s1", .currency = "DZD"};
    // The stock is split over two lots so that a bound taken from one lot alone would show: 160
    // becomes 150 and 10. Below 10 the first lot would turn negative; at exactly 10 the lots are 0
    // and 10.
    if (stock > 0)
        product.purchasePrices = {Price{.value = 900, .quantity = stock - 10},
                                  Price{.value = 950, .quantity = 10}};
    return product;
}

// Relative luminance of an sRGB colour. Each channel is first made linear, then weighted by how
// bright the eye finds it. The weights add up to 1, so black gives 0 and white gives 1.
double luminance(const QColor& color) {
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

// Contrast ratio of two colours, the lighter one on top, so the order of the arguments does not
// matter. Equal colours give 1, and black with white gives 1.05 / 0.05 = 21.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Uses the same product and store as productWithStock, but without lots. The order of the list is
// the order in which the tests expect the tiles.
Product productWithPhotos(QStringList photos) {
    Product product{.id = "p1", .name = "CO2 5 kg", .storeId = "s1", .currency = "DZD"};
    product.photos = std::move(photos);
    return product;
}

// Links that name no address: their tiles show the error picture and ask nobody.
const QStringList kThree{"photo-a", "photo-b", "photo-c"};

// Leaving the colour out means that none is chosen, which is not the same as black or an invalid
// colour.
Flavor flavor(const QString& name, double quantity, bool flag, std::optional<QColor> color = std::nullopt) {
    return Flavor{.name = name, .quantity = quantity, .storedAvailable = flag, .color = color};
}

}  // namespace

// The flavors and photos sections of the product editor, in a window of
// their own on a temporary back end with members of every role of "s1".
class ProductSectionsTest : public QObject {
    Q_OBJECT

    LanguageSwitch language_;
    // Built once in initTestCase and shared by the tests. A test that enters another role has to
    // go back to manager, because the role stays for the tests that follow.
    std::unique_ptr<RoutingFixture> fixture_;
    // Holds the pictures that pick writes; the folder goes away with the test object.
    QTemporaryDir pictures_;
    // Answers the editor's request for a picture: a file path stands for a choice, and an empty
    // answer for a cancelled one. It is installed by address, so it has to live as long as the
    // plugins use it.
    PictureChooser chooser_;
    // Set anew by showPhotos and handed the window as its parent, so use it only while that window
    // stands.
    RecordHolder<Product>* photoField_ = nullptr;
    // Parent of the editor under test and of its toast host. Assigning a new window destroys the
    // one before it, with the widgets inside.
    std::unique_ptr<QWidget> window_;
    // One entry for each report, and each entry is the complete list of flavors. showFlavors
    // clears it, so its size counts the reports since the section was shown.
    QList<QList<Flavor>> reported_;

    // The section alone in a window, every report kept.
    FlavorEditor* showFlavors(QList<Flavor> flavors, Product product, bool enabled = true) {
        // The old window, if there still is one, goes here, so pointers from an earlier call must
        // not be used after this.
        window_ = std::make_unique<QWidget>();
        window_->resize(800, 700);
        new ToastHost(window_.get());
        reported_.clear();
        // The callback only records the list and does not feed it back through update. What the
        // tiles show after a change therefore comes from the editor's own state.
        auto* editor = new FlavorEditor(
            std::move(flavors), [this](QList<Flavor> list) { reported_ << list; }, std::move(product),
            enabled, window_.get());
        // The window has no layout, so the editor needs its size given by hand.
        editor->setGeometry(0, 0, 500, 600);
        window_->show();
        // QVERIFY returns from a void function and cannot be used here. A null result passes the
        // failure on, and the test checks it.
        return QTest::qWaitForWindowExposed(window_.get()) ? editor : nullptr;
    }
    // Opens the dialog for a new flavor, or returns null if it does not become visible before the
    // wait times out.
    static FlavorDialog* openAdd(FlavorEditor* editor) {
        editor->addButton()->click();
        return QTest::qWaitFor([&] { return editor->dialog() && editor->dialog()->isVisible(); })
                   ? editor->dialog()
                   : nullptr;
    }
    static FlavorDialog* openModify(FlavorEditor* editor, int position) {
        // The click goes to a fixed point of the tile, not to its centre. The tests count on this
        // point opening the dialog and leaving the availability switch alone.
        QTest::mouseClick(editor->tiles().at(position), Qt::LeftButton, {}, QPoint(120, 10));
        return QTest::qWaitFor([&] { return editor->dialog() && editor->dialog()->isVisible(); })
                   ? editor->dialog()
                   : nullptr;
    }
    // Searches the whole window, since the picker is reached neither through the flavor editor nor
    // through its dialog. It takes the first picker found, so an earlier one should be gone before
    // the next is asked for.
    ColorPickerDialog* colorPicker() const {
        ColorPickerDialog* found = nullptr;
        // Looks the picker up again on each try, because it may not exist yet at the first one.
        const bool shown = QTest::qWaitFor([&] {
            found = window_->findChild<ColorPickerDialog*>();
            return found && found->isVisible();
        });
        return shown ? found : nullptr;
    }
    // The photos section alone in a window of that width, on a field of its own.
    PhotosEditor* showPhotos(Product product, bool editable = true, int width = 1400) {
        // The width is more than looks: at the default 1400 the photo dialog offers Delete when
        // editing, at 1000 it does not.
        window_ = std::make_unique<QWidget>();
        window_->resize(width, 800);
        new ToastHost(window_.get());
        // The field has to exist before the editor, which takes a pointer to it and writes each
        // change of the photos there.
        photoField_ = new RecordHolder<Product>(std::move(product), window_.get());
        auto* editor = new PhotosEditor(photoField_, editable, window_.get());
        editor->setGeometry(0, 0, width, 200);
        window_->show();
        return QTest::qWaitForWindowExposed(window_.get()) ? editor : nullptr;
    }
    // Waits for the dialog that a click has just asked for; null when none becomes visible in
    // time.
    static PhotoDialog* dialogOf(PhotosEditor* editor) {
        return QTest::qWaitFor([&] { return editor->dialog() && editor->dialog()->isVisible(); })
                   ? editor->dialog()
                   : nullptr;
    }
    // A picture of that size chosen in the open dialog.
    bool pick(PhotosEditor* editor, QSize size) {
        // Needs an open photo dialog, because its picture area is used below without a check.
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor(0x2196F3));
        // The size is part of the name, so picking the same size again overwrites the earlier
        // file.
        const QString file =
            pictures_.filePath(QString("picture-%1x%2.png").arg(size.width()).arg(size.height()));
        if (!picture.save(file)) return false;
        // The answer has to be in place before the click that asks for it.
        chooser_.answer = file;
        editor->dialog()->picture()->addButton()->click();
        // The dialog is busy while it takes in the picture. True means that it is still open and
        // idle, so Save can follow at once; a dialog that closed meanwhile ends in false after the
        // timeout.
        return QTest::qWaitFor([&] { return editor->dialog() && !editor->dialog()->busy(); });
    }
    // The product photos stored in the back end's files, as pictures.
    QList<QImage> storedPhotos() const {
        // Files of earlier tests are still in the shared back end, so callers compare a count
        // taken before with one taken after, not with a fixed number.
        QList<QImage> found;
        // The listed paths are relative to this folder, which is why it is put in front again to
        // load a picture.
        const QString root = fixture_->backend->folder();
        for (const QString& file : filesUnder(root))
            if (file.contains("stores/s1/products/p1/") && file.endsWith(".png"))
                found << QImage(root + "/" + file);
        return found;
    }
    int storedPhotoCount() const { return storedPhotos().size(); }
    // Titles of the toasts that are open now. A closed toast whose card is still there is left
    // out, and without a window or a host the list is empty.
    QStringList openToasts() const {
        QStringList titles;
        if (ToastHost* host = window_ ? window_->findChild<ToastHost*>() : nullptr)
            for (ToastCard* card : host->cards())
                if (auto* title = qobject_cast<QLabel*>(card->title()); title && card->item()->isOpen())
                    titles << title->text();
        return titles;
    }
    // Drags the tile at that position by dx along the strip and lets it go.
    static void drag(PhotoStrip* strip, int position, int dx) {
        PhotoTile* tile = strip->tiles().at(position);
        const QPoint start = tile->rect().center();
        // Where the tile stood before the drag; the difference to its current place is how far it
        // has followed the pointer.
        const QPoint origin = tile->pos();
        QTest::mousePress(tile, Qt::LeftButton, {}, start);
        const int steps = 10;
        // The way is cut into ten moves, as a real drag arrives in pieces. Mouse positions are
        // relative to the tile, and the tile moves too, so its own shift is taken off. With dx
        // 100, the fifth move is 50 to the right of the start; if the tile has already moved 40,
        // the position sent is only 10 to the right.
        for (int step = 1; step <= steps; ++step) {
            // Where the pointer is, seen from the tile that follows it.
            const QPoint at = start + QPoint(dx * step / steps, 0) - (tile->pos() - origin);
            // A move event has no button of its own that changes, so the left one is given as held
            // down. Without it the tile would see plain hovering.
            QMouseEvent move(QEvent::MouseMove, QPointF(at), tile->mapToGlobal(QPointF(at)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            // Sent directly, not posted, so the tile has already moved when the next step reads
            // its position.
            QApplication::sendEvent(tile, &move);
        }
        // The press was at the centre too, so a tile that follows the pointer has it at the same
        // spot when it is let go.
        QTest::mouseRelease(tile, Qt::LeftButton, {}, tile->rect().center());
    }

    // Replaces the text through key strokes, as a user would, so the input's handling of typed
    // characters takes part. An empty text just leaves the input empty.
    static void retype(QLineEdit* input, const QString& text) {
        input->setFocus();
        input->selectAll();
        input->del();
        QTest::keyClicks(input, text);
    }

private slots:
    void initTestCase() {
        // The expected messages below are written out in English.
        language_.use("en");
        fixture_ = std::make_unique<RoutingFixture>();
        // Managers may change photos in storage, which the upload tests rely on.
        QVERIFY(fixture_->enter("manager", "s1"));
        Device& device = fixture_->backend->device();
        // The device keeps its own database, sign-in and files, and only the picture chooser is
        // the test's. The list goes by position, so the null entries hold the places of plugins
        // that are given none here.
        PlatformPlugins::install({nullptr, nullptr, &device.database(), nullptr, &device.signIn(), nullptr,
                                  &device.files(), &chooser_});
    }
    // QtTest calls this after each test and each data row, also after a failed one, so an open
    // dialog cannot reach into the next.
    void cleanup() { window_.reset(); }
    void cleanupTestCase() {
        // Comes before the fixture is dropped, because the device belongs to it.
        fixture_->backend->device().install();
        fixture_.reset();
    }

    // Each tile shows its flavor; the switch shows "available" (the flag
    // and some stock) and sets the flag alone.
    // The colour button's brush reads on the page in either theme while no
    // colour is chosen, and on the colour once one is.
    void theColourButtonsBrushReads_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("color");  // invalid: none chosen
        QTest::newRow("light, no colour") << false << QColor();
        QTest::newRow("dark, no colour") << true << QColor();
        // The two colours ask for opposite brushes. On yellow, black has a contrast of about 19.6
        // and white about 1.07; on navy, white has about 13.2 and black about 1.6. One fixed brush
        // colour at either end would fail one of the rows.
        QTest::newRow("light, yellow") << false << QColor(Qt::yellow);
        QTest::newRow("dark, navy") << true << QColor(0x1A237E);
    }
    void theColourButtonsBrushReads() {
        QFETCH(bool, dark);
        QFETCH(QColor, color);
        Resp::isDark().add(dark);
        // The theme belongs to the whole application, so it has to be put back to light even when
        // a check below returns early.
        const auto light = qScopeGuard([] {
            Resp::isDark().add(false);
            ThemeService::apply(*qApp, ThemeService::generateTheme(true));
        });
        // Applied after the dark flag is set and before the button is made, so the button is
        // created under the theme being tested.
        ThemeService::apply(*qApp, ThemeService::generateTheme(true));
        QWidget page;
        // Makes the page paint its palette's window colour, which is what the brush is measured
        // against when no colour is chosen.
        page.setAutoFillBackground(true);
        auto* button = new FlavorColorCircle(40, true, &page);
        if (color.isValid()) button->setColor(color);
        page.resize(40, 40);
        const QImage shown = page.grab().toImage();
        // A chosen colour fills the circle and becomes the brush's background; otherwise the page
        // shows through.
        const QColor ground = color.isValid() ? color : page.palette().color(QPalette::Window);
        // The brush's strongest pixel against what it stands on, inside the ring.
        double best = 1;
        // Of the 40 by 40 button only the middle 16 by 16 is read, pixels 12 to 27 each way. The
        // largest contrast counts, since pixels at the brush's soft edges blend with the ground.
        for (int y = 12; y < 28; ++y)
            for (int x = 12; x < 28; ++x) best = std::max(best, contrast(shown.pixelColor(x, y), ground));
        // Three to one is the usual minimum for a graphical mark to be told from its background.
        QVERIFY2(best >= 3, qPrintable(QString::number(best)));
    }

    // The unit menu, styled by the theme, still shows that it opens a list.
    void theUnitMenuShowsItsDropDownMark() {
        ThemeService::apply(*qApp, ThemeService::generateTheme(true));
        // Takes the style sheet off again on each way out, so tests that follow do not inherit it
        // from here.
        const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        ClientUnitField field;
        field.resize(240, 60);
        field.show();
        // The field must be laid out and shown before the combo box has its real size, from which
        // the arrow's place is worked out.
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QComboBox* combo = field.combo();
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        // Asks the style in use where its arrow goes, so the test holds no position of its own and
        // follows the theme.
        const QRect arrow =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
        QVERIFY(!arrow.isEmpty());
        const QImage shown = combo->grab().toImage();
        // The background is sampled six pixels to the left of the arrow's area at half height,
        // inside the same box, so the box's own fill is what the mark is compared with.
        const QColor ground = shown.pixelColor(arrow.left() - 6, arrow.center().y());
        int marked = 0;
        for (int y = arrow.top(); y <= arrow.bottom(); ++y)
            for (int x = arrow.left(); x <= arrow.right(); ++x)
                marked += contrast(shown.pixelColor(x, y), ground) >= 3 ? 1 : 0;
        // Asking for at least ten contrasting pixels keeps a stray dot from passing as a mark.
        QVERIFY2(marked >= 10, qPrintable(QString::number(marked)));
    }

    void tilesShowTheFlavorsAndSwitchTheFlag() {
        // The three flavors cover the cases of the switch: flag and stock, neither of them, and
        // stock without the flag.
        FlavorEditor* editor = showFlavors({flavor("Red cap", 12, true, QColor(0xF44336)),
                                            flavor("Empty", 0, false), flavor("Half", 2.5, false)},
                                           productWithStock(160));
        QVERIFY(editor);
        QCOMPARE(editor->tiles().size(), 3);
        // Whole quantities appear without decimals, others with two: 12 stays "12" and 2.5 becomes
        // "2.50".
        const QStringList quantities{"12", "0", "2.50"};
        const QList<bool> shown{true, false, false};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(editor->tiles().at(i)->nameLabel()->text(), editor->flavors().at(i).name);
            QCOMPARE(editor->tiles().at(i)->quantityLabel()->text(), quantities.at(i));
            QCOMPARE(editor->tiles().at(i)->availability()->isChecked(), shown.at(i));
        }
        QCOMPARE(editor->tiles().at(0)->circle()->color(), std::optional<QColor>(QColor(0xF44336)));
        QCOMPARE(editor->tiles().at(1)->circle()->color(), std::nullopt);

        // No stock: the flag is set, the switch stays off.
        editor->tiles().at(1)->availability()->click();
        // Reported although the switch did not move: the flag is stored apart from what the switch
        // shows, which also needs a quantity above zero.
        QCOMPARE(reported_.size(), 1);
        QVERIFY(reported_.last().at(1).storedAvailable);
        QVERIFY(!editor->tiles().at(1)->availability()->isChecked());
        editor->tiles().at(2)->availability()->click();
        QVERIFY(reported_.last().at(2).storedAvailable);
        // The same click on a flavor with 2.5 in stock turns the switch on. Nothing was passed
        // back to the editor in between, so it applies the change to its tiles itself.
        QVERIFY(editor->tiles().at(2)->availability()->isChecked());
        editor->tiles().at(0)->availability()->click();
        QVERIFY(!reported_.last().at(0).storedAvailable);
        // Switching off leaves the quantity alone, so 12 is still there when the flavor is
        // switched on again.
        QCOMPARE(reported_.last().at(0).quantity.toDouble(), 12.0);
        // A click on the switch must not count as a click on the tile around it, which would open
        // the dialog.
        QVERIFY(!editor->dialog());
    }

    // The dialog's rules, checked on Save only; a refusal keeps it open and
    // the list as it was.
    void theDialogsRules_data() {
        QTest::addColumn<double>("stock");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("nameMessage");
        QTest::addColumn<QString>("quantityMessage");
        // An empty message means that the field passes. Only a row with both messages empty is
        // expected to save.
        QTest::newRow("the whole stock") << 160.0 << "Red"
                                         << "160"
                                         << ""
                                         << "";
        QTest::newRow("one above the stock") << 160.0 << "Red"
                                             << "161"
                                             << ""
                                             << "Value must be less than or equal to 160.";
        // Without lots the stock is 0, and 0 itself is still allowed; the next row shows that 1 is
        // not.
        QTest::newRow("no lots, none") << 0.0 << "Red"
                                       << "0"
                                       << ""
                                       << "";
        QTest::newRow("no lots, one") << 0.0 << "Red"
                                      << "1"
                                      << ""
                                      << "Value must be less than or equal to 0.";
        QTest::newRow("below zero") << 160.0 << "Red"
                                    << "-1"
                                    << ""
                                    << "Value must be greater than or equal to 0.";
        QTest::newRow("not a number") << 160.0 << "Red"
                                      << "1o"
                                      << ""
                                      << "Value must be numeric.";
        QTest::newRow("no quantity") << 160.0 << "Red"
                                     << ""
                                     << ""
                                     << "This field cannot be empty.";
        QTest::newRow("a name of blanks") << 160.0 << "   "
                                          << "3"
                                          << "This field cannot be empty."
                                          << "";
        // This row and the next stand on both sides of the limit: 100 characters pass, 101 do not.
        QTest::newRow("100 characters") << 160.0 << QString(100, 'n') << "3"
                                        << ""
                                        << "";
        QTest::newRow("101 characters") << 160.0 << QString(101, 'n') << "3"
                                        << "Value must have a length less than or equal to 100."
                                        << "";
    }
    void theDialogsRules() {
        QFETCH(double, stock);
        QFETCH(QString, name);
        QFETCH(QString, quantity);
        QFETCH(QString, nameMessage);
        QFETCH(QString, quantityMessage);
        // "Blue" already holds 5, yet a new flavor may take all 160. The bound is the product's
        // stock, not what the other flavors leave of it.
        FlavorEditor* editor = showFlavors({flavor("Blue", 5, true)}, productWithStock(stock));
        QVERIFY(editor);
        FlavorDialog* dialog = openAdd(editor);
        QVERIFY(dialog);
        QCOMPARE(dialog->title()->text(), MyString::tr("Add a flavor"));
        // There is nothing to delete while a flavor is being added.
        QVERIFY(!dialog->deleteButton()->isVisible());
        QVERIFY(dialog->saveButton()->isVisible());
        QVERIFY(dialog->cancelButton()->isVisible());
        QCOMPARE(dialog->quantityInput()->text(), QString("1"));
        retype(dialog->nameInput(), name);
        retype(dialog->quantityInput(), quantity);
        // Typing checks nothing.
        QVERIFY(dialog->form()->field("quantity")->errorText().isEmpty());
        dialog->saveButton()->click();
        const bool passes = nameMessage.isEmpty() && quantityMessage.isEmpty();
        // Both fields are compared in each row, so a message at the wrong field fails as well.
        QCOMPARE(dialog->form()->field("name")->errorText(), nameMessage);
        QCOMPARE(dialog->form()->field("quantity")->errorText(), quantityMessage);
        // A refused save ends the test here: the dialog is still open and no list was reported.
        if (!passes) {
            QVERIFY(dialog->isVisible());
            QVERIFY(reported_.isEmpty());
            return;
        }
        QTRY_VERIFY(!editor->dialog());
        QCOMPARE(reported_.size(), 1);
        // The report is the whole list, with the new flavor behind the one that was there.
        QCOMPARE(reported_.last().size(), 2);
        const Flavor added = reported_.last().at(1);
        QCOMPARE(added.name, name);
        QCOMPARE(added.quantity.toDouble(), quantity.toDouble());
        // A new flavor starts as available and without a colour, though the dialog was never asked
        // for either.
        QVERIFY(added.storedAvailable);
        QCOMPARE(added.color, std::nullopt);
        QCOMPARE(editor->tiles().size(), 2);
    }

    // The colour dialog starts at the theme's primary colour; "No Color"
    // clears it, Cancel and a click beside it keep what was there.
    void colorsArePickedInTheirOwnDialog() {
        // Starts from an empty list, so the added flavor is the first tile.
        FlavorEditor* editor = showFlavors({}, productWithStock(10));
        QVERIFY(editor);
        FlavorDialog* dialog = openAdd(editor);
        QVERIFY(dialog);
        retype(dialog->nameInput(), "Sky");

        dialog->colorButton()->click();
        ColorPickerDialog* picker = colorPicker();
        QVERIFY(picker);
        QCOMPARE(picker->swatchButtons().size(), 20);
        QCOMPARE(ColorPickerDialog::swatches().last(), QColor(Qt::black));
        QCOMPARE(picker->selected(), ThemeService::baseTheme().colors.primary);
        // Saved without touching a swatch, so the colour the picker started with is taken as the
        // choice.
        picker->saveButton()->click();
        // The picker's Save reaches only the dialog's working copy of the flavor. Nothing is
        // reported until the dialog itself is saved, as the single report at the end shows.
        QTRY_COMPARE(dialog->working().color,
                     std::optional<QColor>(ThemeService::baseTheme().colors.primary));
        QCOMPARE(dialog->colorButton()->color(), dialog->working().color);

        dialog->colorButton()->click();
        QVERIFY((picker = colorPicker()));
        picker->noColorButton()->click();
        QTRY_COMPARE(dialog->working().color, std::nullopt);
        QCOMPARE(dialog->colorButton()->color(), std::nullopt);

        dialog->colorButton()->click();
        QVERIFY((picker = colorPicker()));
        // The sixth swatch is the blue that the checks below expect; changing the order of the
        // swatches means changing them too.
        picker->swatchButtons().at(5)->click();
        picker->saveButton()->click();
        QTRY_COMPARE(dialog->working().color, std::optional<QColor>(QColor(0x2196F3)));

        for (const bool beside : {false, true}) {
            dialog->colorButton()->click();
            QVERIFY((picker = colorPicker()));
            // Chooses another colour first, so that dismissing the picker has something to
            // discard.
            picker->swatchButtons().at(0)->click();
            if (beside)
                QTest::mouseClick(picker->barrier(), Qt::LeftButton, {}, QPoint(3, 3));
            else
                picker->cancelButton()->click();
            // Waits until the picker is gone, or the next round could find the old one in place of
            // its own.
            QTRY_VERIFY(!window_->findChild<ColorPickerDialog*>());
            QCOMPARE(dialog->working().color, std::optional<QColor>(QColor(0x2196F3)));
        }
        // What was typed before the colour was picked stays.
        QCOMPARE(dialog->nameInput()->text(), QString("Sky"));
        dialog->saveButton()->click();
        QTRY_COMPARE(reported_.size(), 1);
        QCOMPARE(reported_.last().at(0).color, std::optional<QColor>(QColor(0x2196F3)));
        QCOMPARE(editor->tiles().at(0)->circle()->color(), std::optional<QColor>(QColor(0x2196F3)));
    }

    // Modify: Cancel and a click beside the dialog keep the flavor; Save
    // puts it back at its position; Delete removes it at once.
    void modifyingKeepsThePositionAndDeletesWithoutAsking() {
        FlavorEditor* editor = showFlavors({flavor("A", 1, true), flavor("B", 2, true), flavor("C", 3, true)},
                                           productWithStock(50));
        QVERIFY(editor);
        // Both ways of dismissing the dialog get the same changed name, and both have to drop it:
        // no report, and the tile still reads "B".
        for (const bool beside : {false, true}) {
            FlavorDialog* dialog = openModify(editor, 1);
            QVERIFY(dialog);
            QCOMPARE(dialog->title()->text(), MyString::tr("Modify The Flavor"));
            QCOMPARE(dialog->nameInput()->text(), QString("B"));
            retype(dialog->nameInput(), "Changed");
            if (beside)
                QTest::mouseClick(dialog->barrier(), Qt::LeftButton, {}, QPoint(3, 3));
            else
                dialog->cancelButton()->click();
            QTRY_VERIFY(!editor->dialog());
            QVERIFY(reported_.isEmpty());
            QCOMPARE(editor->tiles().at(1)->nameLabel()->text(), QString("B"));
        }

        FlavorDialog* dialog = openModify(editor, 1);
        QVERIFY(dialog);
        // Only the quantity is changed, so the name in the report shows that untouched fields are
        // kept.
        retype(dialog->quantityInput(), "7.25");
        dialog->saveButton()->click();
        QTRY_COMPARE(reported_.size(), 1);
        // Still three flavors, with the changed one at position 1: it replaces the old entry and
        // is not added at the end.
        QCOMPARE(reported_.last().size(), 3);
        QCOMPARE(reported_.last().at(1).name, QString("B"));
        QCOMPARE(reported_.last().at(1).quantity.toDouble(), 7.25);
        QCOMPARE(editor->tiles().at(1)->quantityLabel()->text(), QString("7.25"));

        dialog = openModify(editor, 0);
        QVERIFY(dialog);
        QVERIFY(dialog->deleteButton()->isVisible());
        dialog->deleteButton()->click();
        // One click on Delete is enough for the second report; no further question is answered in
        // between.
        QTRY_COMPARE(reported_.size(), 2);
        QVERIFY(!editor->dialog());
        QVERIFY(!window_->findChild<ColorPickerDialog*>());
        QCOMPARE(reported_.last().size(), 2);
        // With "A" gone, "B" moves up from position 1 to 0.
        QCOMPARE(reported_.last().at(0).name, QString("B"));
        QCOMPARE(editor->tiles().size(), 2);
    }

    // A user who may not change flavors sees them only; the editor turning
    // to a manager's enables them in place.
    void aReadOnlySectionChangesNothing() {
        FlavorEditor* editor = showFlavors({flavor("A", 1, true)}, productWithStock(50), false);
        QVERIFY(editor);
        QVERIFY(!editor->addButton()->isEnabled());
        QVERIFY(!editor->tiles().at(0)->isEnabled());
        QVERIFY(!editor->tiles().at(0)->availability()->isEnabled());
        // Both clicks that work in an enabled section are tried here, one on the tile and one on
        // its switch.
        QTest::mouseClick(editor->tiles().at(0), Qt::LeftButton, {}, QPoint(120, 10));
        QTest::mouseClick(editor->tiles().at(0)->availability(), Qt::LeftButton);
        // Gives a dialog that would open with a delay the time to appear, so that its absence
        // means something.
        QTest::qWait(50);
        QVERIFY(!editor->dialog());
        QVERIFY(reported_.isEmpty());
        // Disabled, the switch still shows the flavor's state.
        QVERIFY(editor->tiles().at(0)->availability()->isChecked());

        // The same editor takes the new list, product and permission, as happens when the data
        // behind it changes. The tile added by this update has to be enabled too.
        editor->update({flavor("A", 1, true), flavor("B", 0, true)}, productWithStock(50), true);
        QCOMPARE(editor->tiles().size(), 2);
        QVERIFY(editor->addButton()->isEnabled());
        QVERIFY(editor->tiles().at(1)->isEnabled());
    }

    // The product changing under an open dialog keeps what was typed; the
    // quantity's bound is the stock at Save.
    void anOpenDialogOutlivesAChangeOfTheProduct() {
        FlavorEditor* editor = showFlavors({flavor("A", 1, true)}, productWithStock(50));
        QVERIFY(editor);
        FlavorDialog* dialog = openAdd(editor);
        QVERIFY(dialog);
        retype(dialog->nameInput(), "Typed");
        retype(dialog->quantityInput(), "30");
        // The typed 30 fits the stock of 50 the dialog was opened with, but not the 20 that the
        // product has now.
        editor->update({flavor("A", 1, true)}, productWithStock(20), true);
        // The very same dialog, not a new one filled in again, so focus and typed text are not
        // disturbed.
        QCOMPARE(editor->dialog(), dialog);
        QCOMPARE(dialog->nameInput()->text(), QString("Typed"));
        dialog->saveButton()->click();
        QCOMPARE(dialog->form()->field("quantity")->errorText(),
                 QString("Value must be less than or equal to 20."));
        // Closing the editor closes its dialog.
        delete editor;
        // The editor's pointer is gone, so the dialog is looked for from the window.
        QTRY_VERIFY(!window_->findChild<FlavorDialog*>());
    }

    // A picked picture is stored at most 1000 wide, its proportions kept.
    void photosAreStoredAtMost1000Wide_data() {
        QTest::addColumn<QSize>("picked");
        QTest::addColumn<QSize>("stored");
        // Twice the limit, so both sides are halved: 2000 by 1500 becomes 1000 by 750. The next
        // row shows that a smaller picture is not enlarged, and the last that the limit itself is
        // left as it is.
        QTest::newRow("2000 by 1500") << QSize(2000, 1500) << QSize(1000, 750);
        QTest::newRow("800 wide") << QSize(800, 600) << QSize(800, 600);
        QTest::newRow("exactly 1000") << QSize(1000, 333) << QSize(1000, 333);
    }
    void photosAreStoredAtMost1000Wide() {
        QFETCH(QSize, picked);
        QFETCH(QSize, stored);
        PhotosEditor* editor = showPhotos(productWithPhotos({"photo-a"}));
        QVERIFY(editor);
        // Counted first, because earlier rows and tests have left their files in the same folder.
        const int before = storedPhotoCount();
        editor->addButton()->click();
        PhotoDialog* dialog = dialogOf(editor);
        QVERIFY(dialog);
        QCOMPARE(dialog->title()->text(), MyString::tr("Add Photo"));
        QVERIFY(!dialog->deleteButton()->isVisible());
        QVERIFY(pick(editor, picked));
        dialog->saveButton()->click();
        // Saving scales and uploads the picture before the dialog closes, so it gets more time
        // than the default wait.
        QTRY_VERIFY_WITH_TIMEOUT(!editor->dialog(), 10000);
        const QStringList photos = photoField_->value().photos;
        QCOMPARE(photos.size(), 2);
        QCOMPARE(photos.first(), QString("photo-a"));
        // Only links uploaded in this editor are listed; "photo-a" came with the product and is
        // not among them.
        QCOMPARE(editor->uploads(), QSet<QString>{photos.last()});
        // The link carries the storage path as one encoded piece, where %2F stands for a slash:
        // stores/s1/products/p1/.
        QVERIFY(photos.last().contains("stores%2Fs1%2Fproducts%2Fp1%2F"));
        QCOMPARE(editor->strip()->tiles().size(), 2);
        const QList<QImage> files = storedPhotos();
        // One photo makes one file; no second copy in the picked size is kept.
        QCOMPARE(files.size(), before + 1);
        QList<QSize> sizes;
        for (const QImage& file : files) sizes << file.size();
        QVERIFY2(sizes.contains(stored), qPrintable(QString::number(sizes.size())));
    }

    // A photo that cannot be loaded says so over its whole tile, and in the
    // dialog opened on it.
    void aPhotoThatCannotBeLoadedSaysSo() {
        PhotosEditor* editor = showPhotos(productWithPhotos(kThree));
        QVERIFY(editor);
        for (PhotoTile* tile : editor->strip()->tiles()) {
            BrokenPhoto* broken = nullptr;
            // The error picture appears only once loading has failed, so it is searched for again
            // on each try.
            QTRY_VERIFY((broken = tile->findChild<BrokenPhoto*>()) && broken->isVisible());
            QCOMPARE(broken->size(), tile->size());
            QCOMPARE(broken->toolTip(), QString("The photo could not be loaded"));
        }
        QTest::mouseClick(editor->strip()->tiles().at(1), Qt::LeftButton);
        PhotoDialog* dialog = dialogOf(editor);
        QVERIFY(dialog);
        // The dialog loads the link on its own, so it fails and says so separately from the tile.
        QTRY_VERIFY(dialog->picture()->findChild<BrokenPhoto*>() &&
                    dialog->picture()->findChild<BrokenPhoto*>()->isVisible());
    }

    // A picture covers its box, cut to the box's proportions, or shows whole
    // in its middle (the photo dialog's).
    void aPictureCoversItsBoxOrShowsWhole_data() {
        QTest::addColumn<PictureBox::Fit>("fit");
        QTest::addColumn<bool>("topFilled");
        QTest::newRow("cover") << PictureBox::Fit::cover << true;
        QTest::newRow("whole") << PictureBox::Fit::whole << false;
    }
    void aPictureCoversItsBoxOrShowsWhole() {
        QFETCH(PictureBox::Fit, fit);
        QFETCH(bool, topFilled);
        QImage wide(400, 100, QImage::Format_ARGB32);
        wide.fill(Qt::red);
        // The picture is four times as wide as high, the box is square. To cover 200 by 200 it
        // grows to 800 by 200 and loses its sides; to show whole it shrinks to 200 by 50, with 75
        // pixels left free above and below.
        PictureBox box(wide, PictureBox::Shape::rectangle, 0, nullptr, fit);
        box.resize(200, 200);
        const QImage shown = box.grab().toImage();
        QCOMPARE(shown.pixelColor(100, 100), QColor(Qt::red));
        // Row 20 lies in the free part above a whole picture, but inside one that covers the box.
        QCOMPARE(shown.pixelColor(100, 20) == QColor(Qt::red), topFilled);
        // Whole, the picture keeps its proportions: 200 by 50 in the middle.
        if (!topFilled) {
            // The picture spans rows 75 to 124. Row 76 near the left edge is inside it, row 73
            // just above, and a small margin is left for soft edges.
            QCOMPARE(shown.pixelColor(1, 76), QColor(Qt::red));
            QVERIFY(shown.pixelColor(100, 73) != QColor(Qt::red));
        }
    }

    // The whole dashed box adds a photo, its content in the middle.
    void theWholeDashedBoxAddsAPhoto_data() {
        QTest::addColumn<QPointF>("where");  // a fraction of the box from its top left
        QTest::newRow("middle") << QPointF(0.5, 0.5);
        QTest::newRow("top start corner") << QPointF(0.1, 0.1);
        QTest::newRow("bottom end corner") << QPointF(0.9, 0.9);
        QTest::newRow("below the text") << QPointF(0.5, 0.95);
    }
    void theWholeDashedBoxAddsAPhoto() {
        QFETCH(QPointF, where);
        PhotosEditor* editor = showPhotos(productWithPhotos({"photo-a"}));
        QVERIFY(editor);
        // The button lies inside the dashed box, and it is the box around it that is tested.
        QWidget* box = editor->addButton()->parentWidget();
        QVERIFY(qobject_cast<DashedRect*>(box));
        // Two pixels of play for the rounding when the free space is halved.
        QVERIFY((editor->addButton()->geometry().center() - box->rect().center()).manhattanLength() <= 2);
        const QPoint at(qRound(box->width() * where.x()), qRound(box->height() * where.y()));
        // Finds the widget that a real click at this point would reach: a child where there is
        // one, otherwise the box itself.
        QWidget* hit = box->childAt(at);
        if (!hit) hit = box;
        // The point is given in the box's coordinates and has to be turned into those of the
        // widget that is clicked.
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(box, at));
        QVERIFY(dialogOf(editor));
    }

    // A dragged photo moves to the slot it is let go before; the field
    // carries the new order for the editor's Save.
    void draggingReordersThePhotos() {
        PhotosEditor* editor = showPhotos(productWithPhotos(kThree));
        QVERIFY(editor);
        // Two slots and 40 pixels more take the first photo clearly past the third, so it ends up
        // last.
        drag(editor->strip(), 0, 2 * PhotoStrip::kSlot + 40);
        QCOMPARE(photoField_->value().photos, (QStringList{"photo-b", "photo-c", "photo-a"}));
        QCOMPARE(editor->strip()->tiles().at(2)->link(), QString("photo-a"));
        // The way back: the same photo, now at position 2, goes past the other two to the front.
        drag(editor->strip(), 2, -2 * PhotoStrip::kSlot - 40);
        QCOMPARE(photoField_->value().photos, kThree);
        // Let go where it was: nothing moves, nothing opens.
        drag(editor->strip(), 1, 20);
        QCOMPARE(photoField_->value().photos, kThree);
        // A short drag must not be taken for a click either, which would open the photo.
        QVERIFY(!editor->dialog());

        // The list's own report: the first to the end, the last to the front.
        editor->reorder(0, 3);
        // The second number is the gap the photo goes into, counted before it is taken out. With
        // three photos the gaps run from 0 to 3, so 3 means behind the last one, and the photo
        // ends at index 2.
        QCOMPARE(photoField_->value().photos, (QStringList{"photo-b", "photo-c", "photo-a"}));
        editor->reorder(2, 0);
        QCOMPARE(photoField_->value().photos, kThree);
    }

    // Below manager the photos are only shown.
    void aReadOnlyStripChangesNothing() {
        // The second argument makes the strip read-only.
        PhotosEditor* editor = showPhotos(productWithPhotos(kThree), false);
        QVERIFY(editor);
        QVERIFY(!editor->addButton()->isEnabled());
        for (PhotoTile* tile : editor->strip()->tiles()) QVERIFY(!tile->isEnabled());
        drag(editor->strip(), 0, 2 * PhotoStrip::kSlot + 40);
        // Called directly, past the disabled tiles, so reorder has to refuse by itself as well.
        editor->reorder(0, 3);
        QTest::mouseClick(editor->strip()->tiles().at(1), Qt::LeftButton);
        QCOMPARE(photoField_->value().photos, kThree);
        QVERIFY(!editor->dialog());
        // Permission can be given later without building the editor again.
        editor->setEditable(true);
        QVERIFY(editor->addButton()->isEnabled());
        QVERIFY(editor->strip()->tiles().at(0)->isEnabled());
    }

    // Replacing keeps the position; the old file stays until the editor
    // saves the product, the new one is among the uploads.
    void aReplacedPhotoKeepsItsPlaceAndItsFile() {
        PhotosEditor* editor = showPhotos(productWithPhotos({"photo-a"}));
        QVERIFY(editor);
        editor->addButton()->click();
        QVERIFY(dialogOf(editor));
        // The first photo is uploaded here so that the one replaced later has a file of its own in
        // storage.
        QVERIFY(pick(editor, QSize(300, 200)));
        editor->dialog()->saveButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!editor->dialog(), 10000);
        const QString first = photoField_->value().photos.at(1);
        // Adds an entry behind the uploaded one. The photo to be replaced then sits in the middle,
        // where a replacement put at the end would be noticed.
        photoField_->update(
            [](const Product& p) { return p.copyWith({.photos = p.photos + QStringList{"photo-z"}}); });
        const int stored = storedPhotoCount();

        QTest::mouseClick(editor->strip()->tiles().at(1), Qt::LeftButton);
        PhotoDialog* dialog = dialogOf(editor);
        QVERIFY(dialog);
        QCOMPARE(dialog->title()->text(), MyString::tr("Edit Photo"));
        // The dialog opened on a tile starts with that tile's link.
        QCOMPARE(dialog->link(), first);
        QVERIFY(pick(editor, QSize(400, 300)));
        dialog->saveButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!editor->dialog(), 10000);
        const QStringList photos = photoField_->value().photos;
        QCOMPARE(photos.size(), 3);
        QCOMPARE(photos.at(0), QString("photo-a"));
        QVERIFY(photos.at(1) != first);
        QCOMPARE(photos.at(2), QString("photo-z"));
        // The replaced link stays among the uploads next to the new one, so both files remain
        // known to whoever decides on them later.
        QCOMPARE(editor->uploads(), (QSet<QString>{first, photos.at(1)}));
        // Exactly one more file: the new one was added and the old one not removed.
        QCOMPARE(storedPhotoCount(), stored + 1);
    }

    // Storage refusing the upload: no entry, the failure said, the dialog
    // open for another try.
    void aRefusedUploadAddsNothing() {
        // The role changes only for the back end. The editor is still shown as editable, so the
        // refusal comes from storage and not from a disabled button.
        QVERIFY(fixture_->enter("carrier", "s1"));
        PhotosEditor* editor = showPhotos(productWithPhotos({"photo-a"}));
        QVERIFY(editor);
        const int stored = storedPhotoCount();
        editor->addButton()->click();
        QVERIFY(dialogOf(editor));
        QVERIFY(pick(editor, QSize(300, 200)));
        editor->dialog()->saveButton()->click();
        // The toast tells of the failure; its text is not checked, only that one is open.
        QTRY_VERIFY_WITH_TIMEOUT(!openToasts().isEmpty(), 10000);
        // The toast may come before the dialog is idle again, so this is waited for separately.
        QTRY_VERIFY(!editor->dialog()->busy());
        QVERIFY(editor->dialog()->isVisible());
        QCOMPARE(photoField_->value().photos, QStringList{"photo-a"});
        QVERIFY(editor->uploads().isEmpty());
        QCOMPARE(storedPhotoCount(), stored);
        // The tests that follow share this sign-in and need a manager.
        QVERIFY(fixture_->enter("manager", "s1"));
    }

    // Delete is offered on desktop when editing; it asks with the photo's
    // position from 0, and only "Delete" takes the photo out.
    void deletingAsksWithThePosition() {
        PhotosEditor* editor = showPhotos(productWithPhotos(kThree));
        QVERIFY(editor);
        QTest::mouseClick(editor->strip()->tiles().at(2), Qt::LeftButton);
        PhotoDialog* dialog = dialogOf(editor);
        QVERIFY(dialog);
        QVERIFY(dialog->deleteButton()->isVisible());
        // The question is turned down in both ways while the photo dialog behind it stays open for
        // the next try.
        for (const bool beside : {true, false}) {
            dialog->deleteButton()->click();
            QTRY_VERIFY(editor->deleteDialog() && editor->deleteDialog()->isVisible());
            // The third photo is named "2", because the message counts from 0.
            QCOMPARE(editor->deleteDialog()->title()->text(),
                     MyString::tr("Do want to delete this photo", {{"photo", "2"}}));
            if (beside)
                QTest::mouseClick(editor->deleteDialog()->barrier(), Qt::LeftButton, {}, QPoint(3, 3));
            else
                editor->deleteDialog()->cancelButton()->click();
            QTRY_VERIFY(!editor->deleteDialog());
            QVERIFY(dialog->isVisible());
            QCOMPARE(photoField_->value().photos, kThree);
        }
        dialog->deleteButton()->click();
        QTRY_VERIFY(editor->deleteDialog());
        // A single confirmation closes the photo dialog as well, since its photo is no longer
        // there.
        editor->deleteDialog()->deleteButton()->click();
        QTRY_VERIFY(!editor->dialog());
        QCOMPARE(photoField_->value().photos, (QStringList{"photo-a", "photo-b"}));

        // Narrower than a desktop: replaced or removed, never deleted here.
        editor = showPhotos(productWithPhotos(kThree), true, 1000);
        // The earlier window and its editor were destroyed by showPhotos, so this checks the new
        // one.
        QVERIFY(editor);
        QTest::mouseClick(editor->strip()->tiles().at(0), Qt::LeftButton);
        QVERIFY(dialogOf(editor));
        QVERIFY(!editor->dialog()->deleteButton()->isVisible());
    }

    // Saving without a picture: the add dialog adds nothing, the edit
    // dialog after the remove button takes the entry out; no empty link.
    void noPictureNeverLeavesAnEmptyLink() {
        PhotosEditor* editor = showPhotos(productWithPhotos(kThree));
        QVERIFY(editor);
        editor->addButton()->click();
        QVERIFY(dialogOf(editor));
        editor->dialog()->saveButton()->click();
        // The dialog closes as after a normal save, but the field gets no entry.
        QTRY_VERIFY(!editor->dialog());
        QCOMPARE(photoField_->value().photos, kThree);

        // Unchanged: the same link back at its place.
        QTest::mouseClick(editor->strip()->tiles().at(1), Qt::LeftButton);
        QVERIFY(dialogOf(editor));
        editor->dialog()->saveButton()->click();
        QTRY_VERIFY(!editor->dialog());
        QCOMPARE(photoField_->value().photos, kThree);

        // A pick cancelled after another drops the first one: nothing uploads.
        const int stored = storedPhotoCount();
        QTest::mouseClick(editor->strip()->tiles().at(1), Qt::LeftButton);
        QVERIFY(dialogOf(editor));
        QVERIFY(pick(editor, QSize(200, 100)));
        // An empty answer makes the chooser act as if the user had cancelled.
        chooser_.answer.reset();
        editor->dialog()->picture()->addButton()->click();
        // Even a cancelled pick passes through the busy state, and Save has to wait for its end.
        QTRY_VERIFY(!editor->dialog()->busy());
        editor->dialog()->saveButton()->click();
        QTRY_VERIFY(!editor->dialog());
        QCOMPARE(photoField_->value().photos, kThree);

        QTest::mouseClick(editor->strip()->tiles().at(1), Qt::LeftButton);
        QVERIFY(dialogOf(editor));
        editor->dialog()->picture()->removeButton()->click();
        // The link is cleared in the dialog alone; the field loses its entry only with the Save
        // below.
        QVERIFY(editor->dialog()->link().isEmpty());
        editor->dialog()->saveButton()->click();
        QTRY_VERIFY(!editor->dialog());
        QCOMPARE(photoField_->value().photos, (QStringList{"photo-a", "photo-c"}));
        // No file was added, although a picture had been picked: uploading waits for Save, and by
        // then the pick was dropped.
        QCOMPARE(storedPhotoCount(), stored);
        QVERIFY(editor->uploads().isEmpty());

        // Closing the section closes its dialog.
        editor->addButton()->click();
        QVERIFY(dialogOf(editor));
        delete editor;
        // Searched for from the window, as the deleted editor can no longer be asked for its
        // dialog.
        QTRY_VERIFY(!window_->findChild<PhotoDialog*>());
    }
};

// Supplies a main that creates the application and runs the private slots in the order they are
// declared. Since the class is declared in a source file, its generated code has to be included
// below.
QTEST_MAIN(ProductSectionsTest)
#include "tst_product_sections.moc"
