#pragma once

#include "widgets/data_label.h"

// A text on one line, cut with an ellipsis where its space ends; the whole
// text stays readable as the tooltip. Both show the text as typed.
class OneLineLabel : public DataLabel {
    Q_OBJECT
    // What the ellipsis stands in for, for checks of the layout around it.
    Q_PROPERTY(QString fullText READ fullText)
public:
    explicit OneLineLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    // In the middle of its space (a title) rather than at the line's start.
    void setCentred(bool centred);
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
    bool centred_ = false;
};
