/*
 * Makes a label and changes just the parts of its look that are set; customText() builds on text()
 * and adds selection.
 */
#include "shared/text/my_string_text.h"

#include <QLabel>
#include <QPalette>

#include "widgets/data_label.h"

QLabel* MyStringText::text(const QString& text, const TextOptions& options, QWidget* parent) {
    auto* label = new DataLabel(parent);
    label->setText(text);
    if (options.font) label->setFont(*options.font);
    if (options.color) {
        // A copy of the label's palette with the text colour replaced keeps its other roles.
        // Without a colour group, the change holds for the active, inactive and disabled states.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *options.color);
        label->setPalette(palette);
    }
    if (options.textAlign) label->setAlignment(*options.textAlign);
    if (options.textDirection) label->setLayoutDirection(*options.textDirection);
    return label;
}

QLabel* MyStringText::customText(const QString& text, bool selectable, const TextOptions& options,
                                 QWidget* parent) {
    QLabel* label = MyStringText::text(text, options, parent);
    // A selectable label offers the standard copy and select-all menu.
    if (selectable) label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}
