#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class QWidget;

// The network pictures of painted list rows: a row asks while it paints and
// gets what the image cache holds; otherwise the download starts and the
// widget that painted is repainted when it ends, either way.
class RowPictures : public QObject {
    Q_OBJECT
public:
    enum class State { loading, failed, loaded };
    struct Picture {
        State state = State::loading;
        QImage image;
    };

    static RowPictures& instance();

    // The link's picture for the widget painting it now (null when none).
    Picture picture(const QString& link, QWidget* painting);

private:
    void arrived(const QString& link);

    QHash<QString, QList<QPointer<QWidget>>> waiting_;
    QSet<QString> failed_;
};
