/*
 * Checks the Windows-style profile functions on ini files in temporary folders, on a POSIX system.
 * Reading is compared with a sample text, and writing by the bytes of the resulting file. The
 * later tests provoke trouble through folder and file modes, a file size limit, two processes
 * writing at once, a leftover from a dead writer and a symbolic link. In each, the old content or
 * the complete new content must be there, without stray temporaries.
 */
#include "platform/data/Profile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace
{
// Holds the forms a reader has to cope with: a comment, CRLF line ends, blanks around "=", a
// hexadecimal number, a word, an empty value and a quoted value with blanks inside the quotes.
const char* const g_sample = "; 家庭理财的设置\r\n"
                             "[Module]\r\n"
                             "GCW_Date=80\r\n"
                             "Split = -12abc\r\n"
                             "Hex=0x1A\r\n"
                             "Word=abc\r\n"
                             "Blank=\r\n"
                             "Quoted=\"  带空格  \"\r\n"
                             "\r\n"
                             "[Other]\r\n"
                             "Keep=1\r\n";
} // namespace

TEST(Profile, ReadsIntegersAsWindowsDoes)
{
    CTempDir dir;
    std::string path = dir.File("invest.ini");
    CTempDir::WriteAll(path, g_sample);
    struct Case
    {
        const char* section;
        const char* key;
        int expected;
    };
    const Case cases[] = {
        {"Module", "GCW_Date", 80}, {"MODULE", "gcw_date", 80}, // names are case-insensitive
        {"Module", "Split", -12},                               // leading digits with their sign
        {"Module", "Hex", 26},      {"Module", "Word", 0},      // present but not a number
        {"Module", "Blank", -1},                                // present but empty counts as missing
        {"Module", "Missing", -1},  {"Missing", "GCW_Date", -1}, {"Other", "Keep", 1},
    };
    // The function returns an unsigned value, so the default -1 comes back as a huge number until
    // it is cast to int. Using -1 as the default also tells "missing" from the 0 that a
    // non-numeric value gives.
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA(c.section, c.key, -1, path.c_str())), c.expected)
            << c.section << "/" << c.key;
    EXPECT_EQ(GetPrivateProfileIntA("Module", "GCW_Date", 5, dir.File("none.ini").c_str()), 5u);

    char buf[32];
    // The quotes are removed and the blanks inside them kept: 2 blanks, 3 characters of 3 UTF-8
    // bytes each and 2 blanks make 13 bytes.
    EXPECT_EQ(GetPrivateProfileStringA("Module", "Quoted", "", buf, sizeof buf, path.c_str()), 13u);
    EXPECT_STREQ(buf, "  带空格  ");
    // Trailing blanks of the default text are dropped, which leaves two characters of 3 bytes
    // each.
    EXPECT_EQ(GetPrivateProfileStringA("Module", "Nope", "默认  ", buf, sizeof buf, path.c_str()), 6u);
    EXPECT_STREQ(buf, "默认");
    // A buffer of 2 has room for one character and the terminator, so "80" becomes "8" and the
    // returned length is 1.
    EXPECT_EQ(GetPrivateProfileStringA("Module", "GCW_Date", "", buf, 2, path.c_str()), 1u); // truncated
    EXPECT_STREQ(buf, "8");

    // Null section or key: the names, each ended by a null, the list by a second one.
    char list[64];
    // "Module" and "Other" with a null each take 7 + 6 = 13 bytes. The second closing null is
    // written but not counted, so 14 bytes are compared below.
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", list, sizeof list, path.c_str()), 13u);
    EXPECT_EQ(std::string(list, 14), std::string("Module\0Other\0\0", 14));
    EXPECT_EQ(GetPrivateProfileStringA("other", nullptr, "", list, sizeof list, path.c_str()), 5u);
    EXPECT_EQ(std::string(list, 6), std::string("Keep\0\0", 6));
}

