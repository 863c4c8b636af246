#pragma once

class QWidget;

// Opens the sheet that invites someone to the current store, over the window
// of the context.
void showInviteSheet(QWidget* context);
