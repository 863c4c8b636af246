#pragma once

#include <QLabel>

// A text on one line, cut with an ellipsis where its space ends; the whole
// text stays readable as the tooltip.
class OneLineLabel : public QLabel {
public:
    explicit OneLineLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return fullText_; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();
    void alignToLine();

    QString fullText_;
};
