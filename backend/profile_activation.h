#pragma once

#include <QString>
#include <memory>

namespace backend {

class DocumentStore;

// The back end's own step once an account's e-mail is verified: the user's
// profile (users/{uid}) becomes active, unless its owner has asked for the
// account's deletion. It writes through a connection of its own, as the back
// end acting for itself, so no access rule applies.
class ProfileActivation {
public:
    enum class Outcome { Activated, NoProfile, DeletionRequested };

    explicit ProfileActivation(QString documentsFile);
    ~ProfileActivation();
    ProfileActivation(const ProfileActivation&) = delete;
    ProfileActivation& operator=(const ProfileActivation&) = delete;

    // Sets `active` to true in one commit that finds the profile and no
    // standing deletion request (`requestDelete` the boolean true) inside its
    // transaction; otherwise writes nothing. A missing profile is fine: it is
    // made later. Throws DatabaseError when the documents cannot be written.
    Outcome activate(const QString& uid);

private:
    QString file_;
    std::unique_ptr<DocumentStore> documents_;  // opened on first use
};

}  // namespace backend
