#pragma once

#include <QLocale>
#include <QString>

#include "engine/date_time.h"

// How long an inspection stays valid, counted on the calendar: whole years
// and months from the inspection date to the expiry date, so a product
// that lasts a year prints one year; days when it is under a month. Empty
// when the expiry is not after the inspection.
class CertificateValidity {
public:
    struct Span {
        int years = 0;
        int months = 0;
        int days = 0;
        bool operator==(const Span&) const = default;
    };

    static Span between(const engine::DateTime& from, const engine::DateTime& to);
    // In words of the language ("1 year, 6 months").
    static QString text(const engine::DateTime& from, const engine::DateTime& to, const QLocale& locale);
};
