/*
 * Runs a private cupsd with one cups-pdf queue. The constructor does the whole setup: it checks
 * the machine, then start() writes the settings, launches the daemon, waits for its socket and
 * adds the queue with lpadmin. Nothing throws; the reason for a failed setup is left in failure_.
 * The command-line tools are pointed at the private socket with -h, so they do not reach a system
 * server. printedFiles() and waitForPrinted() then watch the output folder and the queue.
 */
#include "tests/support/private_cups.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace testing {

namespace {

constexpr const char* kDaemon = "/usr/sbin/cupsd";
constexpr const char* kAdmin = "/usr/sbin/lpadmin";
constexpr const char* kStatus = "/usr/bin/lpstat";
constexpr const char* kPdfBackend = "/usr/lib/cups/backend/cups-pdf";
constexpr const char* kPdfDriver = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
// cups-pdf reads "cups-pdf-<queue>.conf" from here and nowhere else.
constexpr const char* kPdfSettingsFolder = "/etc/cups";
// Serves twice: as the one deadline start() shares between its two waiting loops, and as the limit
// for each single program in run().
constexpr int kStartMilliseconds = 15000;

// Replaces what the file held. It is closed on return, so a program started afterwards reads the
// full text.
bool writeFile(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

}  // namespace

// The process id keeps test programs that run at once apart in the shared /etc/cups: process 4242
// gets the queue TavokPdf4242 and the file cups-pdf-TavokPdf4242.conf.
PrivateCups::PrivateCups() : queue_(QStringLiteral("TavokPdf%1").arg(QCoreApplication::applicationPid())) {
    failure_ = unavailableReason();
    // start() runs only on a machine that passed the check. failure_ is looked at again after it,
    // so a precise reason recorded there is not overwritten by the general one.
    if (failure_.isEmpty() && !start() && failure_.isEmpty())
        failure_ = QStringLiteral("the print server did not start");
}

PrivateCups::~PrivateCups() {
    // Asks cupsd to end and kills it after five seconds. This happens in the destructor's body,
    // while root_ still exists, so the daemon does not lose its folders while it shuts down.
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000)) daemon_.kill();
        daemon_.waitForFinished(2000);
    }
    // The file lies outside root_, so removing the temporary folder would leave it behind.
    QFile::remove(pdfPrinterSettings());
}

// Reports the first obstacle only, root before files. It uses no member, so a test can ask before
// it makes a server.
QString PrivateCups::unavailableReason() {
    if (geteuid() != 0) return QStringLiteral("cups-pdf prints for root only: run the test as root");
    for (const char* file : {kDaemon, kAdmin, kStatus, kPdfBackend, kPdfDriver})
        if (!QFileInfo::exists(QString::fromLatin1(file)))
            return QStringLiteral("%1 is missing: run tools/packages.sh").arg(QString::fromLatin1(file));
    return {};
}

QString PrivateCups::socket() const {
    return path(QStringLiteral("cups.sock"));
}

QString PrivateCups::pdfPrinterSettings() const {
    return QStringLiteral("%1/cups-pdf-%2.conf").arg(QString::fromLatin1(kPdfSettingsFolder), queue_);
}

