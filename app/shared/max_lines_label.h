#pragma once

#include <QWidget>

// Text wrapped on at most a number of lines, the last one cut with an
// ellipsis when the text goes on.
class MaxLinesLabel : public QWidget {
    Q_OBJECT
public:
    explicit MaxLinesLabel(QString text, int maxLines, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(QString text);
    // The text did not fit in its lines at the current width.
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The lines as drawn at the width, the last one elided when needed.
    QStringList linesAt(int width, bool* elided = nullptr) const;

    QString text_;
    int maxLines_;
};