TEST(Profile, WritesKeepEverythingElse)
{
    CTempDir dir;
    std::string path = dir.File("invest.ini");
    CTempDir::WriteAll(path, g_sample);
    // The names match regardless of case, and the line in the file keeps its own spelling while
    // the value changes.
    EXPECT_TRUE(WritePrivateProfileStringA("module", "gcw_date", "95", path.c_str()));
    // A new key goes right after the last key of its section, before the blank line that separates
    // the next one.
    EXPECT_TRUE(WritePrivateProfileStringA("Module", "GCW_Name", "120", path.c_str()));
    // A null value deletes the key, while its section header stays even when nothing is left under
    // it.
    EXPECT_TRUE(WritePrivateProfileStringA("Other", "Keep", nullptr, path.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("New", "A", "1", path.c_str()));
    // The added lines take over the CRLF ends of the file, and the comment and the odd spacing of
    // "Split" survive byte for byte.
    EXPECT_EQ(CTempDir::ReadAll(path), "; 家庭理财的设置\r\n"
                                       "[Module]\r\n"
                                       "GCW_Date=95\r\n"
                                       "Split = -12abc\r\n"
                                       "Hex=0x1A\r\n"
                                       "Word=abc\r\n"
                                       "Blank=\r\n"
                                       "Quoted=\"  带空格  \"\r\n"
                                       "GCW_Name=120\r\n"
                                       "\r\n"
                                       "[Other]\r\n"
                                       "\r\n"
                                       "[New]\r\n"
                                       "A=1\r\n");
    // A null key deletes the whole section, including GCW_Name added above; the section New must
    // remain.
    EXPECT_TRUE(WritePrivateProfileStringA("Module", nullptr, nullptr, path.c_str()));
    EXPECT_EQ(GetPrivateProfileIntA("Module", "GCW_Name", 0, path.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileIntA("New", "A", 0, path.c_str()), 1u);
    // A line end in a value would make a key of its own.
    EXPECT_FALSE(WritePrivateProfileStringA("New", "A", "1\r\n[Evil]\r\nB=2", path.c_str()));
    EXPECT_EQ(GetPrivateProfileIntA("Evil", "B", 0, path.c_str()), 0u);
}

TEST(Profile, WriteCreatesTheFileAndReplacesItAtomically)
{
    CTempDir dir;
    // The folder "config" does not exist yet, so the write has to create it as well. A file made
    // from nothing gets plain "\n" line ends.
    std::string path = dir.File("config/invest.ini");
    EXPECT_TRUE(WritePrivateProfileStringA("Module", "GCW_Date", "80", path.c_str()));
    EXPECT_EQ(CTempDir::ReadAll(path), "[Module]\nGCW_Date=80\n");
    ::chmod(path.c_str(), 0600);
    struct stat before;
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    EXPECT_TRUE(WritePrivateProfileStringA("Module", "GCW_Date", "81", path.c_str()));
    struct stat after;
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // A new file took the old one's place in one rename (a reader never sees half a file), with its mode.
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(after.st_mode & 0777, 0600u);
    // No temporary file is left behind.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.File("config")))
        entries += e.is_regular_file();
    EXPECT_EQ(entries, 1);
}

TEST(Profile, FailedWriteLeavesTheFileAsItWas)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    CTempDir dir;
    std::string folder = dir.File("ro");
    std::filesystem::create_directory(folder);
    std::string path = folder + "/invest.ini";
    CTempDir::WriteAll(path, "[Module]\nA=1\n");
    ::chmod(folder.c_str(), 0500);
    // The folder has lost its write permission, not the file. No new file can be made beside the
    // old one, so the write must report failure instead of falling back to changing the file in
    // place.
    EXPECT_FALSE(WritePrivateProfileStringA("Module", "A", "2", path.c_str()));
    ::chmod(folder.c_str(), 0700);
    EXPECT_EQ(CTempDir::ReadAll(path), "[Module]\nA=1\n");
}

TEST(Profile, WriteThatCannotFinishLeavesTheOldFile)
{
    CTempDir dir;
    std::string path = dir.File("invest.ini");
    CTempDir::WriteAll(path, "[Module]\nA=1\n");
    // A file size limit makes the write of the new content fail half way, as a full disk would.
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when the limit is passed. Ignored, it lets the write
    // call fail with an error that the code under test can handle.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // The old content is 13 bytes and fits within 16, but the added key does not. Only the soft
    // limit is lowered, so it can be raised again without special rights.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is stored and checked after the limit is lifted, because the limit covers every
    // file the process writes, including redirected test output.
    BOOL written =
        WritePrivateProfileStringA("Module", "GCW_Name", "a value longer than the limit", path.c_str());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(CTempDir::ReadAll(path), "[Module]\nA=1\n");
    // One entry means that the partly written temporary was removed too.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()),
        1);
}

