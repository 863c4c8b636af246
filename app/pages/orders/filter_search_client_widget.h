#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "models/client.h"
#include "pages/home/clients/client_picker_overlay.h"
#include "shared/list/entity_list_model.h"
#include "shared/list/painter_row_delegate.h"
#include "shared/page_state_bases.h"

class ClientOrderButton;
class ClientSearchField;
class FilterClientListTile;
class PickerFieldWatch;
class QFrame;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;

// The client search of the request board's filter. Its inputs hold for its
// whole life; the filter button keeps its key.
struct FilterSearchClientWidget {
    // Shown as chosen from the start.
    std::optional<Client> client;
    // Told the chosen client, or none when the choice is cleared; never at creation.
    std::function<void(std::optional<Client>)> onChanged;
    QString key;
};

// The client picker in a compact form: one outlined card holding the search
// field, or the chosen client's compact card, and at its end one control at a
// time: the clear button while there is text or a chosen client, else the
// order button. The list under the field, its source, order and dial code
// are the client picker's; its rows are compact cards 40 high.
class FilterSearchClientWidgetState : public FilterSearchClientWidgetStateBase {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 40;
    static constexpr int kSuffixWidth = 40;
    static constexpr int kSuffixWidthWithDialCode = 100;
    static constexpr int kSuffixFadeMs = 500;

    explicit FilterSearchClientWidgetState(FilterSearchClientWidget widget, QWidget* parent = nullptr);
    ~FilterSearchClientWidgetState() override;

    const FilterSearchClientWidget& widget() const { return widget_; }
    const std::optional<Client>& selectedClient() const { return selectedClient_; }
    // Forgets the chosen client without telling anyone: the filter already has none.
    void clearSelectedClient();
    bool hovered() const { return hovered_; }
    bool focused() const { return focused_; }
    bool descending() const;
    ClientPickerOverlay* overlay() const { return overlay_; }
    const EntityListModel<Client>& rows() const { return rows_; }

    QFrame* card() const { return card_; }
    ClientSearchField* searchField() const { return field_; }
    // The chosen client's card; null while none is chosen.
    FilterClientListTile* chosenTile() const { return tile_; }
    QToolButton* clearButton() const { return clearButton_; }
    ClientOrderButton* orderButton() const { return orderButton_; }
    // The width the controls at the field's end take now.
    int suffixWidth() const;

    void _showOverlay();
    void _removeOverlay();
    void choose(const Client& client);
    void clear();

protected:
    double tailHeigh() const override { return kRowHeight; }
    engine::Stream<QList<Client>> getStream(int size, const std::optional<Client>& cursor,
                                            const std::optional<Client>& before) override;
    void build2() override;
    void dispose() override;
    void hideEvent(QHideEvent* event) override;

private:
    void makeCard();
    QWidget* makeSuffix();
    void showChosen();
    void showField();
    // One control at the field's end: clearing while there is something to clear, else ordering.
    void showSuffixControl(bool clearable);
    void onOrderChanged();

    FilterSearchClientWidget widget_;
    std::optional<Client> selectedClient_;
    bool hovered_ = false;
    bool focused_ = false;
    bool tileOnDesktop_ = false;

    EntityListModel<Client> rows_;
    PainterRowDelegate<Client> delegate_;
    QFrame* card_ = nullptr;
    QVBoxLayout* content_ = nullptr;
    ClientSearchField* field_ = nullptr;
    FilterClientListTile* tile_ = nullptr;
    QWidget* suffix_ = nullptr;
    QToolButton* clearButton_ = nullptr;
    ClientOrderButton* orderButton_ = nullptr;
    PickerFieldWatch* watch_ = nullptr;
    QPointer<ClientPickerOverlay> overlay_;
};
