/*
 * Switches one stacked layout between a page list and a panel with the logo or a failure text.
 * setBytes loads a document and shows the list, clear returns to the panel, and showFailure builds
 * on clear. The list is given a plain pointer to the document that pdf_ owns, so it must be
 * pointed elsewhere before that document is freed. The page format is kept apart from the document
 * and stands in for the page size while there is none.
 */
#include "pages/documents/pdf_preview_view.h"

#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "pages/documents/pdf_page_list.h"
#include "printing/loaded_pdf.h"
#include "shared/loading_logo.h"
#include "widgets/theme_service.h"

PdfPreviewView::PdfPreviewView(MyPdfPageFormat pageFormat, QWidget* parent)
    : QWidget(parent), pageFormat_(std::move(pageFormat)) {
    setObjectName(QStringLiteral("pdfPreviewView"));
    loading_ = new QWidget(this);
    loading_->setObjectName(QStringLiteral("pdfPreviewLoading"));
    loading_->setAutoFillBackground(true);
    logo_ = new LoadingLogo(LoadingLogoType::gif, kLogoSize, kLogoSize, loading_);
    logo_->setFixedSize(kLogoSize, kLogoSize);
    message_ = new QLabel(loading_);
    message_->setObjectName(QStringLiteral("pdfPreviewFailure"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->hide();
    auto* centred = new QVBoxLayout(loading_);
    centred->setContentsMargins(24, 24, 24, 24);
    centred->addWidget(logo_, 0, Qt::AlignCenter);
    centred->addWidget(message_);

    pageList_ = new PdfPageList(kPageSpacing, this);
    pageList_->setObjectName(QStringLiteral("pdfPreviewPages"));

    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(loading_);
    stack_->addWidget(pageList_);
    stack_->setCurrentWidget(loading_);
    applyTheme();
}

// pdf_ is freed as a member before QWidget's destructor deletes the child widgets, so the list
// would otherwise outlive the document it points to.
PdfPreviewView::~PdfPreviewView() {
    // The list lets go of the document before the document goes.
    pageList_->setDocument(nullptr);
}

bool PdfPreviewView::setBytes(const QByteArray& bytes) {
    std::unique_ptr<LoadedPdf> loaded;
    try {
        // Built apart from pdf_, so the old document lives until the list has been switched.
        loaded = std::make_unique<LoadedPdf>(bytes);
    } catch (const std::exception& error) {
        qWarning().noquote() << "The preview cannot show the document:" << error.what();
        // A failed load also drops the document shown before.
        clear();
        return false;
    }
    // Must come before the move into pdf_, which frees the old document.
    pageList_->setDocument(&loaded->document());
    pdf_ = std::move(loaded);
    stack_->setCurrentWidget(pageList_);
    return true;
}

void PdfPreviewView::clear() {
    message_->hide();
    message_->clear();
    logo_->show();
    stack_->setCurrentWidget(loading_);
    pageList_->setDocument(nullptr);
    pdf_.reset();
}

void PdfPreviewView::showFailure(const QString& message) {
    // clear empties and hides the message, so the new text has to be set after it.
    clear();
    logo_->hide();
    message_->setText(message);
    message_->show();
}

QString PdfPreviewView::failure() const {
    // isHidden asks about the label itself, so a failure is reported even while the page is not on
    // screen.
    return message_->isHidden() ? QString() : message_->text();
}

int PdfPreviewView::pageCount() const {
    return pdf_ ? pdf_->pageCount() : 0;
}

QImage PdfPreviewView::renderPage(int page, int width) const {
    if (!pdf_ || page < 0 || page >= pdf_->pageCount()) return {};
    const QSizeF points = pdf_->pageSize(page);
    // Keeps the page's proportions: 595 by 842 points at a width of 800 gives a height of 1132.
    const QSize size(width, qRound(width * points.height() / points.width()));
    const QImage drawn = pdf_->document().render(page, size);
    // The format has no alpha, and what the render leaves transparent comes out white.
    QImage onWhite(size, QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter painter(&onWhite);
    painter.drawImage(0, 0, drawn);
    return onWhite;
}

void PdfPreviewView::setPageFormat(const MyPdfPageFormat& format) {
    // Setting the same format again sends no signal, so a listener may write it back without a
    // loop.
    if (format.sameValues(pageFormat_)) return;
    pageFormat_ = format;
    emit pageFormatChanged(pageFormat_);
}

QSizeF PdfPreviewView::currentPageSize() const {
    if (!pdf_) return {pageFormat_.width, pageFormat_.height};
    // The list's page may be out of range, and clamp itself needs a document with at least one
    // page.
    const int page = std::clamp(pageList_->currentPage(), 0, pdf_->pageCount() - 1);
    return pdf_->pageSize(page);
}

bool PdfPreviewView::currentPageLandscape() const {
    const QSizeF size = currentPageSize();
    // A square page counts as portrait.
    return size.width() > size.height();
}

void PdfPreviewView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyTheme();
}

void PdfPreviewView::applyTheme() {
    const ThemeData theme = ThemeService::baseTheme();
    const QColor background = theme.colors.background;
    const QString messageSheet = QStringLiteral("color: %1;").arg(theme.colors.secondaryText.name());
    if (message_->styleSheet() != messageSheet) message_->setStyleSheet(messageSheet);
    // The list and its viewport each have a palette, so both are set with the loading panel.
    for (QWidget* widget : {loading_, static_cast<QWidget*>(pageList_), pageList_->viewport()}) {
        QPalette palette = widget->palette();
        if (palette.color(QPalette::Window) == background) continue;
        palette.setColor(QPalette::Window, background);
        widget->setPalette(palette);
    }
}
