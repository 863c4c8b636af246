#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

class CechedNetImage;
class QLabel;
class QProgressBar;
class QToolButton;

// The picture of the photo dialog: the picture just picked, else the stored
// photo of the link, else a large image outline. Along its bottom the
// upload's progress ("42%" over a bar), or a running bar while a step is
// busy; over its lower corners the add-photo button (start) and the red
// remove button (end).
class PhotoPictureArea : public QWidget {
    Q_OBJECT
public:
    // The picture's box keeps the proportions of 1000 by 562.5.
    static constexpr qreal kRatio = 0.5625;

    PhotoPictureArea(bool desktop, QWidget* parent = nullptr);

    void showPicture(const QString& link, const QImage& picked);
    // progress: the upload's fraction once one runs; busy: a step is running.
    void showProgress(std::optional<double> progress, bool busy);

    QToolButton* addButton() const { return add_; }
    QToolButton* removeButton() const { return remove_; }
    QLabel* progressLabel() const { return label_; }
    QProgressBar* progressBar() const { return bar_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void pressed();

protected:
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    void applyLook();

    int buttonSide_;
    QString link_;
    QImage picked_;
    CechedNetImage* stored_;
    QLabel* label_;
    QProgressBar* bar_;
    QToolButton* add_;
    QToolButton* remove_;
};
