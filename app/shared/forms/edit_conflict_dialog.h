#pragma once

#include <qcoro/qcorotask.h>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "engine/async/completer.h"

class ModalBarrier;
class QFrame;
class QLabel;
class QPushButton;

// Asked at Save when fields the user changed were also changed elsewhere
// since the form loaded them: keep the user's values or take the stored
// ones. It lies over the window like the app's other dialogs; a click beside
// it or Escape saves nothing.
class EditConflictDialog : public QWidget {
    Q_OBJECT
public:
    enum class Choice { keepMine, takeTheirs };
    static constexpr int kMaxWidth = 460;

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
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    EditConflictDialog(QStringList fieldKeys, QWidget* parent);
    void layoutCard();
    void translate();

    QStringList fieldKeys_;
    engine::Completer<std::optional<Choice>> answer_;
    bool closing_ = false;
    ModalBarrier* barrier_;
    QFrame* card_;
    QLabel* title_;
    QLabel* text_;
    QLabel* fields_;
    QLabel* question_;
    QPushButton* keepMine_;
    QPushButton* takeTheirs_;
};
