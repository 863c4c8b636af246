#pragma once

#include <qcoro/qcorotask.h>
#include <QStringList>
#include <optional>

#include "engine/async/completer.h"
#include "shared/overlay_dialog.h"

class QBoxLayout;
class QLabel;
class QPushButton;

// Asked at Save when fields the user changed were also changed elsewhere
// since the form loaded them: keep the user's values or take the stored
// ones. It lies over the window like the app's other dialogs; a click beside
// it or Escape saves nothing.
class EditConflictDialog : public OverlayDialog {
    Q_OBJECT
public:
    enum class Choice { keepMine, takeTheirs };

    // fieldKeys are the translation keys of the fields' labels. Deletes
    // itself once answered.
    static EditConflictDialog* open(QWidget* page, QStringList fieldKeys);
    // Nothing when the user answered neither.
    static QCoro::Task<std::optional<Choice>> ask(QWidget* page, QStringList fieldKeys);

    QCoro::Task<std::optional<Choice>> answer() const { return answer_.future(); }
    void close(std::optional<Choice> choice);

    QLabel* fieldList() const { return fields_; }
    QPushButton* keepMineButton() const { return keepMine_; }
    QPushButton* takeTheirsButton() const { return takeTheirs_; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dismiss() override { close(std::nullopt); }

private:
    EditConflictDialog(QStringList fieldKeys, QWidget* page);
    void translate();
    // The answers side by side while they fit, else one above the other.
    void placeAnswers();

    QStringList fieldKeys_;
    engine::Completer<std::optional<Choice>> answer_;
    bool closing_ = false;
    QLabel* title_;
    QLabel* text_;
    QLabel* fields_;
    QLabel* question_;
    QPushButton* keepMine_;
    QPushButton* takeTheirs_;
    QBoxLayout* answers_;
};
