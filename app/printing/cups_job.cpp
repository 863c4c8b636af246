/*
 * Sends a PDF through CUPS in a fixed order: create the job, open its one document, write the
 * bytes, close the document. A step that fails ends in refuse(), which throws, so a number is
 * returned after all four have succeeded.
 */
#include "printing/cups_job.h"

#include <cups/cups.h>
#include <stdexcept>

namespace {

[[noreturn]] void refuse(const QString& what) {
    throw std::runtime_error(
        QStringLiteral("%1: %2").arg(what, QString::fromUtf8(cupsLastErrorString())).toStdString());
}

}  // namespace

int CupsJob::submitPdf(const QString& queue, const QString& title, const QByteArray& pdf) {
    // An instance ("queue/instance") carries options of its own, which the job leaves out.
    const QByteArray name = queue.section(u'/', 0, 0).toUtf8();
    const QByteArray jobTitle = title.toUtf8();
    // Job number 0 means that none was created, so there is nothing to cancel yet.
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), jobTitle.constData(), 0, nullptr);
    if (job == 0) refuse(QStringLiteral("The printer %1 did not take the job").arg(queue));
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, jobTitle.constData(), CUPS_FORMAT_PDF,
                          1) != HTTP_STATUS_CONTINUE) {
        // The job exists by now; without the cancel it would stay behind without a document.
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        refuse(QStringLiteral("The printer %1 did not take the document").arg(queue));
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), static_cast<size_t>(pdf.size())) !=
        HTTP_STATUS_CONTINUE) {
        // The document is still open here and is closed before its job is cancelled.
        cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        refuse(QStringLiteral("The document could not be sent to the printer %1").arg(queue));
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) != IPP_STATUS_OK)
        refuse(QStringLiteral("The printer %1 did not accept the document").arg(queue));
    return job;
}
