#pragma once

#include <QList>

#include "models/price.h"
#include "utils/number.h"

// A product's purchase lots as a form saves them while another desk changed
// the stored ones (a request done takes quantity off a lot, another editor
// saves). A lot is known by its position: the form only adds or removes lots
// at the end, and a request done only changes a lot's quantity.
struct PurchaseLotsMerge {
    QList<Price> lots;
    // Lots the form removed that were taken from elsewhere since it opened:
    // kept, as they now stand.
    QList<Price> kept;
};

// Merges the form's lots (`mine`) with the stored ones (`stored`) against
// what the form opened with (`opened`). Per lot and field, a field only one
// side changed takes that side's value, one both changed keeps the form's;
// a quantity both changed is the form's less what was taken elsewhere since
// the form opened. A lot removed on one side goes unless the other side
// changed it (its quantity, for a lot removed here). Lots added on either
// side are kept: the stored ones first, then the form's.
PurchaseLotsMerge mergePurchaseLots(const QList<Price>& opened, const QList<Price>& mine,
                                    const QList<Price>& stored);
