#pragma once

#include <QString>

namespace backend {

// The form in which accounts find each other by e-mail: one visible address
// is one key, whether its letters were typed composed or decomposed and in
// whatever case. Case folding, not just lower-casing, so "STRASSE@x.dz" and
// "straße@x.dz" collide as users expect; folding can undo a composition
// ("ǰ" folds to "j" and a combining caron), so the key is composed again.
inline QString emailKey(const QString& email) {
    return email.trimmed()
        .normalized(QString::NormalizationForm_C)
        .toCaseFolded()
        .normalized(QString::NormalizationForm_C);
}

}  // namespace backend
