#pragma once

#include <QDialog>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class SettlingBar;

// A sheet rising from the bottom of the window over a dimmed barrier: a
// label, a running bar and a list of choices. A click beside it or Escape
// closes it without a choice.
class PrintingSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 640;
    static constexpr double kMaxHeightRatio = 0.5625;

    PrintingSheet(const QString& labelKey, QWidget* parent = nullptr);

    // Opens without waiting over the window of `anchor`; the sheet deletes
    // itself once closed.
    void openOver(QWidget* anchor);

    SettlingBar* bar() const { return bar_; }
    QLabel* label() const { return label_; }
    // Holds the choices; emptied and refilled as they change.
    QWidget* list() const { return list_; }
    QVBoxLayout* listLayout() const;
    void clearList();
    // Lays the sheet out again after its list changed.
    void relayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();

    QString labelKey_;
    QWidget* sheet_;
    QLabel* label_;
    SettlingBar* bar_;
    QScrollArea* scroll_;
    QWidget* list_;
};
