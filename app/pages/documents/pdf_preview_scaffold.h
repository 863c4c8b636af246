#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "mixin/responsive_mxin.h"
#include "printing/my_pdf_page_format.h"

class BarIconButton;
class PdfPreviewView;
class QHBoxLayout;
class QLabel;
class SettlingBar;

// What both preview pages are made of: a bar with the title at its start,
// the document controls, the actions and the close button; a running line 3 high under it
// while the document is being made; the preview taking the rest. On a
// mobile-size window the document controls leave the bar for a row under
// the preview. While busy the whole page takes no pointer input.
class PdfPreviewScaffold : public ResponsiveMxin<QWidget> {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 56;
    static constexpr int kProgressHeight = 3;

    PdfPreviewScaffold(QString titleKey, MyPdfPageFormat pageFormat, QWidget* parent = nullptr);

    // The document controls, in order; they stand in the bar or the bottom row.
    void setControls(const QList<QWidget*>& controls);
    // Appended at the bar's end.
    void addAction(QWidget* action);

    void setBusy(bool busy);
    bool busy() const { return busy_; }
    // Where the document controls stand now.
    bool controlsInBar() const { return controlsInBar_; }

    PdfPreviewView* view() const { return view_; }
    SettlingBar* progress() const { return progress_; }
    QLabel* title() const { return title_; }
    // Leaves the preview, as Escape does.
    BarIconButton* closeButton() const { return close_; }
    QWidget* bottomRow() const { return bottomRow_; }
    // Catches the pointer while busy.
    QWidget* inputShield() const { return shield_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // In the bar or the bottom row by the window's class; always: also when they stand there.
    void placeControls(bool always = false);
    void applyTheme();
    void retranslate();

    QString titleKey_;
    QWidget* bar_;
    QLabel* title_;
    QHBoxLayout* barControls_;
    QHBoxLayout* barActions_;
    BarIconButton* close_;
    SettlingBar* progress_;
    PdfPreviewView* view_;
    QWidget* bottomRow_;
    QHBoxLayout* bottomControls_;
    QWidget* shield_;
    QList<QPointer<QWidget>> controls_;
    bool controlsInBar_ = true;
    bool busy_ = false;
};
