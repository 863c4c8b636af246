#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

namespace plugins {

// A PDF sent as it stands to a print server queue, without a dialog: the
// server receives the document's own pages, and the job names the paper
// those pages were made for, so a driver does not put them on its default
// paper instead. No other option is set. Blocks while it talks to the
// server: run it off the UI thread.
class CupsJob {
public:
    // The job's number. Throws std::runtime_error with the server's reason
    // when the queue does not take the job.
    static int submitPdf(const QString& queue, const QString& title, const QByteArray& pdf,
                         const QString& media);
    // The print server's name of the paper for a page of that size in
    // points: a standard name ("A5") when it is one, else "Custom.WxH".
    static QString mediaOf(const QSizeF& page);
};

}  // namespace plugins
