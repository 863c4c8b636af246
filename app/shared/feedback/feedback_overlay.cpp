/*
 * Lays a layer over its host widget with a drawing canvas, a column of tools and a text sheet, and
 * reports how the user left it. open() renders the host into a picture for the canvas while the
 * layer is still hidden. After that, submit() emits the text and the marked-up picture, or
 * dismiss() emits that the layer was closed; both hide it first and drop the picture, and both do
 * nothing while it is not visible. applyTheme() recolours the children when the mode or palette
 * changes, and an event filter on the host keeps the layer at the host's size.
 */
#include "shared/feedback/feedback_overlay.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "mixin/my_build_context.h"
#include "services/resp.h"
#include "shared/feedback/feedback_canvas.h"
#include "shared/feedback/feedback_color_swatch.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kFeedbackToolIconSize = 24;

QToolButton* feedbackToolButton(const QString& objectName, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setIconSize({kFeedbackToolIconSize, kFeedbackToolIconSize});
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

// The sheet is the parent of the label, text field and submit button, so it has to be initialised
// before them; members are initialised in the order the header declares them.
FeedbackOverlay::FeedbackOverlay(QWidget* host)
    : QWidget(host),
      canvas_(new FeedbackCanvas(this)),
      sheet_(new QFrame(this)),
      description_(new QLabel(sheet_)),
      text_(new QPlainTextEdit(sheet_)),
      submit_(new QPushButton(sheet_)),
      close_(feedbackToolButton(QStringLiteral("feedbackClose"), this)),
      undo_(feedbackToolButton(QStringLiteral("feedbackUndo"), this)),
      clear_(feedbackToolButton(QStringLiteral("feedbackClear"), this)) {
    setObjectName(QStringLiteral("FeedbackOverlay"));
    setGeometry(host->rect());
    // Lets eventFilter() see the host's resizes, which the layer follows.
    host->installEventFilter(this);

    auto* tools = new QVBoxLayout();
    tools->setSpacing(8);
    tools->addWidget(close_, 0, Qt::AlignHCenter);
    tools->addSpacing(12);
    // Settles how many swatches there are. Their colours are provisional: applyTheme(), called
    // further down, sets them again by index from the theme for this widget's context.
    const FeedbackTheme theme = ThemeService::betterFeedback(false);
    for (int index = 0; index < theme.drawColors.size(); ++index) {
        auto* swatch = new FeedbackColorSwatch(theme.drawColors.at(index), this);
        swatch->setObjectName(QStringLiteral("feedbackColor%1").arg(index));
        connect(swatch, &QAbstractButton::clicked, this, [this, index] { chooseColor(index); });
        swatches_.append(swatch);
        tools->addWidget(swatch, 0, Qt::AlignHCenter);
    }
    tools->addSpacing(12);
    tools->addWidget(undo_, 0, Qt::AlignHCenter);
    tools->addWidget(clear_, 0, Qt::AlignHCenter);
    tools->addStretch(1);
    auto* toolColumn = new QFrame(this);
    toolColumn->setObjectName(QStringLiteral("feedbackTools"));
    toolColumn->setProperty("themeRole", QStringLiteral("card"));
    // Setting the layout moves the buttons and swatches from the layer to this frame. The swatches
    // stay siblings, which their exclusive checking depends on.
    toolColumn->setLayout(tools);
    toolColumn->setFixedWidth(60);

    auto* top = new QHBoxLayout();
    top->setContentsMargins(24, 24, 24, 16);
    top->setSpacing(16);
    top->addWidget(canvas_, 1);
    top->addWidget(toolColumn);

    sheet_->setObjectName(QStringLiteral("feedbackSheet"));
    sheet_->setProperty("themeRole", QStringLiteral("bottomSheet"));
    text_->setObjectName(QStringLiteral("feedbackText"));
    text_->setFixedHeight(96);
    // Tab moves on to the next control instead of typing a tab character into the report.
    text_->setTabChangesFocus(true);
    submit_->setObjectName(QStringLiteral("feedbackSubmit"));
    auto* sheetLayout = new QVBoxLayout(sheet_);
    sheetLayout->setContentsMargins(24, 20, 24, 20);
    sheetLayout->setSpacing(12);
    sheetLayout->addWidget(description_);
    sheetLayout->addWidget(text_);
    sheetLayout->addWidget(submit_, 0, Qt::AlignRight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top, 1);
    layout->addWidget(sheet_);

    connect(close_, &QToolButton::clicked, this, &FeedbackOverlay::dismiss);
    connect(undo_, &QToolButton::clicked, canvas_, &FeedbackCanvas::undo);
    connect(clear_, &QToolButton::clicked, canvas_, &FeedbackCanvas::clear);
    connect(submit_, &QPushButton::clicked, this, &FeedbackOverlay::submit);
    // Both buttons are created enabled. open() gives the canvas a new screenshot, which emits this
    // signal with no strokes, so they are disabled by the time the layer shows.
    connect(canvas_, &FeedbackCanvas::strokesChanged, this, [this] {
        const bool drawn = !canvas_->strokes().isEmpty();
        undo_->setEnabled(drawn);
        clear_->setEnabled(drawn);
    });

    chooseColor(0);
    applyTheme();
    retranslate();
    darkMode_ = Resp::isDark().stream().listen([this](bool) { applyTheme(); });
    hide();
}

// Looks at each widget from the context upwards, first at the widget itself and then at its direct
// children. A context inside the layer thus finds it as an ancestor, and one elsewhere in the host
// finds it as the host's child.
FeedbackOverlay* FeedbackOverlay::of(const QWidget* context) {
    for (const QWidget* widget = context; widget; widget = widget->parentWidget()) {
        if (auto* overlay = qobject_cast<FeedbackOverlay*>(const_cast<QWidget*>(widget))) return overlay;
        if (auto* overlay = widget->findChild<FeedbackOverlay*>(QString(), Qt::FindDirectChildrenOnly))
            return overlay;
    }
    return nullptr;
}

QImage FeedbackOverlay::takeScreenshot() const {
    QWidget* host = parentWidget();
    // A host of 800 x 600 gives an image of 2400 x 1800 pixels; the ratio set next lets the host
    // draw in its own logical coordinates.
    QImage picture(host->size() * kScreenshotRatio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(kScreenshotRatio);
    // A new QImage holds undefined pixels, so the areas no widget paints need a background first.
    picture.fill(palette().color(QPalette::Window));
    // The layer is hidden while the picture is taken, so only the app shows.
    host->render(&picture);
    return picture;
}

void FeedbackOverlay::open() {
    if (isOpen()) return;
    // Has to come before show(), or the layer would appear in its own screenshot. It also removes
    // the strokes of the report before.
    canvas_->setScreenshot(takeScreenshot());
    text_->clear();
    chooseColor(0);
    applyTheme();
    // Takes the host's present size before the layer becomes visible and is raised over its
    // siblings.
    setGeometry(parentWidget()->rect());
    raise();
    show();
    text_->setFocus();
}

void FeedbackOverlay::dismiss() {
    if (!isOpen()) return;
    hide();
    // Frees the large picture together with its strokes. The layer is already hidden when the
    // signal goes out, so a slot that calls dismiss() again returns at once.
    canvas_->setScreenshot({});
    emit dismissed();
}

void FeedbackOverlay::submit() {
    if (!isOpen()) return;
    // Both parts are taken before anything is cleared: the empty screenshot set below also deletes
    // the strokes composed() draws.
    const QString text = text_->toPlainText();
    const QImage screenshot = canvas_->composed();
    // Nothing of the report stays on screen while it is sent.
    hide();
    canvas_->setScreenshot({});
    text_->clear();
    emit submitted(text, screenshot);
}

void FeedbackOverlay::chooseColor(int index) {
    colorIndex_ = index;
    // An index past the last swatch is remembered but changes neither the checked swatch nor the
    // pen. setChecked() does not emit clicked, so this does not call itself.
    if (index < swatches_.size()) {
        swatches_.at(index)->setChecked(true);
        canvas_->setPenColor(swatches_.at(index)->color());
    }
}

void FeedbackOverlay::applyTheme() {
    const FeedbackTheme theme = ThemeService::betterFeedback(MyBuildContext(this).desktop());
    background_ = theme.background;
    // Stops at the shorter list, as the theme asked for now may hold a different number of colours
    // than the one the swatches were made from.
    for (int index = 0; index < swatches_.size() && index < theme.drawColors.size(); ++index)
        swatches_.at(index)->setColor(theme.drawColors.at(index), theme.activeColor);
    // The pen keeps its own copy of the colour, so it has to follow the recoloured swatch. value()
    // gives null for an index out of range, and the pen is then red.
    canvas_->setPenColor(swatches_.value(colorIndex_) ? swatches_.at(colorIndex_)->color() : Qt::red);

    // Palettes are set on the children only. Changing the layer's own here would send it a
    // PaletteChange, and changeEvent() would call this method again.
    QPalette sheetPalette = sheet_->palette();
    sheetPalette.setColor(QPalette::Window, theme.sheetColor);
    sheet_->setPalette(sheetPalette);
    description_->setFont(theme.description.font);
    QPalette descriptionPalette = description_->palette();
    descriptionPalette.setColor(QPalette::WindowText, theme.description.color);
    description_->setPalette(descriptionPalette);
    text_->setFont(theme.inputText.font);

    const QColor iconColor = theme.colors.onSurface;
    close_->setIcon(AppIcons::icon(AppIcons::Name::close, iconColor, kFeedbackToolIconSize));
    undo_->setIcon(AppIcons::icon(AppIcons::Name::undo, iconColor, kFeedbackToolIconSize));
    clear_->setIcon(AppIcons::icon(AppIcons::Name::deleteBin, iconColor, kFeedbackToolIconSize));
    update();
}

void FeedbackOverlay::retranslate() {
    description_->setText(MyString::tr(QStringLiteral("What's wrong?")));
    text_->setPlaceholderText(MyString::tr(QStringLiteral("Describe the problem")));
    submit_->setText(MyString::tr(QStringLiteral("Submit")));
    close_->setToolTip(MyString::tr(QStringLiteral("Close")));
    undo_->setToolTip(MyString::tr(QStringLiteral("Undo")));
    clear_->setToolTip(MyString::tr(QStringLiteral("Clear drawing")));
}

void FeedbackOverlay::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), background_);
}

void FeedbackOverlay::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    if (event->type() == QEvent::PaletteChange) applyTheme();
    QWidget::changeEvent(event);
}

void FeedbackOverlay::keyPressEvent(QKeyEvent* event) {
    // Key events that the focused child ignores travel up to the layer and arrive here.
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FeedbackOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // Followed while hidden too. The theme is renewed only for an open layer, because open()
        // applies it anyway. The event is not consumed, so the host still handles its resize.
        setGeometry(parentWidget()->rect());
        if (isOpen()) applyTheme();
    }
    return QWidget::eventFilter(watched, event);
}
