#pragma once

#include "tests/screens/screen_catalog.h"

// The certificate preview page over three of the fixture's requests.
ScreenEntry certPreviewScreen();
// Certificate documents as printed, in the render's language: A4 one to a
// page upright (the entry itself) and turned, A4 eight to a page, A5 and
// A6 two to a page.
ScreenEntry certDocumentScreen();
// The invoice preview page over two requests of one client.
ScreenEntry invoicePreviewScreen();
// The invoice of those requests as printed, in the render's language (the
// entry itself), and the proforma invoice.
ScreenEntry invoiceDocumentScreen();
// The two previews as the router opens them on the desktop: a dialog over
// the page beneath, inside the home shell; the certificates (the entry
// itself) and the invoice.
ScreenEntry documentDialogScreen();
