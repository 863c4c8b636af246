#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "backend/backend_thread.h"
#include "engine/plugins/file_storage_plugin.h"

namespace plugins {

class UploadEventLog;

// The files of this machine as the logic reaches them: the file store works
// on the back end's thread, on behalf of the caller set here; results and
// upload events come back as events of the UI loop.
class FileStorageBridge : public engine::FileStoragePlugin {
public:
    // Works on the back end that the other bridges use too.
    explicit FileStorageBridge(std::shared_ptr<backend::BackendThread> backend);
    // Starts a back end of its own: the files live under dataFolder, and the
    // rights checks read the documents file.
    FileStorageBridge(QString dataFolder, QString documentsFile);
    ~FileStorageBridge() override;
    FileStorageBridge(const FileStorageBridge&) = delete;
    FileStorageBridge& operator=(const FileStorageBridge&) = delete;

    // The signed-in user every later call is made for; empty when nobody is,
    // and then uploads and deletions are refused. A change ends the uploads
    // started for the user before with engine::db::CallerChangedError.
    void setCallerUid(QString uid);
    QString callerUid() const { return uid_; }
    // The address of the server that answers download links; links are
    // "<base>/files/...". Until it is known, no link is handed out.
    void setBaseUrl(QString base);
    QString baseUrl() const { return base_; }

    engine::Stream<engine::UploadEvent> upload(QString path, QByteArray bytes, QString contentType) override;
    QCoro::Task<QString> downloadUrl(QString path) override;
    // Throws DatabaseError(invalid-argument) for text that is no download link.
    QString pathOfUrl(QString downloadUrl) const override;
    QCoro::Task<> remove(QString downloadUrl) override;

private:
    template <class T, class Work>
    QCoro::Task<T> run(Work work);

    std::shared_ptr<backend::BackendThread> backend_;
    QObject alive_;  // the back end's answers come back only while it is here
    QString uid_;
    QString base_;
    // The uploads started for the current caller.
    std::vector<std::weak_ptr<UploadEventLog>> uploads_;
};

}  // namespace plugins
