#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <optional>

#include "utils/app_icons.h"

class QLabel;

// What a list says in place of rows: an icon 50 high in a 100 by 100 box
// over a short text, both in one colour (the neutral placeholder grey unless
// given). The text wraps and is never cut. The compact form, for a line
// under the rows, keeps the icon's box to the icon.
class ListMessage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIconSize = 50;

    enum class Form { full, compact };

    explicit ListMessage(Form form = Form::full, QWidget* parent = nullptr);

    // A Material icon, or an emoji drawn as it is.
    void setIcon(AppIcons::Name icon);
    void setEmoji(const QString& emoji);
    // The translation key of the text.
    void setTextKey(const QString& key);
    void setColor(const QColor& color);

    QLabel* textLabel() const { return text_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void apply();

    std::optional<AppIcons::Name> icon_;
    QString emoji_;
    QString key_;
    QColor color_;
    QLabel* iconBox_;
    QLabel* text_;
};
