/*
 * Joins a print button to the platform's list of printers. Two completers hold the platform's
 * answers, one for the list and one for whether printers can be managed; refresh() copies each
 * settled list into shown_, from which the menu is made, so the old entries stay on offer while a
 * new list is awaited. A click and a menu choice both end in onItemSelected(), which stores the
 * printer, starts the print and asks for the list anew.
 */
#include "printing/printers_selector.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "printing/printer_ext.h"
#include "printing/printer_icon_button.h"
#include "printing/printing_platform.h"
#include "printing/printing_service.h"
#include "services/resp.h"
#include "services/theme_colors.h"
#include "shared/pending_watch.h"
#include "utils/app_icons.h"

namespace {

// Calls back with the result (none after a failure) while the selector lives.
template <class T>
QCoro::Task<> whenSettled(QPointer<PrintersSelector> selector, QCoro::Task<T> pending,
                          std::function<void(PrintersSelector&, std::optional<T>)> settled) {
    std::optional<T> result;
    try {
        result = co_await std::move(pending);
    } catch (...) {
    }
    // The selector may have been destroyed during the wait; the QPointer is null then.
    if (selector) settled(*selector, std::move(result));
}

}  // namespace

PrintersSelector::PrintersSelector(std::function<QCoro::Task<>()> onPrint, PrintingService& service,
                                   QWidget* parent)
    : QWidget(parent),
      onPrint(std::move(onPrint)),
      service(service),
      printerStream(service.printer),
      printersFuture(PrintingPlatform::printers()),
      canManagePrintersFuture(PrintingPlatform::canManagePrinters()),
      button_(new PrinterIconButton(this)),
      listWatch_(new PendingWatch(this)) {
    setObjectName(QStringLiteral("printersSelector"));
    button_->setObjectName(QStringLiteral("printersSelectorButton"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button_);

    connect(listWatch_, &PendingWatch::waitingChanged, button_, &PrinterIconButton::setBusy);
    // The stream's value is an optional around an optional: no value yet and no printer selected
    // both become none.
    connect(button_, &QToolButton::clicked, this,
            [this] { onItemSelected(printerStream.value().value_or(std::nullopt)); });
    connect(button_, &PrinterIconButton::menuRequested, this, &PrintersSelector::openMenuAt);
    engine::detach(refresh(printersFuture.future()));
    translate();
}

QCoro::Task<> PrintersSelector::refresh(QCoro::Task<QList<Printer>> asking) {
    listWatch_->watch(printersFuture);
    return whenSettled<QList<Printer>>(
        this, std::move(asking), [](PrintersSelector& selector, std::optional<QList<Printer>> printers) {
            // A failed request empties the list, and with it the menu.
            selector.shown_ = printers.value_or(QList<Printer>());
        });
}

QList<Printer> PrintersSelector::menuPrinters() const {
    // Until the platform has answered, printers count as not manageable.
    const bool canManage = canManagePrintersFuture.value().value_or(false);
    // No menu until the selected printer has a value: the first press gives it one.
    if (!canManage || !printerStream.hasValue()) return {};
    return shown_;
}

void PrintersSelector::translate() {
    button_->setToolTip(MyString::tr("Print"));
}

void PrintersSelector::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
}

QMenu* PrintersSelector::makeMenu() {
    const QList<Printer> printers = menuPrinters();
    if (printers.isEmpty()) return nullptr;
    const ThemeColors colors = ThemeColors::of(Resp::dark());
    const std::optional<Printer> current = printerStream.value().value_or(std::nullopt);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("printersMenu"));
    for (const Printer& printer : printers) {
        QAction* action =
            menu->addAction(AppIcons::icon(AppIcons::Name::print, colors.onSurface, 20), printer.name);
        // The mark sits at the entry's end, where a menu shows its checks.
        action->setCheckable(true);
        // All fields must match: while the selection holds an old isDefault, the entry with the
        // new one is not marked.
        action->setChecked(PrinterExt::compare(printer, current));
        // The entry keeps its own copy of the printer, so a refresh while the menu is open cannot
        // change what it selects.
        connect(action, &QAction::triggered, this, [this, printer] { onItemSelected(printer); });
    }
    return menu;
}

void PrintersSelector::openMenuAt(const QPoint& globalPosition) {
    QMenu* menu = makeMenu();
    if (!menu) return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

void PrintersSelector::onItemSelected(std::optional<Printer> printer) {
    // Read once, so that the reset and the completion below go together even if the answer arrives
    // in between.
    const bool canManage = canManagePrintersFuture.value().value_or(false);
    try {
        if (canManage) {
            // Reset and watched first so that the button turns busy; the selection is written
            // before onPrint() runs, so a print that reads it finds the new one.
            printersFuture.reset();
            listWatch_->watch(printersFuture);
            printerStream.add(std::move(printer));
        }
        // Its own failures (no printer: a banner) are the print's business.
        if (onPrint) engine::detach(onPrint());
        if (canManage) {
            engine::detach(printersFuture.complete(PrintingPlatform::printers()));
            engine::detach(refresh(printersFuture.future()));
        }
    } catch (...) {
        // A throw after the reset would leave the list pending and the button busy; the error
        // settles it, and refresh() then empties the menu.
        printersFuture.completeError(std::current_exception());
        engine::detach(refresh(printersFuture.future()));
    }
}
