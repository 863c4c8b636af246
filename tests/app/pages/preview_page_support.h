#pragma once

#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "../routing/routing_fixture.h"
#include "engine/local_settings.h"
#include "pages/documents/document_menu_box.h"
#include "routing/routing_service.h"
#include "shared/share_dialog.h"
#include "utils/assets.h"

// What the document preview pages' tests stand on: private settings, the
// fonts the build copies beside the translations (the documents draw them)
// and a temporary back end entered as the owner of "s1" holding the
// requests. Empty when the back end could not be entered.
inline std::unique_ptr<testing::RoutingFixture> enterPreviewBackEnd(const QTemporaryDir& settingsDir,
                                                                    const QList<ProductRequest>& stored) {
    QStandardPaths::setTestModeEnabled(true);
    engine::LocalSettings::setInstance(
        std::make_shared<engine::IniSettings>(settingsDir.filePath(QStringLiteral("settings.ini"))));
    auto fixture = std::make_unique<testing::RoutingFixture>();
    Assets::setRoot(TAVOK_BUILT_ASSETS);
    if (!fixture->enter(QStringLiteral("owner"), QStringLiteral("s1"))) return nullptr;
    engine::db::Batch requests;
    for (ProductRequest request : stored)
        requests.append({engine::db::WriteKind::Set, request.path(), request.json().toMap()});
    fixture->commitOutside(requests);
    return fixture;
}

// Chooses the entry of a menu whose label is the text.
inline void chooseLabelled(DocumentMenuBox* box, const QString& label) {
    std::unique_ptr<QMenu> menu(box->makeMenu());
    for (QAction* action : menu->actions())
        if (action->text() == label) return action->trigger();
    QFAIL(qPrintable("no entry " + label));
}

// The share dialog once it shows, or none after ten seconds.
inline ShareDialog* openShareDialog() {
    ShareDialog* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<ShareDialog*>(widget); dialog && dialog->isVisible())
                    found = dialog;
            return found != nullptr;
        },
        10000);
    return found;
}
