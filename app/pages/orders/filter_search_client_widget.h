#pragma once

#include "pages/home/clients/client_picker_state.h"

class FilterClientListTile;

// The client search of the request board's filter, in a compact form: one
// outlined card holding the search field, or the chosen client's compact
// card, and at its end one control at a time: the clear button while there is
// text or a chosen client, else the order button. The list under the field,
// its source, order and dial code are the client picker's; its rows are
// compact cards 40 high.
class FilterSearchClientWidgetState : public ClientPickerState {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 40;
    static constexpr int kSuffixWidth = 40;
    static constexpr int kSuffixWidthWithDialCode = 100;
    static constexpr int kSuffixFadeMs = 500;

    explicit FilterSearchClientWidgetState(FilterSearchClientWidget widget, QWidget* parent = nullptr);

    // Forgets the chosen client without telling anyone: the filter already has none.
    void clearSelectedClient();
    // The chosen client's card; null while none is chosen.
    FilterClientListTile* chosenTile() const;
    // The width the controls at the field's end take now.
    int suffixWidth() const;

protected:
    double tailHeigh() const override { return kRowHeight; }
    QWidget* makeChosenTile(const Client& client, bool onDesktop) override;
    // One control at the field's end: clearing while there is something to clear, else ordering.
    void buildButtons(bool clearable) override;
    std::optional<QColor> restOutline() const override;

private:
    void makeCard();
    QWidget* makeSuffix();
};
