/*
 * Lays pages out in one column and paints those that meet the area to redraw. A new document or
 * size leads to layPagesOut, which sets the width, the page tops and the scroll range that
 * painting and currentPage rely on. Rendered pages are kept for one width only, so the cache is
 * emptied whenever the width is taken again. The document is a plain pointer: its owner has to
 * replace it here before deleting it.
 */
#include "pages/documents/pdf_page_list.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

PdfPageList::PdfPageList(int gap, QWidget* parent) : QAbstractScrollArea(parent), gap_(gap) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(true);
}

void PdfPageList::setDocument(QPdfDocument* document) {
    document_ = document;
    drawn_.clear();
    verticalScrollBar()->setValue(0);
    layPagesOut();
    viewport()->update();
}

int PdfPageList::pageHeight(int page) const {
    const QSizeF points = document_->pagePointSize(page);
    // A page of 595 by 842 points in a view 700 wide is 700 * 842 / 595 = 990.6, so 991 high. A
    // page without width counts as 0 high, which avoids the division by zero.
    return points.width() > 0 ? int(std::lround(width_ * points.height() / points.width())) : 0;
}

void PdfPageList::layPagesOut() {
    tops_.clear();
    width_ = viewport()->width();
    drawn_.clear();
    int y = 0;
    const int pages = document_ ? document_->pageCount() : 0;
    for (int page = 0; page < pages; ++page) {
        tops_ << y;
        // With two pages 991 high and a gap of 10 the tops are 0 and 1001 and y ends at 2002; a
        // view 600 high then scrolls from 0 to 1402.
        y += pageHeight(page) + gap_;
    }
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(40);
    verticalScrollBar()->setRange(0, std::max(0, y - viewport()->height()));
}

int PdfPageList::currentPage() const {
    const int top = verticalScrollBar()->value();
    int current = 0;
    // The tops never decrease, so the last one at or above the view's top wins: with tops 0 and
    // 1001, a scroll value of 1000 is still page 0.
    for (int page = 0; page < tops_.size(); ++page)
        if (tops_[page] <= top) current = page;
    return current;
}

QImage PdfPageList::pageImage(int page) {
    if (const auto found = drawn_.constFind(page); found != drawn_.constEnd()) return *found;
    const qreal ratio = devicePixelRatioF();
    // Rendered in device pixels: at a ratio of 2, a page of 700 by 991 becomes 1400 by 1982. The
    // ratio set on the image below makes it paint at 700 by 991 again.
    const QSize size(int(std::lround(width_ * ratio)), int(std::lround(pageHeight(page) * ratio)));
    // Transparent where the page has no ink: laid on white here.
    QImage onWhite(size, QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter painter(&onWhite);
    painter.drawImage(0, 0, document_->render(page, size));
    painter.end();
    onWhite.setDevicePixelRatio(ratio);
    drawn_.insert(page, onWhite);
    return onWhite;
}

void PdfPageList::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    if (!document_) return;
    const int offset = verticalScrollBar()->value();
    for (int page = 0; page < tops_.size(); ++page) {
        const QRect place(0, tops_[page] - offset, width_, pageHeight(page));
        if (place.intersects(event->rect())) painter.drawImage(place.topLeft(), pageImage(page));
    }
}

void PdfPageList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    layPagesOut();
}

void PdfPageList::scrollContentsBy(int, int) {
    viewport()->update();
}
