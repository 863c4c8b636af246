/*
 * Opens the invitation sheet, and as a second state the sheet with the invitation's QR code, each
 * over a plain page made for it. Both sheets are opened on that page and then found again below it
 * by sheetIsIn, which waits for the sliding in to end. The code is made from a sample link built
 * here, so no invitation has to be created.
 */
#include "tests/screens/invite_screen.h"

#include <QLabel>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "pages/roles/invite_qr_sheet.h"
#include "pages/roles/invite_sheet.h"
#include "services/update/new_version.h"
#include "shared/loading_logo.h"
#include "shared/modal_sheet.h"
#include "tests/support/layout_audit.h"

namespace {

// A plain page for the sheet to cover.
QWidget* pageUnderSheet() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("invitePage"));
    page->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(page);
    auto* title = new QLabel(MyString::tr("Roles Manager"), page);
    // Lies under the barrier: the sheet covers it on purpose.
    title->setProperty(LayoutAudit::kExemptProperty, true);
    layout->addWidget(title, 0, Qt::AlignTop | Qt::AlignHCenter);
    return page;
}

// The form of a real invitation link, with a token of the back end's length.
QString sampleLink() {
    QUrl link(QStringLiteral("https://play.google.com/store/apps/details"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), NewVersion::packageName());
    // The invite value is a small JSON object that maps an id to a role. It is percent-encoded
    // beforehand, because quotes, braces and the colon would not survive as plain query text: {"
    // becomes %7B%22.
    query.addQueryItem(QStringLiteral("invite"),
                       QString::fromLatin1(QUrl::toPercentEncoding(R"({"Xq3TzP8kLm2VbN7cRw5D":"manager"})")));
    query.addQueryItem(QStringLiteral("inviteToken"),
                       QStringLiteral("k9Vf2LrQ8xTz4NcW7bYp1HsJ6mDg3AeUo5KiRl0tZqE"));
    link.setQuery(query);
    return link.toString(QUrl::FullyEncoded);
}

bool sheetIsIn(QWidget* page) {
    const auto* sheet = page->findChild<ModalSheet*>();
    return sheet && sheet->progress() == 1.0;
}

}  // namespace

ScreenEntry inviteSheetScreen() {
    ScreenEntry entry{QStringLiteral("invite-sheet"),
                      [](ScreenFixture&) -> QWidget* {
                          QWidget* page = pageUnderSheet();
                          showInviteSheet(page);
                          return page;
                      },
                      sheetIsIn};
    entry.states = {
        {QStringLiteral("qr"),
         [](ScreenFixture&) -> QWidget* {
             // The code embeds the logo once it has been read.
             (void)QTest::qWaitFor([] { return LoadingLogo::appPDFLogo().value().has_value(); }, 5000);
             // The result of the wait is dropped: if the logo has not been read after 5 seconds,
             // the sheet opens all the same.
             QWidget* page = pageUnderSheet();
             // The role matches the "manager" written into the sample link, so the sheet and its
             // code agree.
             showInviteQrShare(page, sampleLink(), Role::manager);
             return page;
         },
         sheetIsIn},
    };
    return entry;
}
