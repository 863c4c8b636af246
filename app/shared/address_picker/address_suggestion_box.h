#pragma once

#include <QFrame>
#include <QList>
#include <optional>

#include "models/address.h"

class QLabel;
class QListWidget;
class QStackedWidget;
class ProgressRing;

// The card under the picker's search field: a spinner and "Loading" while
// places are searched, a notice when none matched, a red error mark when the
// search failed, else one row per place (a location glyph and its name).
class AddressSuggestionBox : public QFrame {
    Q_OBJECT
public:
    enum class Shows { nothing, loading, noPlace, failure, places };

    // Rows shown before the list scrolls.
    static constexpr int kVisibleRows = 5;

    explicit AddressSuggestionBox(QWidget* parent = nullptr);

    void showLoading();
    void showPlaces(const QList<Address>& places);
    void showFailure();
    // Hides the box and forgets the places.
    void clear();

    Shows shows() const { return shows_; }
    const QList<Address>& places() const { return places_; }
    QListWidget* list() const { return list_; }
    // The text each row shows, in order.
    QStringList rowTexts() const;
    // Chooses the row as a click would.
    void choose(int row);
    // Keyboard focus to the first row, when there is one.
    bool focusFirstRow();

    QSize sizeHint() const override;

signals:
    void chosen(const Address& place);
    // Escape in the list: the field takes the keyboard back.
    void leaveRequested();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void display(Shows what);
    void fitRows();
    // Restyles for the theme's brightness, once per change: a style sheet set
    // here sends another palette change.
    void applyTheme();
    void translate();

    Shows shows_ = Shows::nothing;
    QList<Address> places_;
    // The height of the rows shown without scrolling.
    int fittedHeight_ = 0;
    QStackedWidget* pages_;
    QWidget* loading_;
    ProgressRing* spinner_;
    QLabel* loadingText_;
    QLabel* noPlace_;
    QLabel* failure_;
    QListWidget* list_;
    std::optional<bool> themedDark_;
};
