/*
 * Sends a PDF to a queue in the order libcups asks for: create the job, start the document, write
 * the data, finish the document. CUPS_HTTP_DEFAULT is a connection kept per thread, so the steps
 * of one job have to run on the same thread. A job that fails at the start or the write is
 * cancelled before the exception leaves.
 */
#include "plugins/printing/cups_job.h"

#include <cups/cups.h>
#include <QPageSize>
#include <algorithm>
#include <stdexcept>

namespace plugins {

namespace {

[[noreturn]] void refuse(const QString& what) {
    throw std::runtime_error(
        QStringLiteral("%1: %2").arg(what, QString::fromUtf8(cupsLastErrorString())).toStdString());
}

}  // namespace

QString CupsJob::mediaOf(const QSizeF& page) {
    // Paper is named upright; a wide page goes on it turned.
    const QSizeF upright(std::min(page.width(), page.height()), std::max(page.width(), page.height()));
    // A page of 842 x 595 points becomes 595 x 842 and gives "A4"; the fuzzy match allows for
    // small rounding differences.
    const QPageSize paper(upright, QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    if (paper.id() != QPageSize::Custom) return paper.key();
    // A page of 200 x 100 points gives "Custom.100.00x200.00".
    return QStringLiteral("Custom.%1x%2").arg(upright.width(), 0, 'f', 2).arg(upright.height(), 0, 'f', 2);
}

int CupsJob::submitPdf(const QString& queue, const QString& title, const QByteArray& pdf,
                       const QString& media) {
    // An instance ("queue/instance") carries options of its own, which the job leaves out.
    const QByteArray name = queue.section(u'/', 0, 0).toUtf8();
    const QByteArray jobTitle = title.toUtf8();
    cups_option_t* options = nullptr;
    const int optionCount = cupsAddOption("media", media.toUtf8().constData(), 0, &options);
    const int job =
        cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), jobTitle.constData(), optionCount, options);
    // Freed before the first check, so no way out leaks the options.
    cupsFreeOptions(optionCount, options);
    if (job == 0) refuse(QStringLiteral("The printer %1 did not take the job").arg(queue));
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, jobTitle.constData(), CUPS_FORMAT_PDF,
                          1) != HTTP_STATUS_CONTINUE) {
        // The job exists by now and would stay in the queue without a document.
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        refuse(QStringLiteral("The printer %1 did not take the document").arg(queue));
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), static_cast<size_t>(pdf.size())) !=
        HTTP_STATUS_CONTINUE) {
        // Ends the open request, which has to be done before the connection can carry the cancel.
        cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        refuse(QStringLiteral("The document could not be sent to the printer %1").arg(queue));
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) != IPP_STATUS_OK)
        refuse(QStringLiteral("The printer %1 did not accept the document").arg(queue));
    return job;
}

}  // namespace plugins
