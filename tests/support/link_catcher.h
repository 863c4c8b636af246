#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace testing {

// Stands for the desktop's programs: takes the links the system would hand
// them for the schemes given, while it lives.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    explicit LinkCatcher(QStringList schemes);
    ~LinkCatcher() override;

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }

private:
    QStringList schemes_;
};

}  // namespace testing