// The order matters: folders before the files in them, settings before the daemon, the socket
// before lpadmin, the queue before lpstat. Each early return leaves its reason in failure_.
bool PrivateCups::start() {
    if (!root_.isValid()) {
        failure_ = QStringLiteral("no temporary folder");
        return false;
    }
    // The filters run as the user lp: they must reach the folder and write
    // their temporary files.
    QFile::setPermissions(root_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther);
    // QFile creates no folders, so "etc" must exist before the settings are written below.
    for (const char* folder : {"etc", "spool", "cache", "state", "tmp", "log", "printed", "pdf-spool"})
        QDir(root_.path()).mkpath(QString::fromLatin1(folder));
    // Everyone may write here, but the sticky bit lets users delete only their own files. Qt's
    // permission flags have no sticky bit, hence chmod.
    const QString anyone = path("tmp");
    ::chmod(anyone.toLocal8Bit().constData(), 01777);

    // The only Listen line names the Unix socket, so no network port is opened. In the cups-pdf
    // settings Out and AnonDirName both get the "printed" folder, so a job lands where
    // printedFiles() looks whether or not its user is known.
    const bool written =
        writeFile(path("etc/cupsd.conf"), QStringLiteral("Listen %1\n"
                                                         "Printcap %2\n"
                                                         "LogLevel info\n"
                                                         "WebInterface No\n"
                                                         "Browsing No\n"
                                                         "DefaultAuthType None\n"
                                                         "DefaultPolicy open\n"
                                                         "<Policy open>\n"
                                                         "  <Limit All>\n"
                                                         "    Order deny,allow\n"
                                                         "    Allow all\n"
                                                         "  </Limit>\n"
                                                         "</Policy>\n"
                                                         "<Location />\n"
                                                         "  Order allow,deny\n"
                                                         "  Allow all\n"
                                                         "</Location>\n")
                                              .arg(socket(), path("printcap"))) &&
        writeFile(
            path("etc/cups-files.conf"),
            QStringLiteral("ServerRoot %1\nRequestRoot %2\nCacheDir %3\nStateDir %4\nTempDir %5\n"
                           "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                           "AccessLog %6/access_log\nErrorLog %6/error_log\nPageLog %6/page_log\n"
                           "SystemGroup root\n")
                .arg(path("etc"), path("spool"), path("cache"), path("state"), path("tmp"), path("log"))) &&
        writeFile(
            pdfPrinterSettings(),
            QStringLiteral("Out %1\nAnonDirName %1\nSpool %2\n").arg(path("printed"), path("pdf-spool")));
    if (!written) {
        failure_ = QStringLiteral("cannot write the print server's settings");
        return false;
    }

    daemon_.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground. If it went to the background, daemon_ would lose track of
    // it and the destructor could not stop it.
    daemon_.start(QString::fromLatin1(kDaemon),
                  {"-f", "-c", path("etc/cupsd.conf"), "-s", path("etc/cups-files.conf")});
    // Covers the socket and the queue together: if the socket takes 4 seconds, 11 remain for the
    // printer to become idle.
    const QDeadlineTimer deadline(kStartMilliseconds);
    while (!QFileInfo::exists(socket())) {
        if (daemon_.state() == QProcess::NotRunning || deadline.hasExpired()) {
            failure_ = QStringLiteral("cupsd did not open its socket: %1 %2")
                           .arg(QString::fromUtf8(daemon_.readAll()), errorLog());
            return false;
        }
        QThread::msleep(20);
    }
    qputenv("CUPS_SERVER", socket().toLocal8Bit());

    // After -p, -E enables the queue and lets it accept jobs; before it, lpadmin would read -E as
    // a request for encryption. The second call makes the queue the default.
    if (!run(kAdmin, {"-h", socket(), "-p", queue_, "-E", "-v", "cups-pdf:/" + queue_, "-P", kPdfDriver}) ||
        !run(kAdmin, {"-h", socket(), "-d", queue_}))
        return false;
    QString status;
    // A failing lpstat just means another try: passing &status keeps run() from recording a
    // failure, and the last answer goes into the message if time runs out.
    while (!(run(kStatus, {"-h", socket(), "-p", queue_}, &status) && status.contains("idle"))) {
        if (deadline.hasExpired()) {
            failure_ = QStringLiteral("the PDF printer did not become ready: %1").arg(status);
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

// `output` also decides how a failure is reported. With it, the caller gets the text in either
// case and failure_ stays untouched, which suits polling; without it, a failure is written to
// failure_.
bool PrivateCups::run(const QString& program, const QStringList& arguments, QString* output) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(kStartMilliseconds);
    const QString said = QString::fromUtf8(process.readAll());
    if (output) *output = said;
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return true;
    if (!output) failure_ = QStringLiteral("%1 %2 failed: %3").arg(program, arguments.join(' '), said);
    return false;
}

// QDir::Time puts the newest first, so Reversed gives the oldest first. The folder is read afresh
// on each call.
QStringList PrivateCups::printedFiles() const {
    QStringList files;
    const QDir printed(path("printed"));
    for (const QFileInfo& file : printed.entryInfoList({"*.pdf"}, QDir::Files, QDir::Time | QDir::Reversed))
        files << file.absoluteFilePath();
    return files;
}

// `count` is the total since the server started: after one finished job, wait for 2 to see the
// next. A file can appear while its job is still being written, so the queue must be empty too.
// The condition is tested before the deadline, so even a wait of 0 milliseconds gets one look.
bool PrivateCups::waitForPrinted(int count, int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    QString jobs;
    while (printedFiles().size() < count || !run(kStatus, {"-h", socket(), "-o", queue_}, &jobs) ||
           !jobs.trimmed().isEmpty()) {
        if (deadline.hasExpired()) return false;
        // Keeps this thread's events moving, so work the test has queued can go on during the
        // wait.
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    return true;
}

// Empty when the log cannot be opened, for instance before cupsd has written one.
QString PrivateCups::errorLog() const {
    QFile log(path("log/error_log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

}  // namespace testing
