#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include "models/client_order_by.h"
#include "models/country.h"

class FormattedLineEdit;
class PhoneCodePicker;
class QFrame;
class QLabel;
class QLineEdit;

// The search text of a client list, with what it is matched against said
// above it: "Search and order clients by: " and the order in bold with its
// direction. The text settles 500 ms after the last key; only settled texts
// are searched. While the order is the phone number the field takes digits
// only (9 for Algeria, 10 for other countries) and offers the dial-code
// picker, started from the country of the user's address on the network;
// while it is the creation time there is nothing to search by prefix, so the
// field is off and says so.
class ClientSearchField : public QWidget {
    Q_OBJECT
public:
    // The page's rounded card, or the plain field inside a picker's own card.
    enum class Look { card, plain };

    static constexpr int kDebounceMs = 500;
    static constexpr int kPickerMaxWidth = 70;

    explicit ClientSearchField(Look look = Look::card, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const;
    QLabel* label() const { return label_; }
    PhoneCodePicker* phoneCodePicker() const { return picker_; }
    // The text as last settled, trimmed.
    QString settledText() const { return settled_; }
    Country dialCountry() const { return dialCountry_; }
    ClientOrderBy order() const { return order_; }
    // Whether the order can be searched by prefix.
    static bool searchable(ClientOrderBy order) { return order != ClientOrderBy::createdAt; }

    // Follows the list's order and direction. An order that cannot be
    // searched empties the text and the settled text at once, silently: the
    // owner starts its list again for the new order anyway.
    void setOrder(ClientOrderBy order, bool descending);
    // Empties the text and settles at once.
    void clear();
    // Off while a picker shows its chosen client: the label stays, the search row goes.
    void setSearching(bool searching);
    bool searching() const { return searching_; }

signals:
    void settledTextChanged(const QString& text);
    void dialCountryChanged(const Country& country);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void settle();
    void chooseCountry(const Country& country);
    void applyFormatters();
    void translate();
    void applyLook();

    Look look_;
    ClientOrderBy order_ = ClientOrderBy::firstName;
    bool descending_ = false;
    bool searching_ = true;
    QString settled_;
    Country dialCountry_;
    bool focused_ = false;
    QFrame* box_;
    QLabel* label_;
    QLabel* searchIcon_;
    FormattedLineEdit* edit_;
    PhoneCodePicker* picker_;
    QTimer debounce_;
};
