#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QList>

class QPdfDocument;

// The pages of a document one under the other, each as wide as the view,
// painted on white with a gap below it. Only the pages in sight are drawn,
// each once for a width.
class PdfPageList : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PdfPageList(int gap, QWidget* parent = nullptr);

    // The document shown, or none; the list does not own it.
    void setDocument(QPdfDocument* document);
    QPdfDocument* document() const { return document_; }
    // The page at the top of the view; 0 without pages.
    int currentPage() const;
    // Where each page starts, in the view's units, at the current width.
    const QList<int>& pageTops() const { return tops_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void layPagesOut();
    int pageHeight(int page) const;
    QImage pageImage(int page);

    int gap_;
    QPdfDocument* document_ = nullptr;
    QList<int> tops_;
    int width_ = 0;
    // The pages drawn at width_, by their number.
    QHash<int, QImage> drawn_;
};
