#pragma once
// Bringing a backup of the open store back: the copies listed with what they hold and whether they
// pass the store check, and a restore that keeps the current state as a copy first and then replaces
// the store in one step, through the open connection (the window's lock stays held throughout).

#include "platform/String.h"
#include "platform/data/Connection.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <vector>

struct CBackupInfo
{
    std::filesystem::path file;
    std::time_t tMade = 0;     // when the copy was written
    std::uintmax_t nBytes = 0; // its size
    long nInvestments = -1;    // -1 when it cannot be read
    long nMovements = -1;      // the investments' movements
    bool bGood = false;        // opens, passes the integrity check and the store check
    CString sProblem;          // why not, when not
};

class CStoreRestore
{
public:
    // The copies of the store at storePath in dir, newest first, each opened read-only and checked.
    static std::vector<CBackupInfo> List(const std::filesystem::path& dir,
                                         const std::filesystem::path& storePath);
    // What a person is told of a copy that failed the check.
    static CString RefusalOf(const CBackupInfo& copy);
    // Replaces the open store's contents with the copy: the current state goes to dir as a backup
    // first, then the copy is written over the store in one transaction. A copy that fails the check
    // is refused. False with the message; the store is then as it was.
    static bool Restore(CConnection& store, const CBackupInfo& copy, const std::filesystem::path& dir,
                        CString& sMessage);
};
