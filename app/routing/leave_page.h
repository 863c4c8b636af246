#pragma once

class QVariant;
class QWidget;

// The one way a page is left (its back arrow, a form done with its work, the
// back keys through the router): the page on top is popped where a page lies
// beneath it, with the result for the page that pushed it, else the router
// goes to the location it lies in. A page out of sight or already on its way
// out is not left again.
void leavePage(const QWidget* page, const QVariant& result);
void leavePage(const QWidget* page);
