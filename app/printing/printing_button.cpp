/*
 * Offers three printouts of the product requests its callback supplies. Click, shortcut and menu
 * entry all reach choose() with one of the kind strings, and onItemSelected() then awaits the
 * requests and opens the matching preview page with them. The busy completer spans that wait, and
 * busyWatch_ passes its state on to the button. Several of these buttons can stand in one window
 * and share the shortcut, so nearestToFocus() picks the one that answers.
 */
#include "printing/printing_button.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QStringList>
#include <QWidgetAction>
#include <utility>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "models/product_request.h"
#include "printing/printer_icon_button.h"
#include "routing/page_name.h"
#include "services/resp.h"
#include "services/theme_colors.h"
#include "shared/pending_watch.h"
#include "utils/app_icons.h"

namespace {

// One line of the menu: value travels as the action's data to choose(), and labelKey is translated
// each time the menu is made.
struct MenuEntry {
    const char* value;
    const char* labelKey;
    AppIcons::Name icon;
    bool withShortcut;
};

const MenuEntry kEntries[] = {
    {PrintingButton::kInspectionCertificate, "Inspection Certificate", AppIcons::Name::workspacePremium,
     true},
    {PrintingButton::kInvoice, "Invoice", AppIcons::Name::receiptLong, false},
    {PrintingButton::kProformaInvoice, "Proforma Invoice", AppIcons::Name::receipt, false},
};

const QKeySequence kPrintShortcut(Qt::CTRL | Qt::Key_P);

// How many widgets stand above this one.
int printingTreeDepth(const QWidget* widget) {
    // A widget without a parent has depth 0, its child 1.
    int depth = 0;
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) ++depth;
    return depth;
}

}  // namespace

PrintingButton::PrintingButton(const QString& key, Callback callback, QWidget* parent)
    : QWidget(parent),
      busy(QString()),
      callback(std::move(callback)),
      button_(new PrinterIconButton(this)),
      busyWatch_(new PendingWatch(this)),
      shortcut_(new QShortcut(kPrintShortcut, this)) {
    setObjectName(key);
    button_->setObjectName(QStringLiteral("printingButton"));
    button_->setToolTip(MyString::tr("Inspection Certificate"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button_);
    // The shortcut the menu shows works wherever the button's window is active.
    shortcut_->setContext(Qt::WindowShortcut);
    connect(shortcut_, &QShortcut::activated, this, &PrintingButton::printFromShortcut);
    // Qt hands an ambiguous shortcut to one of its owners, whichever: that
    // one picks the button that prints.
    connect(shortcut_, &QShortcut::activatedAmbiguously, this, [this] {
        if (PrintingButton* chosen = nearestToFocus()) chosen->printFromShortcut();
    });
    connect(button_, &QToolButton::clicked, this,
            [this] { choose(QString::fromLatin1(kInspectionCertificate)); });
    connect(button_, &PrinterIconButton::menuRequested, this, &PrintingButton::openMenuAt);
    connect(busyWatch_, &PendingWatch::waitingChanged, button_, &PrinterIconButton::setBusy);
}

QMenu* PrintingButton::makeMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("printingMenu"));
    const ThemeColors colors = ThemeColors::of(Resp::dark());
    auto* header = new QLabel(MyString::tr("Printing"), menu);
    header->setObjectName(QStringLiteral("printingMenuHeader"));
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    header->setContentsMargins(12, 6, 12, 6);
    auto* headerAction = new QWidgetAction(menu);
    headerAction->setDefaultWidget(header);
    // Disabled, the heading cannot be chosen and so does not set off triggered.
    headerAction->setEnabled(false);
    menu->addAction(headerAction);
    for (const MenuEntry& entry : kEntries) {
        QAction* action =
            menu->addAction(AppIcons::icon(entry.icon, colors.onSurface, 20), MyString::tr(entry.labelKey));
        action->setData(QString::fromLatin1(entry.value));
        if (entry.withShortcut) {
            // Shown in the menu; the button's own shortcut does the work.
            action->setShortcut(kPrintShortcut);
            // With a window-wide context this key would clash with the button's own and make it
            // ambiguous.
            action->setShortcutContext(Qt::WidgetShortcut);
        }
    }
    // One connection serves all entries, since the action itself carries its kind.
    connect(menu, &QMenu::triggered, this, [this](QAction* action) { choose(action->data().toString()); });
    return menu;
}

void PrintingButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The tooltip is the one text to renew here, as the menu is built afresh for each opening.
    if (event->type() == QEvent::LanguageChange) button_->setToolTip(MyString::tr("Inspection Certificate"));
}

void PrintingButton::openMenuAt(const QPoint& globalPosition) {
    QMenu* menu = makeMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

void PrintingButton::printFromShortcut() {
    // A busy button ignores the pointer but not the keyboard, so a second print is stopped here.
    if (!button_->busy()) choose(QString::fromLatin1(kInspectionCertificate));
}

// Ranks each visible button by two depths, compared in order: where its branch meets the focus,
// then its own. With the focus inside a panel at depth 4, a button at depth 6 in that panel ranks
// {4, 6} and beats one at depth 9 that meets the focus only at the window, {0, 9}.
PrintingButton* PrintingButton::nearestToFocus() const {
    const QWidget* focus = QApplication::focusWidget();
    PrintingButton* chosen = nullptr;
    // Below any real rank, whose first number is at least -1, so the first visible button is
    // taken.
    std::pair<int, int> chosenRank{-2, -1};
    for (PrintingButton* candidate : window()->findChildren<PrintingButton*>()) {
        if (!candidate->isVisible()) continue;
        // Nearer is where the button's branch meets the focus lower down; with
        // the focus in neither branch, the button deepest in the window prints:
        // the open request's, not the list's around it.
        const QWidget* meeting = candidate;
        // Climbs from the button until it reaches the focus or an ancestor of it. Without a focus
        // it stops at once, and the rank starts with -1.
        while (meeting && focus && meeting != focus && !meeting->isAncestorOf(focus))
            meeting = meeting->parentWidget();
        const std::pair<int, int> rank{meeting && focus ? printingTreeDepth(meeting) : -1,
                                       printingTreeDepth(candidate)};
        // Strictly greater: on a tie the button found first stays.
        if (rank > chosenRank) {
            chosen = candidate;
            chosenRank = rank;
        }
    }
    return chosen;
}

void PrintingButton::choose(const QString& value) {
    // Failures go on to the error guard, as nobody else awaits a press.
    engine::detach(onItemSelected(value));
}

// The value is taken by copy because the coroutine still reads it after the wait, when the
// caller's string may be gone.
QCoro::Task<> PrintingButton::onItemSelected(QString value) {
    if (value.isEmpty()) co_return;
    busy.reset();
    busyWatch_->watch(busy);
    // The completer outlives this button when the owner's page goes meanwhile.
    engine::ValueCompleter<QString> settled = busy;
    try {
        QCoro::Task<QList<ProductRequest>> asking = callback();
        // The button may be destroyed during this wait, so the code after it uses only locals and
        // the parameter.
        const QList<ProductRequest> requests = co_await std::move(asking);
        if (!requests.isEmpty()) {
            // Both invoices share a page and differ in the proforma_invoice parameter; a
            // certificate has its own page and passes false there.
            const bool invoice = value == QLatin1String(kInvoice) || value == QLatin1String(kProformaInvoice);
            QStringList ids;
            for (const ProductRequest& request : requests) ids << request.id;
            PageName::NavigationOptions options;
            options.extra = QVariant::fromValue(requests);
            options.queryParameters = {{QStringLiteral("reqIDs"), ids.join(',')},
                                       {QStringLiteral("proforma_invoice"),
                                        value == QLatin1String(kProformaInvoice) ? QStringLiteral("true")
                                                                                 : QStringLiteral("false")}};
            const PageName page(invoice ? PageName::invoicePdfPreview : PageName::certPdfPreview);
            // Not awaited: busy ends once the page has been asked for, not when it closes.
            engine::detach(page.pushNamed(options));
        }
    } catch (...) {
        // Settled before the rethrow, or the button would stay busy; the error goes on to whoever
        // runs the task.
        engine::detach(settled.complete(QString()));
        throw;
    }
    engine::detach(settled.complete(QString()));
}
