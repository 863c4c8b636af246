#pragma once

#include <QByteArray>
#include <QString>

// A PDF sent as it stands to a print server queue, without a dialog: the
// server receives the document's own pages and page sizes, and no printer
// option is set on the job. Blocks while it talks to the server: run it off
// the UI thread.
class CupsJob {
public:
    // The job's number. Throws std::runtime_error with the server's reason
    // when the queue does not take the job.
    static int submitPdf(const QString& queue, const QString& title, const QByteArray& pdf);
};
