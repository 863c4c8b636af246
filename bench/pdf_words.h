#pragma once

#include <QByteArray>
#include <QStringList>

// The words of a PDF as pdftotext reads them, sorted, with ligatures and
// Arabic presentation forms read as their letters and direction marks left
// out; empty when the PDF cannot be read. The document benchmarks check with
// it that both sides print the same words.
QStringList pdfWords(const QByteArray& pdf);
