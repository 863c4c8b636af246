/*
 * Sizes the desktop dialog from the window and holds the page in it with rounded corners. The size
 * hint is the window less the inset, and the inset rests on the side unit.
 */
#include "pages/documents/pdf_preview_frame.h"

#include <QVBoxLayout>
#include <algorithm>

#include "mixin/my_build_context.h"
#include "routing/rounded_clip.h"

PdfPreviewFrame::PdfPreviewFrame(QWidget* page, QWidget* parent) : QWidget(parent), page_(page) {
    setObjectName(QStringLiteral("pdfPreviewFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page_);
    clipRounded(this, kRadius);
}

double PdfPreviewFrame::sideUnit(QSizeF screen) {
    return std::clamp(std::min(screen.width(), screen.height()) - 50.0, 50.0, 370.0);
}

QMargins PdfPreviewFrame::inset(QSizeF screen) {
    // A window of 1280 by 800 has a side unit of 370, so each side is (1280 - 740) / 2 = 270 and
    // the dialog is 740 by 760. At 600 by 500 the rest is negative, and the minimum of 50 leaves
    // 25 a side.
    const int side = int(std::max(50.0, screen.width() - 2 * sideUnit(screen)) / 2);
    return {side, kVerticalInset, side, kVerticalInset};
}

QWidget* PdfPreviewFrame::wrap(QWidget* page, const MyBuildContext& context) {
    return context.desktop() ? new PdfPreviewFrame(page) : page;
}

QSize PdfPreviewFrame::sizeHint() const {
    const QSizeF screen = MyBuildContext(this).screenSize();
    if (screen.isEmpty()) return page_->sizeHint();
    const QMargins margins = inset(screen);
    return QSize(std::max(0, int(screen.width()) - margins.left() - margins.right()),
                 std::max(0, int(screen.height()) - margins.top() - margins.bottom()));
}
