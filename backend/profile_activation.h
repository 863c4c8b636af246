#pragma once

#include <QString>
#include <memory>

namespace backend {

class DocumentStore;

// The back end's own step once an account's e-mail is verified: the user's
// profile (users/{uid}) becomes active, unless its owner has asked for the
// account's deletion. The back end acts for itself here, so no access rule
// applies.
class ProfileActivation {
public:
    enum class Outcome { Activated, NoProfile, DeletionRequested };

    // Writes through a connection of its own to the file, opened on first use.
    explicit ProfileActivation(QString documentsFile);
    // Writes to a store that is already open (the back end's own, whose
    // listeners then hear the change).
    explicit ProfileActivation(DocumentStore& documents);
    ~ProfileActivation();
    ProfileActivation(const ProfileActivation&) = delete;
    ProfileActivation& operator=(const ProfileActivation&) = delete;

    // Sets `active` to true in one commit that finds the profile and no
    // standing deletion request (`requestDelete` the boolean true) inside its
    // transaction; otherwise writes nothing. A missing profile is fine: it is
    // made later. Throws DatabaseError when the documents cannot be written.
    Outcome activate(const QString& uid);

private:
    DocumentStore& documents();

    QString file_;
    std::unique_ptr<DocumentStore> own_;  // opened on first use
    DocumentStore* documents_ = nullptr;
};

}  // namespace backend
