#pragma once

#include <qcoro/qcorotask.h>
#include <QColor>
#include <QList>
#include <optional>

#include "engine/async/completer.h"
#include "shared/overlay_dialog.h"

class DialogActions;
class FlavorColorCircle;
class IconTextButton;
class QLabel;
class QScrollArea;

// "Pick a color": a block of the twenty swatches a flavor may take. The
// selection starts at the theme's primary colour whatever the flavor had.
// Save answers the selected colour, "No Color" answers none, Cancel, a click
// beside it or Escape answer nothing.
class ColorPickerDialog : public OverlayDialog {
    Q_OBJECT
public:
    // What the user chose: a colour, or none ("No Color").
    struct Choice {
        std::optional<QColor> color;
    };

    // The primary shades of the Material palette from red to blue grey, then black.
    static const QList<QColor>& swatches();

    // Opens the dialog over the window of the page; it deletes itself once answered.
    static ColorPickerDialog* open(QWidget* page);
    static QCoro::Task<std::optional<Choice>> ask(QWidget* page);

    QCoro::Task<std::optional<Choice>> answer() const { return answer_.future(); }
    void close(std::optional<Choice> choice);

    const QColor& selected() const { return selected_; }
    QList<FlavorColorCircle*> swatchButtons() const { return swatchButtons_; }
    IconTextButton* saveButton() const { return save_; }
    IconTextButton* noColorButton() const { return noColor_; }
    IconTextButton* cancelButton() const { return cancel_; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dismiss() override { close(std::nullopt); }

private:
    explicit ColorPickerDialog(QWidget* page);
    void select(const QColor& color);
    void markSelected();
    void translate();

    engine::Completer<std::optional<Choice>> answer_;
    bool closing_ = false;
    QColor selected_;
    QLabel* title_;
    QScrollArea* scroll_;
    QWidget* grid_;
    QList<FlavorColorCircle*> swatchButtons_;
    DialogActions* actions_;
    IconTextButton* save_;
    IconTextButton* noColor_;
    IconTextButton* cancel_;
};
