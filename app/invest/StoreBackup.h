#pragma once
// Backups of a store: each time the program opens a store it copies it, page by page under the
// store's own read lock, through SQLite's online backup, so that the copy is consistent even while
// another program has the store open. The newest copies of each store are kept, the older ones go.

#include "platform/data/Connection.h"

#include <filesystem>
#include <vector>

class CStoreBackup
{
public:
    static constexpr int kKeep = 10;

    // One consistent copy of the open store into the file target (an empty or new file), as a backup
    // is made; 另存为 writes it to a temporary file that is then put in place. Raises CStoreError.
    static void Copy(CConnection& store, const std::filesystem::path& target);

    // Copies the open store into dir (created when missing), then removes all but the nKeep newest
    // copies of that store (never the one just made). Only a store that passes the database's full
    // integrity check is copied, so every copy kept is a good one. Answers the new copy's path; raises
    // CStoreError when the store is damaged or the copy cannot be made (nothing half-written is left
    // behind, and no older copy is removed then).
    static std::filesystem::path Make(CConnection& store, const std::filesystem::path& dir,
                                      int nKeep = kKeep);
    // True when the newest copy in dir was made after the store's last change (nothing to copy).
    static bool IsCurrent(const std::filesystem::path& dir, const std::filesystem::path& storePath);
    // The copies of the store at storePath in dir, oldest first (a symbolic link's are its file's). Copies of
    // another store with the same file name in another folder are not among them.
    static std::vector<std::filesystem::path> List(const std::filesystem::path& dir,
                                                   const std::filesystem::path& storePath);
};
