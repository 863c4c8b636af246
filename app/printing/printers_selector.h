#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

#include "engine/async/value_completer.h"
#include "printing/printer.h"
#include "printing/setting_subject.h"

class PendingWatch;
class PrinterIconButton;
class PrintingService;
class QMenu;

// The printer button of the preview pages: a press prints the previewed
// document; where the platform lets printers be managed, its menu lists the
// printers, and choosing one selects it and prints on it.
class PrintersSelector : public QWidget {
    Q_OBJECT
public:
    PrintersSelector(std::function<QCoro::Task<>()> onPrint, PrintingService& service,
                     QWidget* parent = nullptr);

    std::function<QCoro::Task<>()> onPrint;
    PrintingService& service;
    SettingSubject<std::optional<Printer>>& printerStream;
    engine::ValueCompleter<QList<Printer>> printersFuture;
    engine::ValueCompleter<bool> canManagePrintersFuture;

    // Writes the printer (none included) when printers can be managed, then
    // prints and asks the platform for its printers again.
    void onItemSelected(std::optional<Printer> printer);

    PrinterIconButton* button() const { return button_; }
    // The printers the menu offers now; empty when it offers none.
    QList<Printer> menuPrinters() const;
    bool offersMenu() const { return !menuPrinters().isEmpty(); }
    // The menu of the printers, the current one marked; null when none is offered.
    QMenu* makeMenu();

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> refresh(QCoro::Task<QList<Printer>> asking);
    QCoro::Task<> watchCapability();
    void openMenuAt(const QPoint& globalPosition);
    void translate();

    PrinterIconButton* button_;
    PendingWatch* listWatch_;
    // The list shown while a new one is asked for.
    QList<Printer> shown_;
};
