#pragma once

#include <QVariantAnimation>
#include <QWidget>

class BarIconButton;
class IconTextButton;
class PrintingButton;
class QLabel;
class QToolButton;

// The request page's app bar, pinned over its scrolling content. Expanded it
// shows the request's total under "Total Amount"; scrolling folds it from
// 110 to 56 and, once nearly folded, fades in the title "Order Summary".
// Its row holds the way out and the request's actions: renew, print,
// delete and edit.
class OrderAppBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kExpandedHeight = 110;
    static constexpr int kCollapsedHeight = 56;
    static constexpr int kTitleFadeMs = 200;
    static constexpr int kCaptionEntranceMs = 300;
    // Above this fold the collapsed title shows.
    static constexpr double kTitleShownAbove = 0.8;

    // Takes the printing button over.
    explicit OrderAppBar(PrintingButton* printing, QWidget* parent = nullptr);

    struct Actions {
        bool renew = false;
        bool remove = false;
        bool edit = false;
    };
    void setActions(Actions actions);
    // The folding, 0 (expanded) to 1 (folded): the height and the title.
    void setShrink(double shrink);
    double shrink() const { return shrink_; }
    void setTotal(const QString& total);
    // The desktop's bar closes with a cancel cross and labels its renew button.
    void setDesktop(bool desktop);

    // Whether the collapsed title is shown (or fading in).
    bool titleShown() const { return titleShown_; }
    // The title's opacity now, 0 to 1.
    double titleOpacity() const { return titleOpacity_; }

    QToolButton* leadingButton() const;
    QLabel* title() const { return title_; }
    QLabel* caption() const { return caption_; }
    QLabel* totalLabel() const { return total_; }
    // The labelled renew button of the desktop; the bare icon elsewhere.
    IconTextButton* renewTextButton() const { return renewText_; }
    QToolButton* renewIconButton() const;
    PrintingButton* printingButton() const { return printing_; }
    QToolButton* deleteButton() const;
    QToolButton* editButton() const;

signals:
    void closeRequested();
    void renewRequested();
    void deleteRequested();
    void editRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeExpanded();
    void showTitle(bool shown);
    void translate();
    void applyLook();
    void applyTextColours();

    double shrink_ = 0;
    bool desktop_ = false;
    bool titleShown_ = false;
    double titleOpacity_ = 0;
    bool captionEntered_ = false;
    double captionEntrance_ = 1;
    Actions actions_;

    QWidget* row_ = nullptr;
    BarIconButton* leading_ = nullptr;
    QLabel* title_ = nullptr;
    QVariantAnimation titleFade_;
    QVariantAnimation captionAnimation_;
    IconTextButton* renewText_ = nullptr;
    BarIconButton* renewIcon_ = nullptr;
    PrintingButton* printing_ = nullptr;
    BarIconButton* delete_ = nullptr;
    BarIconButton* edit_ = nullptr;
    QWidget* expanded_ = nullptr;
    QLabel* caption_ = nullptr;
    QLabel* total_ = nullptr;
};
