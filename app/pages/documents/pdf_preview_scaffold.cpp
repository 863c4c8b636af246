/*
 * Builds a preview page as one column: bar, progress line, preview, and a bottom row that is shown
 * only when it holds the document controls. A resize moves the controls between the bar and that
 * row when the window changes its class, and palette or language changes renew the colours and
 * texts. setBusy runs the progress line and covers the page with the shield. The constructor makes
 * the children before it calls retranslate and applyTheme, since both write to them.
 */
#include "pages/documents/pdf_preview_scaffold.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "pages/documents/pdf_preview_view.h"
#include "pages/settings/settling_bar.h"
#include "routing/leave_page.h"
#include "shared/bar_icon_button.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kPreviewCloseSize = 40;
constexpr int kPreviewCloseIconSize = 24;

// Takes every pointer event over the page while the document is made.
class InputShield : public QWidget {
public:
    explicit InputShield(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("pdfPreviewInputShield"));
        // Without a background of its own the shield leaves the page under it visible.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    bool event(QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
                // Returned as handled, so the event does not travel on to the parent widget.
                event->accept();
                return true;
            default:
                return QWidget::event(event);
        }
    }
};

}  // namespace

PdfPreviewScaffold::PdfPreviewScaffold(QString titleKey, MyPdfPageFormat pageFormat, QWidget* parent)
    : ResponsiveMxin<QWidget>(parent), titleKey_(std::move(titleKey)) {
    setObjectName(QStringLiteral("pdfPreviewScaffold"));
    setAutoFillBackground(true);
    bar_ = new QWidget(this);
    bar_->setObjectName(QStringLiteral("appBar"));
    bar_->setFixedHeight(kBarHeight);
    title_ = new QLabel(bar_);
    title_->setObjectName(QStringLiteral("pdfPreviewTitle"));
    // At the bar's start, unlike the centred titles of other pages.
    title_->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    auto* barRow = new QHBoxLayout(bar_);
    barRow->setContentsMargins(16, 0, 8, 0);
    barRow->setSpacing(8);
    // The stretch gives the title the spare width and pushes everything after it to the bar's end.
    barRow->addWidget(title_, 1);
    // Controls and actions have layouts of their own, so controls that come back from the bottom
    // row still stand before the actions.
    barControls_ = new QHBoxLayout();
    barControls_->setSpacing(8);
    barRow->addLayout(barControls_);
    barActions_ = new QHBoxLayout();
    barActions_->setSpacing(4);
    barRow->addLayout(barActions_);
    close_ = new BarIconButton(kPreviewCloseSize, kPreviewCloseIconSize, bar_);
    close_->setObjectName(QStringLiteral("pdfPreviewClose"));
    connect(close_, &QToolButton::clicked, this, [this] { leavePage(this); });
    barRow->addWidget(close_);

    progress_ = new SettlingBar(this);
    progress_->setFixedHeight(kProgressHeight);
    view_ = new PdfPreviewView(std::move(pageFormat), this);

    bottomRow_ = new QWidget(this);
    bottomRow_->setObjectName(QStringLiteral("pdfPreviewControlsRow"));
    bottomControls_ = new QHBoxLayout(bottomRow_);
    bottomControls_->setContentsMargins(12, 8, 12, 8);
    bottomControls_->setSpacing(8);
    // The controls go between the two stretches, in the middle.
    bottomControls_->addStretch(1);
    bottomControls_->addStretch(1);
    bottomRow_->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar_);
    column->addWidget(progress_);
    column->addWidget(view_, 1);
    column->addWidget(bottomRow_);

    // The shield is in no layout: setBusy and resizeEvent give it its geometry by hand.
    shield_ = new InputShield(this);
    shield_->hide();
    retranslate();
    applyTheme();
}

void PdfPreviewScaffold::retranslate() {
    title_->setText(MyString::tr(titleKey_));
    const QString close = MyString::tr(QStringLiteral("Close"));
    // The button shows only an icon, so its name for screen readers is set along with the tooltip.
    close_->setToolTip(close);
    close_->setAccessibleName(close);
}

void PdfPreviewScaffold::setControls(const QList<QWidget*>& controls) {
    // The earlier controls are deleted here, so none of them may be in the new list.
    for (const QPointer<QWidget>& control : controls_)
        if (control) delete control.data();
    controls_.clear();
    for (QWidget* control : controls) controls_ << control;
    // Forced, because the window's class has usually not changed and new controls would otherwise
    // stay unplaced.
    placeControls(true);
}

void PdfPreviewScaffold::addAction(QWidget* action) {
    action->setParent(bar_);
    barActions_->addWidget(action);
}

void PdfPreviewScaffold::setBusy(bool busy) {
    busy_ = busy;
    progress_->setWaiting(busy);
    shield_->setGeometry(rect());
    shield_->setVisible(busy);
    // Raised over any sibling added since it was made.
    if (busy) shield_->raise();
}

void PdfPreviewScaffold::placeControls(bool always) {
    const bool inBar = !mobile();
    // Resizes come often; widgets are moved only when the place changes.
    if (inBar == controlsInBar_ && !always) return;
    controlsInBar_ = inBar;
    QWidget* holder = inBar ? bar_ : bottomRow_;
    for (const QPointer<QWidget>& control : controls_) {
        if (!control) continue;
        control->setParent(holder);
        // The bottom row's last item is its closing stretch, so a control goes in before it: with
        // only the two stretches count is 2 and the index 1, then 3 and 2.
        if (inBar)
            barControls_->addWidget(control);
        else
            bottomControls_->insertWidget(bottomControls_->count() - 1, control);
        // setParent hides a widget, so without this a moved control would stay invisible.
        control->show();
    }
    // An empty row would still take the height of its margins, 8 above and 8 below.
    bottomRow_->setVisible(!inBar && !controls_.isEmpty());
}

void PdfPreviewScaffold::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    shield_->setGeometry(rect());
    placeControls();
}

void PdfPreviewScaffold::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) retranslate();
    if (event->type() == QEvent::PaletteChange) applyTheme();
}

void PdfPreviewScaffold::applyTheme() {
    const ThemeData theme = ThemeService::baseTheme();
    title_->setFont(theme.textStyle(TextStyleRole::titleLarge).font);
    const QString titleSheet = QStringLiteral("color: %1;").arg(theme.colors.onSurface.name());
    if (title_->styleSheet() != titleSheet) title_->setStyleSheet(titleSheet);
    close_->setIcon(AppIcons::icon(AppIcons::Name::close, theme.colors.onSurface, kPreviewCloseIconSize));
    const QColor background = theme.colors.background;
    QPalette palette = this->palette();
    // setPalette sends a PaletteChange, which comes back here through changeEvent; this comparison
    // ends the round.
    if (palette.color(QPalette::Window) == background) return;
    palette.setColor(QPalette::Window, background);
    setPalette(palette);
}
