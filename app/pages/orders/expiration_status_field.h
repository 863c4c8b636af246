#pragma once

#include <QFrame>
#include <QList>
#include <functional>
#include <optional>

#include "models/expiration_status.h"

class QLabel;
class QMenu;
class QToolButton;

// The filter's expiry stage: a field labelled "Expiration Status" showing
// "☠️" and the chosen stage's hint, or "Select Expiration Date Status"
// without one. A press opens the menu of the five stages, each with its
// coloured mark, the chosen one in the primary colour with "✅". At the end a
// drop-down mark, or a clear button while a stage is chosen.
class ExpirationStatusField : public QFrame {
    Q_OBJECT
public:
    explicit ExpirationStatusField(QWidget* parent = nullptr);

    // Told the stage picked in the menu, or none from the clear button.
    std::function<void(std::optional<ExpirationStatus>)> onChanged;

    // Shows the stage; tells no one.
    void setStatus(std::optional<ExpirationStatus> status);
    const std::optional<ExpirationStatus>& status() const { return status_; }

    QLabel* valueLabel() const { return value_; }
    QToolButton* clearButton() const { return clear_; }
    QLabel* dropMark() const { return dropMark_; }
    QMenu* menu() const { return menu_; }
    // What a pick in the menu does.
    void choose(ExpirationStatus status);
    void openMenu();

    // The coloured round mark of a stage in its menu entry.
    static QPixmap stageMark(ExpirationStatus status, qreal ratio);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fillMenu();
    void translate();

    // The parts of one menu entry, made once.
    struct StageEntry {
        QLabel* mark;
        QLabel* hint;
        QLabel* tick;
    };

    std::optional<ExpirationStatus> status_;
    QList<StageEntry> entries_;
    QLabel* title_;
    QLabel* value_;
    QLabel* dropMark_;
    QToolButton* clear_;
    QMenu* menu_;
};
