#pragma once

#include <QList>
#include <QLocale>

#include "pages/documents/document_menu_box.h"

// The language a document is written in: English, Arabic or French, each
// named in the interface language.
class DocumentLanguageMenu : public DocumentMenuBox {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 60;

    // en_US, ar_DZ and fr_FR.
    static const QList<QLocale>& languages();

    explicit DocumentLanguageMenu(QLocale language, QWidget* parent = nullptr);

    const QLocale& language() const { return language_; }
    void setLanguage(const QLocale& language);
    static QString nameOf(const QLocale& language);

signals:
    void languageChosen(const QLocale& language);

protected:
    void changeEvent(QEvent* event) override;

private:
    QLocale language_;
};
