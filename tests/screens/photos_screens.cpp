/*
 * Builds the catalogue entries for the product's photos section and for the photo dialog. Each
 * screen starts from one sample product in a RecordHolder, shown by a PhotosEditor inside a
 * section frame; the dialog screens then open a PhotoDialog on that editor. The pictures are drawn
 * here and put in the shared image cache while the product is built, so they are there before the
 * editor asks for them. The dialog screens are ready once dialogShown finds the dialog visible,
 * while the plain section gives no condition of its own.
 */
#include "tests/screens/photos_screens.h"

#include <QBuffer>
#include <QPainter>

#include "pages/home/storage/photo_dialog.h"
#include "pages/home/storage/photo_picture_area.h"
#include "pages/home/storage/photos_edit.h"
#include "services/image_cache.h"
#include "tests/screens/section_frame.h"
#include "tests/support/layout_audit.h"

namespace {

// An extinguisher of that colour on a light background, kept in the image
// cache under its own link so it shows without any server.
QString extinguisherLink(const QString& name, QColor body) {
    QImage image(QSize(400, 400), QImage::Format_ARGB32);
    image.fill(QColor(0xECEFF1));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(140, 110, 120, 260), 40, 40);
    painter.setBrush(QColor(0x37474F));
    painter.drawRect(QRectF(180, 60, 40, 50));
    painter.drawRect(QRectF(220, 70, 80, 14));
    // The painter is ended before the image is encoded, so no painting is still open on it.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The link depends on the name alone: calling again with "blue" gives the same link and
    // replaces the same cache entry. The .invalid domain is reserved and never resolves, so the
    // cache is the only source of the picture.
    const QString link = QStringLiteral("http://pictures.invalid/%1.png").arg(name);
    ImageCache::instance().insert(link, png);
    return link;
}

RecordHolder<Product>* sampleField(QObject* owner) {
    Product product{.id = QStringLiteral("p1"),
                    .name = QStringLiteral("CO2 5 kg"),
                    .storeId = QStringLiteral("s1"),
                    .currency = QStringLiteral("DZD")};
    // The third entry is no link on purpose: it gives the section its broken photo between good
    // ones.
    product.photos = {extinguisherLink(QStringLiteral("red"), QColor(0xF44336)),
                      extinguisherLink(QStringLiteral("blue"), QColor(0x2196F3)),
                      QStringLiteral("not-a-link"),
                      extinguisherLink(QStringLiteral("green"), QColor(0x4CAF50)),
                      extinguisherLink(QStringLiteral("amber"), QColor(0xFFC107)),
                      extinguisherLink(QStringLiteral("grey"), QColor(0x9E9E9E))};
    return new RecordHolder<Product>(product, owner);
}

QWidget* framedSection(PhotosEditor** section, bool editable) {
    // The editor needs the holder in its constructor, so the holder is made without an owner first
    // and handed to the editor afterwards, which then deletes it with itself.
    RecordHolder<Product>* field = sampleField(nullptr);
    *section = new PhotosEditor(field, editable);
    field->setParent(*section);
    return sectionFrame(QStringLiteral("photos-editor"), *section);
}

QWidget* makeSection(ScreenFixture&) {
    PhotosEditor* section = nullptr;
    return framedSection(&section, true);
}

QWidget* makeReadOnlySection(ScreenFixture&) {
    PhotosEditor* section = nullptr;
    return framedSection(&section, false);
}

// Editing the second photo, its replacement 42% uploaded.
QWidget* makeUploading(ScreenFixture&) {
    PhotosEditor* section = nullptr;
    QWidget* frame = framedSection(&section, true);
    // The section is only the background of the dialog here, so the layout audit passes over it.
    section->setProperty(LayoutAudit::kExemptProperty, true);
    auto* dialog =
        PhotoDialog::open(section, extinguisherLink(QStringLiteral("blue"), QColor(0x2196F3)), true);
    dialog->picture()->showProgress(0.42, true);
    return frame;
}

QWidget* makeAdding(ScreenFixture&) {
    PhotosEditor* section = nullptr;
    QWidget* frame = framedSection(&section, true);
    section->setProperty(LayoutAudit::kExemptProperty, true);
    // No link means there is no photo to edit, which opens the dialog for adding one.
    PhotoDialog::open(section, std::nullopt, true);
    return frame;
}

// False while the dialog does not exist yet, so it can be asked at any moment; the dialog must be
// a descendant of the screen to be found.
bool dialogShown(QWidget* screen) {
    auto* dialog = screen->findChild<PhotoDialog*>();
    return dialog && dialog->isVisible();
}

}  // namespace

ScreenEntry photosEditorScreen() {
    ScreenEntry entry{QStringLiteral("photos-editor"), makeSection};
    entry.states = {{QStringLiteral("read-only"), makeReadOnlySection}};
    return entry;
}

ScreenEntry photoDialogScreen() {
    ScreenEntry entry{QStringLiteral("photo-dialog"), makeUploading, dialogShown};
    entry.states = {{QStringLiteral("add"), makeAdding, dialogShown}};
    return entry;
}
