#pragma once

#include <QImage>
#include <QObject>
#include <QString>

// One running download of a network picture, shared by everyone waiting for
// that link. It reports its progress, then ends once with the decoded picture
// or a failure, and deletes itself after that.
class ImageDownload : public QObject {
    Q_OBJECT
public:
    explicit ImageDownload(QString link, QObject* parent = nullptr);

    const QString& link() const { return link_; }
    // What arrived so far and the announced size (-1 when the server gave none).
    qint64 received() const { return received_; }
    qint64 total() const { return total_; }

    void reportProgress(qint64 received, qint64 total);
    void succeed(const QImage& image);
    void fail(const QString& reason);

signals:
    void progressed(qint64 received, qint64 total);
    void loaded(const QImage& image);
    void failed(const QString& reason);

private:
    QString link_;
    qint64 received_ = 0;
    qint64 total_ = -1;
};
