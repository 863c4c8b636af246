/*
 * Static helpers that build and decorate inputs for the account pages. lineEdit() returns an input
 * without a parent, for the caller to place.
 */
#include "pages/auth/widgets/auth_fields.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "services/resp.h"
#include "services/theme_colors.h"
#include "shared/forms/form_field.h"
#include "widgets/theme_style_sheet.h"

QLineEdit* AuthFields::lineEdit(const QString& objectName, std::optional<AppIcons::Name> icon) {
    auto* input = new QLineEdit;
    input->setObjectName(objectName);
    if (icon) setLeadingIcon(input, *icon);
    return input;
}

// Each call adds one more action, owned by the input. The icon is drawn once, in the hint colour
// of the theme in force at the call.
void AuthFields::setLeadingIcon(QLineEdit* input, AppIcons::Name icon) {
    auto* action = new QAction(input);
    action->setObjectName(QStringLiteral("leadingIcon"));
    action->setIcon(AppIcons::icon(icon, ThemeColors::of(Resp::dark()).hint, 22));
    input->addAction(action, QLineEdit::LeadingPosition);
}

QLabel* AuthFields::addLabel(FormField* field) {
    auto* label = new QLabel(field);
    label->setObjectName(field->name() + QStringLiteral("Label"));
    ThemeStyleSheet::setStyleProperty(label, ThemeStyleSheet::kRoleProperty, QStringLiteral("fieldLabel"));
    label->setBuddy(field->input());
    // The field's layout must be a QVBoxLayout, as the cast is unchecked; index 0 puts the label
    // on top.
    static_cast<QVBoxLayout*>(field->layout())->insertWidget(0, label);
    return label;
}
