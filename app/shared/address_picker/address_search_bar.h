#pragma once

#include <qcoro/qcorotask.h>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <optional>

#include "models/address.h"

class AddressSuggestionBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

// The picker's top bar: a back button and a search field on a card, with the
// suggestion box under it. Places are searched once typing has paused, never
// per keystroke; only the answer to the latest text shows.
class AddressSearchBar : public QWidget {
    Q_OBJECT
public:
    // The pause in typing after which the text is searched.
    static constexpr std::chrono::milliseconds kSettle{600};

    explicit AddressSearchBar(QWidget* parent = nullptr);

    QToolButton* backButton() const { return back_; }
    QLineEdit* field() const { return field_; }
    QToolButton* clearButton() const { return clear_; }
    AddressSuggestionBox* suggestions() const { return suggestions_; }
    // True while typed text waits for its pause.
    bool settling() const { return settle_.isActive(); }
    // Closes the suggestions (and forgets a search under way), keeping the text.
    void closeSuggestions();

signals:
    void backRequested();
    // A suggestion was chosen; the field shows its name.
    void chosen(const Address& place);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void edited(const QString& text);
    void searchSettled();
    void clearSearch();
    QCoro::Task<> search(QString text, int generation);
    void translate();
    // Restyles for the theme's brightness, once per change: a style sheet set
    // here sends another palette change.
    void applyTheme();
    void pointBackArrow();

    QToolButton* back_;
    QFrame* card_;
    QLabel* searchIcon_;
    QLineEdit* field_;
    QToolButton* clear_;
    AddressSuggestionBox* suggestions_;
    QTimer settle_;
    // Each search takes the next number; an answer for an older one is dropped.
    int generation_ = 0;
    std::optional<bool> themedDark_;
};
