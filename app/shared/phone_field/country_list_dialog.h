#pragma once

#include <QDialog>
#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include "models/country.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;

// The searchable list of countries the phone field, the phone-code picker
// and the currency picker choose from. It covers the window it is opened
// over; on a desktop-size window the list stands in a square in the middle.
class CountryListDialog : public QDialog {
    Q_OBJECT
public:
    // What a row shows beside the flag.
    enum class Face {
        // The country's name and, at the end, "+" and its dialling code.
        phoneCode,
        // The currency's name and code, and its symbol at the end.
        currency,
    };

    // selectedIsoCode names the row shown as selected; empty for none.
    CountryListDialog(const QString& titleKey, const QList<Country>& countries, Face face,
                      const QString& selectedIsoCode, QWidget* parent);

    // Every country of the table, with names and dialling codes.
    static CountryListDialog* phoneCodes(QWidget* parent);
    // Every country of the table but Israel's entry, with currencies.
    static CountryListDialog* currencies(const QString& selectedIsoCode, QWidget* parent);

    // Opens without waiting over the window of `anchor`; the dialog deletes
    // itself when closed.
    void openOver(QWidget* anchor);

    // The side of the square on a window of that size: min(W, H) - 50, kept within 50…500.
    static double side(const QSizeF& window);
    // The margins around the list on a window of that size.
    static QMarginsF insets(const QSizeF& window, bool desktop);
    // Whether the search text keeps the country: its name, dialling code or
    // ISO code starts with the text, without regard to case.
    static bool matches(const Country& country, const QString& search);

    QLineEdit* searchBox() const { return search_; }
    QListWidget* list() const { return list_; }
    QLabel* emptyLabel() const { return empty_; }
    // The ISO codes of the rows the search keeps, in their order.
    QStringList shownIsoCodes() const;
    // Chooses the row of that code as a click would.
    void choose(const QString& isoCode);

signals:
    // A row was chosen; the dialog is closing.
    void chosen(const Country& country);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void filter(const QString& search);
    void applyTheme();

    QList<Country> countries_;
    QFrame* card_;
    QLabel* title_;
    QLineEdit* search_;
    QListWidget* list_;
    QLabel* empty_;
};
