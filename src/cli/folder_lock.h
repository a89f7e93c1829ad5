#pragma once

#include <QString>

// One batch writes into a folder at a time: a lock on the file
// `.qlm-batch.lock` in it, held while the batch runs (flock: the system lets
// go of it when the program ends, however it ends) and removed at the end.
class FolderLock {
public:
    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock: false when another batch holds it. Raises FileError
    // with the system's reason when the lock file cannot be made, and for a
    // symbolic link in its place.
    bool TryLock();

    QString Path() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
};
