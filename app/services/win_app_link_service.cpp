/*
 * Registers the running program for its link scheme twice: as a protocol key with an open command
 * in the user's registry, then as a desktop entry made the default handler. A failed registry
 * write throws and ends the sequence, so the later steps do not run.
 */
#include "services/win_app_link_service.h"

#include <QStandardPaths>
#include <stdexcept>

#include "engine/user_registry.h"
#include "utils/desktop_entry.h"
#include "utils/mime_apps_list.h"
#include "utils/program_file.h"

namespace {

void appLinkCheck(bool done, const QString& what) {
    if (!done)
        throw std::runtime_error(
            QStringLiteral("Cannot write %1 in %2").arg(what, engine::UserRegistry().path()).toStdString());
}

}  // namespace

// Both parts of the command go in with a single arg call, so the "%1" inserted for the link is not
// itself replaced. The quotes hold a program path with blanks together.
QCoro::Task<> WinAppLinkService::registerLink() {
    const QString program = ProgramFile::path();
    engine::UserRegistry registry;
    appLinkCheck(registry.setValue(kProtocolKey, QStringLiteral("URL Protocol"), QString("")),
                 QStringLiteral("the link protocol"));
    // The key's default value, the one without a name.
    appLinkCheck(
        registry.setValue(kCommandKey, QString(), QStringLiteral("\"%1\" \"%2\"").arg(program, "%1")),
        QStringLiteral("the link command"));

    const QString handler = QStringLiteral("x-scheme-handler/") + kScheme;
    DesktopEntry::write(desktopEntryPath(), {{"Type", "Application"},
                                             {"Name", "Tavok Quilm"},
                                             {"Exec", DesktopEntry::execValue(program, "%u")},
                                             {"MimeType", handler + ';'},
                                             {"NoDisplay", "true"}});
    // Follows the writing of the entry, since the default refers to that file by name.
    MimeAppsList::setDefault(handler, kDesktopFileName);
    co_return;
}

QString WinAppLinkService::desktopEntryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/applications/" +
           kDesktopFileName;
}
