#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <stdexcept>

namespace testing {

// A PDF written to a temporary file and read back with poppler-utils
// (pdfinfo, pdffonts, pdftotext, pdftoppm), as a reader of the file would.
class PopplerFile {
public:
    explicit PopplerFile(const QByteArray& pdf) {
        if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
            throw std::runtime_error("cannot write the PDF");
    }

    QString path() const { return dir_.filePath(QStringLiteral("document.pdf")); }

    // pdfinfo's entries by name ("Pages", "Page size", "Title", ...).
    QMap<QString, QString> info(const QStringList& extra = {}) const {
        QMap<QString, QString> entries;
        for (const QString& line : run("pdfinfo", extra + QStringList{path()}).split(QLatin1Char('\n'))) {
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (colon > 0) entries.insert(line.left(colon), line.mid(colon + 1).trimmed());
        }
        return entries;
    }

    struct Font {
        QString name;  // without the subset prefix
        QString type;
        bool embedded = false;
    };
    QList<Font> fonts() const {
        QList<Font> found;
        const QStringList lines = run("pdffonts", {path()}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Two heading lines; then name, type words, encoding, emb, sub, uni, object, generation.
        static const QRegularExpression row(
            QStringLiteral(R"(^(\S+)\s+(.+?)\s+(\S+)\s+(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+$)"));
        for (const QString& line : lines.mid(2)) {
            const QRegularExpressionMatch match = row.match(line);
            if (!match.hasMatch())
                throw std::runtime_error("unexpected pdffonts line: " + line.toStdString());
            QString name = match.captured(1);
            if (name.size() > 7 && name.at(6) == QLatin1Char('+')) name = name.mid(7);
            found.append({name, match.captured(2), match.captured(4) == QLatin1String("yes")});
        }
        return found;
    }

    // The pictures the file holds, as pdfimages lists them: width and
    // height of each (a picture's transparency mask is not counted apart).
    QList<QSize> pictures() const {
        QList<QSize> sizes;
        const QStringList lines =
            run("pdfimages", {QStringLiteral("-list"), path()}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Two heading lines; then page, num, type, width, height, ...
        for (const QString& line : lines.mid(2)) {
            const QStringList columns = line.simplified().split(QLatin1Char(' '));
            if (columns.value(2) == QLatin1String("image"))
                sizes << QSize(columns.value(3).toInt(), columns.value(4).toInt());
        }
        return sizes;
    }

    // The text of every page, as pdftotext gives it.
    QString text(const QStringList& extra = {}) const {
        return run("pdftotext", extra + QStringList{QStringLiteral("-enc"), QStringLiteral("UTF-8"), path(),
                                                    QStringLiteral("-")});
    }

    // One page drawn at the given resolution, in grey levels.
    QImage render(int page = 1, int dpi = 72) const {
        const QString stem = dir_.filePath(QStringLiteral("page"));
        run("pdftoppm", {QStringLiteral("-gray"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                         QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                         QString::number(page), QStringLiteral("-l"), QString::number(page), path(), stem});
        QImage image(stem + QStringLiteral(".png"));
        if (image.isNull()) throw std::runtime_error("pdftoppm drew nothing");
        return image.convertToFormat(QImage::Format_Grayscale8);
    }

private:
    static QString run(const char* program, const QStringList& arguments) {
        QProcess process;
        process.start(QString::fromLatin1(program), arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
            throw std::runtime_error(std::string(program) +
                                     " failed: " + process.readAllStandardError().toStdString() +
                                     process.errorString().toStdString());
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QTemporaryDir dir_;
};

}  // namespace testing