// Two programs writing the same file at once: every key of both is kept.
TEST(Profile, TwoWritingProcessesKeepEveryKey)
{
    CTempDir dir;
    const std::string path = dir.File("invest.ini");
    // Every write reads, changes and replaces the whole file, so without a lock between the
    // processes one would put back an old copy and lose the other's newest key.
    const int nKeys = 150;
    pid_t children[2];
    for (int w = 0; w < 2; ++w)
    {
        children[w] = ::fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0)
        {
            bool ok = true;
            for (int i = 0; i < nKeys; ++i)
            {
                const std::string key = "W" + std::to_string(w) + "_" + std::to_string(i);
                // The write stands before "ok" so that && cannot skip it: after one failure the
                // remaining keys are still written and the failure is remembered.
                ok = WritePrivateProfileStringA("Module", key.c_str(), std::to_string(i).c_str(),
                                                path.c_str()) &&
                     ok;
            }
            ::_exit(ok ? 0 : 1);
        }
    }
    // Both children must have ended before the keys are counted. A child reports through its exit
    // status, as its test assertions would not reach this process.
    for (pid_t child : children)
    {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int nMissing = 0;
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < nKeys; ++i)
        {
            const std::string key = "W" + std::to_string(w) + "_" + std::to_string(i);
            // A missing key gives -1, which as an unsigned number differs from every i, so it is
            // counted like a wrong value. All 300 keys are checked.
            nMissing +=
                GetPrivateProfileIntA("Module", key.c_str(), -1, path.c_str()) != static_cast<UINT>(i);
        }
    EXPECT_EQ(nMissing, 0);
}

// A read-only file is refused, not replaced; new content that a killed writer left behind goes at the
// next write; a symbolic link stays a link and the file it names gets the change.
TEST(Profile, ReadOnlyFileLeftoversAndLinks)
{
    CTempDir dir;
    const std::string path = dir.File("invest.ini");
    CTempDir::WriteAll(path, "[Module]\nA=1\n");
    ::chmod(path.c_str(), 0444);
    // The folder is still writable, so renaming a new file over this one would succeed. The
    // refusal has to come from looking at the file's own mode.
    EXPECT_FALSE(WritePrivateProfileStringA("Module", "A", "2", path.c_str()));
    EXPECT_EQ(CTempDir::ReadAll(path), "[Module]\nA=1\n");
    ::chmod(path.c_str(), 0644);

    // The temporary of a writer that has ended without putting it in place.
    const pid_t dead = ::fork();
    // The child ends at once and is waited for, so its process number belongs to a writer that no
    // longer runs. The leftover's name carries that number.
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string leftover = dir.File((".invest.ini.partial-" + std::to_string(dead) + "-1").c_str());
    CTempDir::WriteAll(leftover, "[Module]\nA=half");
    // Shares the start of the temporary's name but is not one, so the cleanup must leave it alone.
    CTempDir::WriteAll(dir.File(".invest.ini.backup"), "kept");
    EXPECT_TRUE(WritePrivateProfileStringA("Module", "A", "2", path.c_str()));
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_TRUE(std::filesystem::exists(dir.File(".invest.ini.backup")));

    std::filesystem::create_directory(dir.File("real"));
    CTempDir::WriteAll(dir.File("real/settings.ini"), "[Module]\nB=1\n");
    // The target is relative to the link's own folder, so the writer has to resolve it from there.
    // Renaming over the link itself would replace it with a regular file and leave the real one
    // unchanged.
    std::filesystem::create_symlink("real/settings.ini", dir.File("link.ini"));
    EXPECT_TRUE(WritePrivateProfileStringA("Module", "B", "2", dir.File("link.ini").c_str()));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.ini")));
    EXPECT_EQ(CTempDir::ReadAll(dir.File("real/settings.ini")), "[Module]\nB=2\n");
}
