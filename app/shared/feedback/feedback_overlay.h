#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

#include "engine/async/subscription.h"

class FeedbackCanvas;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class FeedbackColorSwatch;

// The feedback layer of the app frame, above everything else. Opening it
// takes a screenshot of the whole window, which the user draws on (it opens
// ready to draw), and asks what went wrong. Submitting hands over the text
// and the marked-up screenshot and hides the layer; closing hands over nothing.
class FeedbackOverlay : public QWidget {
    Q_OBJECT
public:
    // Screenshots are taken at three pixels per logical pixel.
    static constexpr qreal kScreenshotRatio = 3.0;

    // Covers the host, hidden until opened.
    explicit FeedbackOverlay(QWidget* host);

    // The layer of the context's window (on the context or an ancestor); null without one.
    static FeedbackOverlay* of(const QWidget* context);

    // Takes the screenshot of the host and shows the layer with an empty
    // text and no drawing.
    void open();
    // Hides the layer, reporting nothing.
    void dismiss();
    bool isOpen() const { return isVisible(); }

    FeedbackCanvas* canvas() const { return canvas_; }
    QPlainTextEdit* textField() const { return text_; }
    QPushButton* submitButton() const { return submit_; }
    QToolButton* closeButton() const { return close_; }
    QToolButton* undoButton() const { return undo_; }
    QToolButton* clearButton() const { return clear_; }
    const QList<FeedbackColorSwatch*>& colorSwatches() const { return swatches_; }

signals:
    void submitted(const QString& text, const QImage& screenshot);
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QImage takeScreenshot() const;
    void chooseColor(int index);
    void applyTheme();
    void retranslate();
    void submit();

    FeedbackCanvas* canvas_;
    QFrame* sheet_;
    QLabel* description_;
    QPlainTextEdit* text_;
    QPushButton* submit_;
    QToolButton* close_;
    QToolButton* undo_;
    QToolButton* clear_;
    QList<FeedbackColorSwatch*> swatches_;
    int colorIndex_ = 0;
    QColor background_;
    engine::Subscription darkMode_;
};
