/*
 * Builds the printing settings page in four situations: as it comes, with a printer, and with the
 * printer or the format sheet open. The situation is prepared through the shared PrintingService
 * before the page is made, and the page then reads it from there. All four wait for the same
 * settled check on the tiles' animations.
 */
#include "tests/screens/printing_settings_screen.h"

#include <QResizeEvent>

#include "pages/settings/printing_settings_page.h"
#include "pages/settings/printing_sheet.h"
#include "pages/settings/printing_tile.h"
#include "printing/printing_service.h"

namespace {

// The page with one of its sheets laid over it inside the same widget, so
// the picture shows both.
class SheetOverPage : public QWidget {
public:
    explicit SheetOverPage(bool formatSheet) {
        page_ = new PrintingSettingsPage(QStringLiteral("printing"), this);
        // The page makes the sheet itself; it is then moved into this widget as an embedded child
        // instead of a window of its own. Changing the parent hides a widget, so show has to come
        // after it. As the later child, the sheet lies above the page.
        sheet_ = formatSheet ? page_->formatSheet() : page_->printerSheet();
        sheet_->setParent(this, Qt::Widget);
        sheet_->show();
    }

protected:
    // There is no layout, so both children are given the full area by hand at each size.
    void resizeEvent(QResizeEvent* event) override {
        page_->setGeometry(rect());
        sheet_->setGeometry(rect());
        QWidget::resizeEvent(event);
    }

private:
    PrintingSettingsPage* page_;
    PrintingSheet* sheet_;
};

Printer frontDesk() {
    Printer printer;
    printer.url = QStringLiteral("front-desk");
    printer.name = QStringLiteral("Front desk");
    printer.model = QStringLiteral("HP LaserJet Pro M404");
    printer.isDefault = true;
    return printer;
}

// Every tile has come in and every mark has scaled in.
bool settled(QWidget* screen) {
    // The mark's scale counts only on selected tiles, since the others have no mark to wait for. A
    // screen without tiles passes at once.
    for (const PrintingTile* tile : screen->findChildren<PrintingTile*>())
        if (tile->entrance() < 1.0 || (tile->look().selected && tile->markScale() < 1.0)) return false;
    return true;
}

}  // namespace

ScreenEntry printingSettingsScreen() {
    return {QStringLiteral("printing-settings"),
            [](ScreenFixture&) -> QWidget* { return new PrintingSettingsPage(QStringLiteral("printing")); },
            settled,
            std::chrono::seconds(5),
            {{QStringLiteral("printer"),
              [](ScreenFixture&) -> QWidget* {
                  // Added before the page is built, so the service already holds the printer when
                  // the page starts.
                  PrintingService::instance().printer.add(frontDesk());
                  return new PrintingSettingsPage(QStringLiteral("printing"));
              },
              settled},
             {QStringLiteral("printer-sheet"),
              [](ScreenFixture&) -> QWidget* {
                  PrintingService::instance().printer.add(frontDesk());
                  return new SheetOverPage(false);
              },
              settled},
             {QStringLiteral("format-sheet"),
              [](ScreenFixture&) -> QWidget* {
                  // A landscape A4 format is set first, so the sheet opens with a format already
                  // given.
                  PrintingService::instance().pageFormat.add(MyPdfPageFormat::a4.landscape());
                  return new SheetOverPage(true);
              },
              settled}}};
}
