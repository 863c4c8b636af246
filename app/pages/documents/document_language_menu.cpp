/*
 * Offers a fixed list of three document languages in a menu box whose text is the current one.
 * language_ holds the selection: the entries compare against it, and a pick updates it before
 * languageChosen goes out. This is the document's language; the interface language affects just
 * how the names are written.
 */
#include "pages/documents/document_language_menu.h"

#include <QEvent>

#include "extensions/my_string.h"
#include "utils/my_locale.h"

const QList<QLocale>& DocumentLanguageMenu::languages() {
    static const QList<QLocale> languages = {
        QLocale(QStringLiteral("en_US")), QLocale(QStringLiteral("ar_DZ")), QLocale(QStringLiteral("fr_FR"))};
    return languages;
}

// The entry builder reads language_, which is constructed after the base class, so it must not run
// before that. Languages are matched by canonical code rather than as whole locales.
DocumentLanguageMenu::DocumentLanguageMenu(QLocale language, QWidget* parent)
    : DocumentMenuBox(
          kMinimumWidth,
          [this] {
              QList<DocumentMenuEntry> entries;
              for (const QLocale& locale : languages())
                  entries.append({QVariant::fromValue(locale),
                                  nameOf(locale),
                                  {},
                                  MyLocale::canonicalLanguageCode(locale) ==
                                      MyLocale::canonicalLanguageCode(language_)});
              return entries;
          },
          parent),
      language_(std::move(language)) {
    setObjectName(QStringLiteral("documentLanguageMenu"));
    setText(nameOf(language_));
    connect(this, &DocumentMenuBox::chosen, this, [this](const QVariant& value) {
        const QLocale chosen = value.value<QLocale>();
        // Updated before the signal, so a listener that looks at the menu finds the new language.
        setLanguage(chosen);
        emit languageChosen(chosen);
    });
}

// Does not emit languageChosen, so code can set the language without setting off its own handler.
void DocumentLanguageMenu::setLanguage(const QLocale& language) {
    language_ = language;
    setText(nameOf(language_));
}

QString DocumentLanguageMenu::nameOf(const QLocale& language) {
    // The language code doubles as the translation key.
    return MyString::tr(MyLocale::canonicalLanguageCode(language));
}

void DocumentLanguageMenu::changeEvent(QEvent* event) {
    DocumentMenuBox::changeEvent(event);
    // The shown name was translated when it was set, so it is looked up again; the selection
    // stays.
    if (event->type() == QEvent::LanguageChange) setText(nameOf(language_));
}
