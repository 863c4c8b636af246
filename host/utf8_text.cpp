/*
 * Decodes in one stateless pass, where a sequence cut off at the end counts as an error.
 */
#include "host/utf8_text.h"

#include <QStringDecoder>

namespace host {

QString utf8Text(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError()) return {};
    return text;
}

}  // namespace host
