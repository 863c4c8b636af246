#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

#include "engine/async/value_completer.h"

class PendingWatch;
class PrinterIconButton;
class ProductRequest;
class QMenu;
class QShortcut;

// The printer button of the request pages: a press (or Ctrl+P in its window)
// opens the inspection-certificate preview of the requests its owner hands
// over; its menu also offers the invoice and the proforma invoice. Where two
// stand in one window (the board and the request open beside it), Ctrl+P
// prints from the one nearest the keyboard focus.
class PrintingButton : public QWidget {
    Q_OBJECT
public:
    using Callback = std::function<QCoro::Task<QList<ProductRequest>>()>;

    static constexpr const char* kInspectionCertificate = "inspection_certificate";
    static constexpr const char* kInvoice = "invoice";
    static constexpr const char* kProformaInvoice = "proforma_invoice";

    PrintingButton(const QString& key, Callback callback, QWidget* parent = nullptr);

    // "" once settled; a new cycle runs from a choice until its page is pushed.
    engine::ValueCompleter<QString> busy;
    Callback callback;

    // Opens the preview for the menu value; an empty value is ignored. A
    // failure of the callback or the push ends the busy state and is passed on.
    QCoro::Task<> onItemSelected(QString value);

    PrinterIconButton* button() const { return button_; }
    // Builds the menu anew, in the current language.
    QMenu* makeMenu();

protected:
    void changeEvent(QEvent* event) override;

private:
    void openMenuAt(const QPoint& globalPosition);
    void printFromShortcut();
    // Of the printing buttons in this one's window, the one Ctrl+P prints from.
    PrintingButton* nearestToFocus() const;
    void choose(const QString& value);

    PrinterIconButton* button_;
    PendingWatch* busyWatch_;
    QShortcut* shortcut_;
};
