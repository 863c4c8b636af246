#include "pages/detail_half.h"

#include <QVBoxLayout>
#include <QWidget>

QWidget* makeDetailHalf(QWidget* parent, QWidget* detail) {
    auto* half = new QWidget(parent);
    half->setObjectName(QStringLiteral("detailHalf"));
    // Ignored widths share the row by stretch alone: two equal halves.
    half->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* holder = new QVBoxLayout(half);
    holder->setContentsMargins(0, 0, 0, 0);
    if (detail) {
        holder->addWidget(detail);
        detail->show();
    }
    return half;
}
