#include "pages/roles/invite_sheet.h"

#include <QDebug>

// Stand-in until the invitation sheet lands: the roles page's action has
// somewhere to go and the build links.
void showInviteSheet(QWidget* /*context*/) {
    qInfo() << "invite sheet: not part of this build";
}
