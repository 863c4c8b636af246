#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "models/flavor.h"
#include "models/product.h"
#include "pages/home/storage/flavor_dialog.h"

class FlavorTile;
class IconTextButton;
class QLabel;
class QVBoxLayout;

// The "Flavors" section of the product editor: a tile per flavor with its
// availability switch, and "Add a Flavor". Every change (a switch, a saved
// or deleted flavor) reports the whole list; the product's stock bounds
// each flavor's quantity on its own.
class FlavorEditor : public QWidget {
    Q_OBJECT
public:
    FlavorEditor(QList<Flavor> flavors, std::function<void(QList<Flavor>)> onChanged, Product product,
                 bool enabled, QWidget* parent = nullptr);
    ~FlavorEditor() override;

    using QWidget::update;
    // The product changed: the tiles follow in place, and an open dialog
    // keeps what the user typed (its bound follows the new stock).
    void update(QList<Flavor> flavors, Product product, bool enabled);

    // Opens the colour dialog for the working copy: a copy with the chosen
    // colour, a copy without colour ("No Color"), or nothing.
    static QCoro::Task<std::optional<Flavor>> pickColor(QWidget* context, Flavor working);
    // Opens the dialog that adds a flavor, or modifies the one at position.
    QCoro::Task<> _addFlavor(std::optional<int> position = std::nullopt);

    const QList<Flavor>& flavors() const { return flavors_; }
    QList<FlavorTile*> tiles() const { return tiles_; }
    IconTextButton* addButton() const { return add_; }
    // The add or modify dialog while it is open.
    FlavorDialog* dialog() const { return dialog_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showFlavors();
    void setAvailable(int position, bool available);
    void report();
    void translate();
    void applyLook();

    QList<Flavor> flavors_;
    std::function<void(QList<Flavor>)> onChanged_;
    Product product_;
    bool enabled_;
    QLabel* title_;
    QVBoxLayout* tileColumn_;
    QList<FlavorTile*> tiles_;
    IconTextButton* add_;
    QPointer<FlavorDialog> dialog_;
};
