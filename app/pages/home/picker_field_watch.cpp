#include "pages/home/picker_field_watch.h"

#include <QFocusEvent>
#include <QWidget>

#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kPickerCardRadius = 16;

}  // namespace

PickerFieldWatch::PickerFieldWatch(QWidget* field, QWidget* card)
    : QObject(card), field_(field), card_(card) {
    field_->installEventFilter(this);
    card_->installEventFilter(this);
}

bool PickerFieldWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            const bool in = event->type() == QEvent::FocusIn;
            emit focusChanged(in);
            // Losing the focus leaves the list open. A window coming to the
            // front hands the field its focus back: the user did not ask for the list then.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (in && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                emit listWanted();
        }
        // A press in a field that kept its focus opens the list as well.
        if (event->type() == QEvent::MouseButtonPress) emit listWanted();
    } else if (watched == card_) {
        if (event->type() == QEvent::Enter) emit hoverChanged(true);
        if (event->type() == QEvent::Leave) emit hoverChanged(false);
    }
    return QObject::eventFilter(watched, event);
}

QString PickerFieldWatch::cardSheet(const QString& cardName, bool hovered, bool focused,
                                    std::optional<QColor> restOutline) {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    const QColor background =
        hovered ? ThemeStyleSheet::blend(colors.surface, colors.onSurface, 0.06) : colors.surface;
    QColor outline = colors.primary;
    outline.setAlphaF(0.5);
    const QString border =
        focused ? QStringLiteral("2px solid %1").arg(outline.name(QColor::HexArgb))
                : QStringLiteral("2px solid %1")
                      .arg(restOutline ? restOutline->name(QColor::HexArgb) : QStringLiteral("transparent"));
    // The card draws the field's outline: the text box inside has none of its own.
    return QStringLiteral(
               "QFrame#%1 { background: %2; border: %3; border-radius: %4px; }"
               "QFrame#%1 QLineEdit { border: none; background: transparent; padding: 0px; }")
        .arg(cardName, background.name(), border)
        .arg(kPickerCardRadius);
}
