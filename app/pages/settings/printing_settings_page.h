#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "engine/async/subscription.h"
#include "mixin/responsive_mxin.h"
#include "pages/settings/printing_tile.h"
#include "printing/my_pdf_page_format.h"
#include "printing/printer.h"
#include "routing/router_state.h"

class PrintingService;
class PrintingSheet;
class PrintingTile;
class QFrame;
class QLabel;
class QVBoxLayout;
class SettlingBar;

// Where users choose the printer documents go to directly and the page
// size documents are laid out in. Both are the printing service's stored
// settings; the page follows them, so a change made elsewhere shows at once.
class PrintingSettingsPage : public ResponsiveMxin<QWidget>, public RoutedContent {
    Q_OBJECT
public:
    static constexpr int kCardMaxWidth = 600;

    explicit PrintingSettingsPage(const QString& pageKey, QWidget* parent = nullptr);
    PrintingSettingsPage(const QString& pageKey, PrintingService& service, QWidget* parent = nullptr);

    void didUpdateRouterState(const RouterState&) override {}

    const QString& pageKey() const { return pageKey_; }
    // The printers the platform listed, in its order; empty until they arrive.
    const QList<Printer>& printers() const { return printers_; }

    PrintingTile* formatListTile(const MyPdfPageFormat& format, std::function<void()> action);
    PrintingTile* printerListTile(std::function<void()> action, const Printer& printer);
    PrintingTile* noPrinterListTile(std::function<void()> action);

    // The sheets, opened over the page; each deletes itself when closed.
    PrintingSheet* pickPrinter();
    PrintingSheet* pickFormat();
    // The same sheets made and following their settings, not yet opened.
    PrintingSheet* printerSheet();
    PrintingSheet* formatSheet();

    // The tiles standing for the current choices.
    PrintingTile* printerTile() const { return printerTile_; }
    PrintingTile* formatTile() const { return formatTile_; }
    SettlingBar* printerBar() const { return printerBar_; }
    QFrame* card() const { return card_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeAppBar();
    void _loadPrinters();
    void showPrinterSection();
    void showFormatSection();
    void fillPrinterSheet(PrintingSheet& sheet);
    void fillFormatSheet(PrintingSheet& sheet);
    void applyLook();
    void translate();
    std::optional<Printer> selectedPrinter() const;
    bool printerSettled() const;

    QString pageKey_;
    PrintingService& service_;
    QList<Printer> printers_;
    QLabel* title_ = nullptr;
    QFrame* card_ = nullptr;
    SettlingBar* printerBar_ = nullptr;
    QLabel* printerLabel_ = nullptr;
    QLabel* formatLabel_ = nullptr;
    QVBoxLayout* printerSlot_ = nullptr;
    QVBoxLayout* formatSlot_ = nullptr;
    QPointer<PrintingTile> printerTile_;
    QPointer<PrintingTile> formatTile_;
    engine::Subscription printerSubscription_;
    engine::Subscription formatSubscription_;
};
