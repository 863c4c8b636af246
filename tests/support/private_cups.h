#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testing {

// A print server of the test's own: a cupsd with its configuration, spool
// and socket in a temporary folder, and one PDF printer (cups-pdf) that
// writes each job it prints as a file into a folder of its own. Making one
// points this process's print clients at it (CUPS_SERVER), so make it before
// anything asks Qt for printers. cups-pdf works as root only, and reads its
// settings from the system's CUPS folder: the queue's own file there is
// removed again when the server stops.
class PrivateCups {
public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // Empty when the server and its queue are ready; else why not.
    QString failure() const { return failure_; }
    // Why this machine cannot run one at all (not root, CUPS or cups-pdf not
    // installed); empty when it can.
    static QString unavailableReason();

    QString socket() const;
    // The PDF printer's queue name; it is the server's default destination.
    QString queue() const { return queue_; }
    // The PDF files the printer has written so far, oldest first.
    QStringList printedFiles() const;
    // Waits for the printer to have written `count` files in all and for
    // its queue to hold no job still printing.
    bool waitForPrinted(int count, int milliseconds = 30000);
    // The server's log, for a failure message.
    QString errorLog() const;

private:
    bool start();
    bool run(const QString& program, const QStringList& arguments, QString* output = nullptr);
    QString path(const QString& relative) const { return root_.filePath(relative); }
    QString pdfPrinterSettings() const;

    QTemporaryDir root_;
    QString queue_;
    QProcess daemon_;
    QString failure_;
};

}  // namespace testing
