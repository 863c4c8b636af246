/*
 * Shows two routed page forms, a dialog and a bottom sheet, each lying over an ordinary page in a
 * real Navigator. A factory describes the form with a route state and a builder for its content,
 * and stackWith() puts it above a base page and returns the navigator as the screen. The content
 * is made of plain styled widgets whose buttons are connected to nothing.
 */
#include "tests/screens/page_forms_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "routing/navigator.h"
#include "routing/page_forms/default_page.h"
#include "routing/page_forms/modal_bottom_sheet_page.h"
#include "routing/page_forms/raw_dialog_page.h"
#include "routing/router_error_page.h"
#include "tests/support/layout_audit.h"
#include "widgets/theme_style_sheet.h"

namespace {

// The key doubles as the route's name. The callers here pass the same text as key and full path,
// so the two agree.
RouterState formState(const QString& key, const QString& fullPath) {
    RouterState state;
    state.pageKey = key;
    state.name = key;
    state.fullPath = fullPath;
    return state;
}

// A card with a title, a line of text and a button, as the app's dialogs hold.
QWidget* card(const QString& titleKey, const QString& textKey, const QString& buttonKey) {
    auto* frame = new QFrame();
    ThemeStyleSheet::setStyleProperty(frame, ThemeStyleSheet::kRoleProperty, "card");
    frame->setMinimumWidth(360);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    auto* title = new QLabel(MyString::tr(titleKey));
    // The style is looked up through the frame, because the title has no parent until the layout
    // takes it in.
    title->setFont(MyBuildContext(frame).textStyle(TextStyleRole::titleLarge).font);
    layout->addWidget(title);
    auto* text = new QLabel(MyString::tr(textKey));
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addWidget(new QPushButton(MyString::tr(buttonKey)), 0, Qt::AlignRight);
    return frame;
}

QWidget* languages() {
    auto* frame = new QFrame();
    ThemeStyleSheet::setStyleProperty(frame, ThemeStyleSheet::kRoleProperty, "bottomSheet");
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(24, 24, 24, 24);
    // Each code is also the translation key of its button's label, so a further language needs its
    // key in the translations.
    for (const char* key : {"en", "ar", "fr"}) {
        auto* choice = new QPushButton(MyString::tr(QString::fromLatin1(key)));
        ThemeStyleSheet::setStyleProperty(choice, ThemeStyleSheet::kVariantProperty, "outlined");
        layout->addWidget(choice);
    }
    return frame;
}

// A page stack holding a plain page and the form on top, shown at once.
QWidget* stackWith(RoutePagePtr top) {
    auto* navigator = new Navigator(QStringLiteral("screenNavigator"));
    auto base = std::make_shared<DefaultPage>(
        formState("/base", "/base"),
        [] {
            // The error page serves as ordinary content to lie underneath; no routing has failed.
            auto* page = new RouterErrorPage(QStringLiteral("/orders"), RouterErrorPage::Reason::noRoute, {});
            // Lies under the barrier: the form on top covers it on purpose.
            page->setProperty(LayoutAudit::kExemptProperty, true);
            return page;
        },
        DefaultPage::Transition{});
    // The list runs from bottom to top, so the form must come last to cover the base page. It is
    // moved because this function has no further use for it.
    navigator->setPages({base, std::move(top)}, false);
    return navigator;
}

}  // namespace

ScreenEntry pageFormsScreen() {
    // The values are given by position: name, factory, an empty check, a time of five seconds,
    // then the further states. They must follow the order of ScreenEntry's fields.
    return {QStringLiteral("page-forms"),
            [](ScreenFixture&) -> QWidget* {
                return stackWith(std::make_shared<RawDialogPage>(
                    formState("/invoicePdfPreview", "/invoicePdfPreview"),
                    [] { return card("Invoice PDF Preview", "Update App", "Later"); }));
            },
            {},
            std::chrono::seconds(5),
            {{QStringLiteral("sheet"), [](ScreenFixture&) -> QWidget* {
                  return stackWith(std::make_shared<ModalBottomSheetPage>(
                      formState("/settings/changeLang", "/settings/changeLang"), [] { return languages(); }));
              }}}};
}
