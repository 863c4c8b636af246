#pragma once

#include <QAbstractButton>

#include "models/country.h"

// The button that shows the chosen country: a small icon, its flag, and
// (in the phone field) "+" and its dialling code.
class CountryButton : public QAbstractButton {
    Q_OBJECT
public:
    // iconGap: the space between the icon and the flag; withPhoneCode adds
    // a gap of 5 and "+213 " after the flag.
    CountryButton(int iconGap, bool withPhoneCode, QWidget* parent = nullptr);

    const Country& country() const { return country_; }
    void setCountry(const Country& country);

    QSize sizeHint() const override;

    // The dial code as drawn ("+213 "); empty without one.
    QString codeText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int iconGap_;
    bool withPhoneCode_;
    Country country_;
};
