#pragma once

#include <QWidget>

// Where a stored photo could not be loaded: a muted rounded box with the
// broken-picture mark in its middle and, in a large box, a line saying so
// (a small one says it in its tooltip).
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
