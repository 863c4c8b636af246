#pragma once

#include <QByteArrayView>
#include <QString>

namespace host {

// The text held by UTF-8 bytes; empty when they are not valid UTF-8 (an
// encoded lone surrogate included), never a text with replacement marks.
QString utf8Text(QByteArrayView bytes);

}  // namespace host
