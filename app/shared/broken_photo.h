#pragma once

#include <QWidget>

// Where a stored photo could not be loaded: a muted rounded box with the
// broken-picture mark in its middle and, where there is room, a line
// saying so.
class BrokenPhoto : public QWidget {
    Q_OBJECT
public:
    explicit BrokenPhoto(qreal cornerRadius, QWidget* parent = nullptr);

    static QString textKey() { return QStringLiteral("The photo could not be loaded"); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    qreal cornerRadius_;
};
