/*
 * Offers the share dialog in two forms, one holding a PDF and one holding a link whose copy button
 * has already been pressed.
 */
#include "tests/screens/share_screen.h"

#include <QPushButton>

#include "shared/share_dialog.h"
#include "tests/support/desktop_share.h"

namespace {

// The bytes are just a PDF header, not a document with pages.
SharedPdf invoice() {
    return {QByteArray("%PDF-1.4"), QStringLiteral("Invoice_#5F3A9C21, #0B77E4D2.pdf"),
            QStringLiteral("Invoice_#5F3A9C21, #0B77E4D2"), QStringLiteral("Invoice_#5F3A9C21, #0B77E4D2")};
}

}  // namespace

ScreenEntry shareDialogScreen() {
    ScreenEntry entry{QStringLiteral("share-dialog"),
                      [](ScreenFixture&) -> QWidget* { return new ShareDialog(invoice()); }};
    entry.states = {
        {QStringLiteral("link"),
         [](ScreenFixture&) -> QWidget* {
             auto* dialog = new ShareDialog(SharedLink{
                 QStringLiteral("https://tavok.app/invite?store=s1&t=9c2f5e"), QStringLiteral("Feu Stop")});
             // With the outcome of an action under the actions.
             testing::DesktopShare share;
             // Clicked while the DesktopShare above is alive; it goes when the factory returns,
             // before the dialog is shown.
             dialog->copyButton()->click();
             return dialog;
         }},
    };
    return entry;
}
