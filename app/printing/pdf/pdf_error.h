#pragma once

#include <QString>
#include <stdexcept>

// A document that cannot be made. The message of noPages is also the key of
// its translation, for the pages that tell the user.
class PdfError : public std::runtime_error {
public:
    enum Reason {
        noPages,     // a document with no pages is refused
        noFont,      // a text with no font of its own and no base font on its page
        badFont,     // font bytes that are no font file
        badQrCode,   // a QR code of an empty text or of one too long for it
        unfinished,  // the PDF could not be written or finished
    };

    PdfError(Reason reason, const QString& message)
        : std::runtime_error(message.toStdString()), reason_(reason) {}

    Reason reason() const { return reason_; }

private:
    Reason reason_;
};
