#pragma once

#include <QList>
#include <QWidget>

class IconTextButton;
class QAbstractButton;

// A dialog's action buttons at the end of its line, side by side while they
// fit and one above the other when they do not, so no label is cut.
class DialogActions : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacing = 4;

    explicit DialogActions(QWidget* parent = nullptr);

    void addButton(QAbstractButton* button);
    // A new text button with an icon, added at the end.
    IconTextButton* addAction(const QString& objectName);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QAbstractButton*> shown() const;
    int rowWidth() const;
    bool fits(int width) const { return rowWidth() <= width; }
    void place();

    QList<QAbstractButton*> buttons_;
};
