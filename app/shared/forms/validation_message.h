#pragma once

#include <QString>

#include "utils/translator.h"

// Why a value was refused: a translation key and the values of its
// placeholders. It is translated only when shown, so a message already on
// screen can follow a change of the interface language.
struct ValidationMessage {
    QString key;
    Translator::Params params;

    // The message in the interface language.
    QString text() const;

    bool operator==(const ValidationMessage&) const = default;
};
