/*
 * Builds a column of text inputs from one table and reports each user edit as a change set in
 * which only the edited field has been filled. The widget keeps no client of its own: showClient
 * puts values in, and edits leave through the callback given at construction. Input and record are
 * tied by the table's label, which is also the key of the input map.
 */
#include "pages/home/clients/client_legal_info.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "extensions/my_date_time.h"
#include "extensions/my_string.h"
#include "pages/home/clients/labelled_input.h"
#include "shared/forms/shown_text.h"
#include "widgets/theme_service.h"

namespace {

// Ties one input to its data: member is read when a client is shown, change is written when the
// user edits. The two must name the same field, or an edit would land in another one.
struct LegalField {
    const char* label;
    const char* hint;
    Client::Text Client::*member;
    Client::Text Client::Changes::*change;
};

// The order here is the order on screen. Labels must stay unique, since each is a map key and part
// of an object name; a null hint leaves the input without one.
const LegalField kFields[] = {
    {"RC", "Registre de Commerce", &Client::rc, &Client::Changes::rc},
    {"NIF", "Tax Identification Number", &Client::nif, &Client::Changes::nif},
    {"AI", "Tax Article", &Client::ai, &Client::Changes::ai},
    {"NIS", "Statistical Identification Number", &Client::nis, &Client::Changes::nis},
    {"MF", "Tax Serial Number", &Client::mf, &Client::Changes::mf},
    {"RIB", "Bank Identity Statement", &Client::rib, &Client::Changes::rib},
    {"Activity", nullptr, &Client::activity, &Client::Changes::activity},
    {"Social Capital", nullptr, &Client::socialCapital, &Client::Changes::socialCapital},
};

}  // namespace

ClientLegalInfo::ClientLegalInfo(OnChange onChange, QWidget* parent)
    : QWidget(parent),
      heading_(new QLabel(this)),
      createdAtLabel_(new QLabel(this)),
      createdAt_(new QLabel(this)) {
    setObjectName(QStringLiteral("clientLegalInfo"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    heading_->setObjectName(QStringLiteral("legalHeading"));
    column->addWidget(heading_);
    for (const LegalField& field : kFields) {
        auto* input = new QLineEdit(this);
        input->setObjectName(QStringLiteral("legal_") + QString::fromLatin1(field.label));
        auto* labelled = new LabelledInput(QString::fromLatin1(field.label), input, this);
        if (field.hint) labelled->setHint(input, QString::fromLatin1(field.hint));
        column->addWidget(labelled);
        inputs_.insert(QString::fromLatin1(field.label), input);
        // textEdited fires for typing but not for setText, so filling the inputs from a client
        // never comes back as an edit. Clearing an input hands on an empty text.
        connect(input, &QLineEdit::textEdited, this, [onChange, change = field.change](const QString& text) {
            Client::Changes changes;
            changes.*change = text;
            onChange(changes);
        });
    }
    column->addSpacing(20);
    createdAtLabel_->setProperty("themeRole", QStringLiteral("fieldLabel"));
    column->addWidget(createdAtLabel_);
    createdAt_->setObjectName(QStringLiteral("clientCreatedAt"));
    createdAt_->setTextFormat(Qt::PlainText);
    createdAt_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(createdAt_);
    translate();
}

// Walks the same table as the constructor, so each lookup finds its input. A field without a value
// shows as empty text.
void ClientLegalInfo::showClient(const Client& client, bool enabled) {
    for (const LegalField& field : kFields) {
        QLineEdit* input = inputs_.value(QString::fromLatin1(field.label));
        const QString text = (client.*field.member).value_or(QString());
        showRecordText(input, text);
        input->setEnabled(enabled);
    }
    createdAt_->setText(MyDateTime::formatDate(client.createdAt));
    // The date reads left to right but stands at the line's start in every language.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // AlignAbsolute stops Qt from mirroring the side: without it, AlignRight in a right-to-left
    // layout would end up on the left.
    createdAt_->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft));
}

void ClientLegalInfo::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) translate();
}

void ClientLegalInfo::translate() {
    heading_->setText(MyString::tr(QStringLiteral("Legal Information")));
    QFont font = ThemeService::baseTheme().textStyle(TextStyleRole::titleMedium).font;
    font.setBold(true);
    heading_->setFont(font);
    createdAtLabel_->setText(MyString::tr(QStringLiteral("Created at")));
}
