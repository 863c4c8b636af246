#pragma once

#include <QHideEvent>
#include <QLineEdit>
#include <QPointer>

#include "pages/home/picker_field_watch.h"

// What every picker with a list under its search field does with that list:
// it opens when the field asks for it and closes, taking the focus from the
// field, on a press outside it, on a choice, and when the picker is hidden or
// goes. The card looks hovered while the pointer is over it or the field has
// the focus. Base is the picker's chain of mixins; Overlay is the list, which
// tells of a press outside it and of the Item chosen.
template <class Item, class Overlay, class Base>
class PickerState : public Base {
public:
    using Base::Base;

    ~PickerState() override { closeForGood(); }

    bool hovered() const { return hovered_; }
    bool focused() const { return focused_; }
    // The open list; null while closed.
    Overlay* overlay() const { return overlay_; }

    // Opens the list under the field unless it is open.
    void _showOverlay() {
        if (overlay_ || !this->mounted()) return;
        overlay_ = makeOverlay();
        overlay_->onDismissed = [this] { _removeOverlay(); };
        overlay_->onChosen = [this](const Item& item) { choose(item); };
        // Shown as the state is now, without waiting for the next build.
        this->build2();
    }

    // Closes the list and takes the focus from the field.
    void _removeOverlay() {
        hovered_ = false;
        focused_ = false;
        line_->clearFocus();
        if (overlay_) overlay_->deleteLater();
        overlay_ = nullptr;
        this->setState();
    }

    // What a chosen row does.
    virtual void choose(const Item& item) = 0;

protected:
    // The list, under the field; called only while none is open.
    virtual Overlay* makeOverlay() = 0;

    // Hears the focus of the field's line and the pointer over its card; once.
    void watchField(QLineEdit* line, QWidget* card) {
        line_ = line;
        watch_ = new PickerFieldWatch(line, card);
        QObject::connect(watch_, &PickerFieldWatch::focusChanged, this,
                         [this](bool in) { this->setState([this, in] { hovered_ = focused_ = in; }); });
        QObject::connect(watch_, &PickerFieldWatch::listWanted, this, [this] { _showOverlay(); });
        QObject::connect(watch_, &PickerFieldWatch::hoverChanged, this, [this](bool over) {
            this->setState([this, over] { hovered_ = over || focused_; });
        });
    }

    // The field going tells of its focus leaving, which a picker that goes no
    // longer hears; so the watch goes first, then the list. A picker whose
    // list uses its own members calls this from its destructor.
    void closeForGood() {
        delete watch_;
        watch_ = nullptr;
        delete overlay_;
    }

    void dispose() override {
        delete overlay_;
        Base::dispose();
    }

    // A list left open would float over whatever comes in the picker's place.
    void hideEvent(QHideEvent* event) override {
        Base::hideEvent(event);
        if (overlay_) _removeOverlay();
    }

private:
    bool hovered_ = false;
    bool focused_ = false;
    QLineEdit* line_ = nullptr;
    PickerFieldWatch* watch_ = nullptr;
    QPointer<Overlay> overlay_;
};
