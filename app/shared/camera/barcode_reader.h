#pragma once

#include <QImage>
#include <QList>

#include "models/barcode.h"

// The codes a picture holds (QR codes, data matrices, bar codes), in the
// order the reader finds them; none when it holds none. Safe on any thread.
class BarcodeReader {
public:
    static QList<Barcode> read(const QImage& picture);
};
