#pragma once

#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <optional>

#include "models/address.h"

class QVBoxLayout;

// The read-only line of a record editor that shows an address's name and
// opens the address picker on it (a press, Enter or Space) while it may; a
// picked address goes to onPicked, a picker closed without one changes
// nothing. The line is made again for each new address, so the picker
// always opens on the address the record holds now.
class AddressField : public QWidget {
    Q_OBJECT
public:
    using Picked = std::function<void(const Address& picked)>;
    // Given each new line and the address it shows, for the page's own icons and actions.
    using Decorate = std::function<void(QLineEdit* input, const std::optional<Address>& shown)>;

    AddressField(QString inputName, Picked onPicked, Decorate decorate = {}, QWidget* parent = nullptr);

    // Makes the line again when the address differs from the one shown.
    void showAddress(const std::optional<Address>& address);
    const std::optional<Address>& shownAddress() const { return shown_; }
    // Whether a press opens the picker now; open unless told.
    void setOpenable(std::function<bool()> openable) { openable_ = std::move(openable); }
    QLineEdit* input() const { return input_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void make(const std::optional<Address>& start);
    void open();

    QString inputName_;
    Picked onPicked_;
    Decorate decorate_;
    std::function<bool()> openable_;
    QVBoxLayout* box_;
    QLineEdit* input_ = nullptr;
    std::function<void()> openPicker_;
    std::optional<Address> shown_;
    bool made_ = false;
};
