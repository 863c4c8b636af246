#pragma once

#include <QFrame>
#include <optional>

#include "shared/icon_text_button.h"

class ProgressRing;
class QLabel;
class QPushButton;
class QToolButton;

// The picker's bottom card: the status row (a red error mark when the last
// lookup failed, a spinner while it runs, the current address's name and
// the my-location button), a note on an address that was not looked up,
// then the full-width "Save" button.
class AddressStatusCard : public QFrame {
    Q_OBJECT
public:
    enum class Lookup { done, running, failed };

    explicit AddressStatusCard(QWidget* parent = nullptr);

    // The note shows under the status row when it is not empty.
    void display(Lookup lookup, const QString& addressName, bool canSave, const QString& note = {});

    QLabel* errorMark() const { return errorMark_; }
    ProgressRing* spinner() const { return spinner_; }
    QLabel* addressName() const { return name_; }
    QLabel* note() const { return note_; }
    QToolButton* myLocationButton() const { return myLocation_; }
    QPushButton* saveButton() const { return save_; }

signals:
    void myLocationRequested();
    void saveRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void translate();
    // Restyles for the theme's brightness, once per change: a style sheet set
    // here sends another palette change.
    void applyTheme();

    QLabel* errorMark_;
    ProgressRing* spinner_;
    QLabel* name_;
    QLabel* note_;
    QToolButton* myLocation_;
    IconTextButton* save_;
    std::optional<bool> themedDark_;
};
