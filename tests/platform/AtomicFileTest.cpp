#include "platform/AtomicFile.h"
#include "data/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> Names(const CTempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A process number that is surely gone: a child that has ended and been reaped.
pid_t DeadPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

const std::string g_sStoreHeader("SQLite format 3\0rest of a page", 30);
} // namespace

// The target holds the old content until Commit, and the whole new one after it; nothing else is
// left in the folder, the rights of a replaced file stay, and a link stays a link.
TEST(AtomicFile, ReplacesWholeAtCommitAndLeavesNothingElse)
{
    CTempDir dir;
    const std::string target = dir.File("out.csv");
    CTempDir::WriteAll(target, "old");
    ::chmod(target.c_str(), 0640);
    std::filesystem::create_symlink("out.csv", dir.File("link.csv"));
    for (CAtomicFile::EMode eMode : {CAtomicFile::Output, CAtomicFile::Replace})
    {
        CAtomicFile file(dir.File("link.csv").c_str(), eMode);
        ASSERT_TRUE(file.IsOpen()) << file.GetError().GetString();
        ASSERT_TRUE(file.Write("new "));
        ASSERT_TRUE(file.Write("content"));
        EXPECT_EQ(CTempDir::ReadAll(target), eMode == CAtomicFile::Output ? "old" : "new content");
        EXPECT_EQ(Names(dir).size(), 3u); // the target, the link, the hidden temporary
        ASSERT_TRUE(file.Commit()) << file.GetError().GetString();
        EXPECT_EQ(CTempDir::ReadAll(target), "new content");
        EXPECT_EQ(Names(dir), (std::vector<std::string>{"link.csv", "out.csv"}));
        EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.csv")));
        struct stat st;
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
}

// Abandoned (an error half way, or no Commit at all) the target is as it was and no temporary stays;
// a file that Create finds, or that appears under its name meanwhile, is never replaced.
TEST(AtomicFile, AbandonedOrRefusedLeavesTargetAsItWas)
{
    CTempDir dir;
    const std::string target = dir.File("picture.png");
    for (CAtomicFile::EMode eMode : {CAtomicFile::Output, CAtomicFile::Replace, CAtomicFile::Create})
    {
        std::filesystem::remove(target);
        {
            CAtomicFile file(target.c_str(), eMode);
            ASSERT_TRUE(file.Write("half"));
        }
        EXPECT_TRUE(Names(dir).empty()) << eMode;

        CAtomicFile file(target.c_str(), eMode);
        ASSERT_TRUE(file.Write("mine"));
        CTempDir::WriteAll(target, "appeared meanwhile");
        EXPECT_EQ(file.Commit(), eMode != CAtomicFile::Create) << eMode;
        EXPECT_EQ(CTempDir::ReadAll(target), eMode == CAtomicFile::Create ? "appeared meanwhile" : "mine");
        EXPECT_EQ(Names(dir), std::vector<std::string>{"picture.png"});
    }
    CAtomicFile again(target.c_str(), CAtomicFile::Create);
    EXPECT_FALSE(again.IsOpen());
    EXPECT_EQ(again.GetError(), CString("文件已存在，不会覆盖"));
    EXPECT_EQ(Names(dir), std::vector<std::string>{"picture.png"});
}

// An output never names a folder, a device, a pipe or a store; the refusal comes before any file is
// made, and a store that appears under the name while the output is written is kept.
TEST(AtomicFile, OutputRefusesWhatIsNotAnOrdinaryFile)
{
    CTempDir dir;
    CTempDir::WriteAll(dir.File("books.invest"), g_sStoreHeader);
    CTempDir::WriteAll(dir.File("short"), "SQLite");
    ::mkfifo(dir.File("pipe").c_str(), 0600);
    std::filesystem::create_directory(dir.File("folder"));
    struct Case
    {
        std::string path;
        const char* pszReason; // empty: may be written
    } cases[] = {
        {dir.File("books.invest"), "这是一个数据文件，不会被覆盖"},
        {dir.File("folder"), "这是一个文件夹"},
        {dir.File("folder") + "/", "这是一个文件夹"},
        {dir.File("pipe"), "这不是普通文件（是设备、管道或套接字）"},
        {"/dev/full", "这不是普通文件（是设备、管道或套接字）"},
        {"", "文件名为空"},
        {dir.File("short"), ""},
        {dir.File("new.png"), ""},
    };
    const std::vector<std::string> before = Names(dir);
    for (const Case& c : cases)
    {
        EXPECT_EQ(CAtomicFile::CheckOutput(c.path.c_str()), CString(c.pszReason)) << c.path;
        CAtomicFile file(c.path.c_str(), CAtomicFile::Output);
        EXPECT_EQ(file.IsOpen(), *c.pszReason == '\0') << c.path;
        if (*c.pszReason)
        {
            EXPECT_EQ(file.GetError(), CString(c.pszReason)) << c.path;
        }
    }
    EXPECT_EQ(Names(dir), before);
    EXPECT_EQ(CTempDir::ReadAll(dir.File("books.invest")), g_sStoreHeader);

    CAtomicFile file(dir.File("late.png").c_str(), CAtomicFile::Output);
    ASSERT_TRUE(file.Write("picture"));
    CTempDir::WriteAll(dir.File("late.png"), g_sStoreHeader);
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(CTempDir::ReadAll(dir.File("late.png")), g_sStoreHeader);
}

// A file too big for the disk (here: for the process's file size limit, which the kernel answers as
// it answers a full disk) fails the write; the older file under the name stays whole.
TEST(AtomicFile, FullDiskKeepsTheOlderFile)
{
    CTempDir dir;
    const std::string target = dir.File("report.pdf");
    CTempDir::WriteAll(target, "the older report");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        CAtomicFile file(target.c_str(), CAtomicFile::Output);
        const bool bWritten = file.Write(std::string(10000, 'x'));
        const bool bCommitted = bWritten && file.Commit();
        ::_exit(!bWritten && !bCommitted && file.GetError() == CString("文件超出了允许的大小") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(CTempDir::ReadAll(target), "the older report");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"report.pdf"});
}

// A writer killed at any point leaves the older file or the whole new one under the name; its
// temporary (and a database journal beside it) goes at the next writer's start, while a live
// process's and a file of another pattern stay.
TEST(AtomicFile, KilledWriterLeavesNoTemporaryAfterTheNextRun)
{
    CTempDir dir;
    const std::string target = dir.File("export.csv");
    const std::string whole(200000, 'n');
    CTempDir::WriteAll(target, "old");
    std::mt19937 random(20240601);
    for (int nRun = 0; nRun < 6; ++nRun)
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            for (;;)
            {
                CAtomicFile file(target.c_str(), CAtomicFile::Output);
                for (size_t i = 0; i < whole.size(); i += 1000)
                    file.Write(std::string_view(whole).substr(i, 1000));
                file.Commit();
            }
        }
        ::usleep(std::uniform_int_distribution<int>(1000, 30000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string content = CTempDir::ReadAll(target);
        EXPECT_TRUE(content == "old" || content == whole) << content.size();
    }
    const std::string prefix = ".export.csv.partial-";
    const std::string sDead = std::to_string(DeadPid());
    CTempDir::WriteAll(dir.File((prefix + sDead + "-7-journal").c_str()), "journal");
    CTempDir::WriteAll(dir.File((prefix + "1-1").c_str()), "pid 1 is alive");
    CTempDir::WriteAll(dir.File((prefix + sDead + "-x").c_str()), "not ours");

    CString sError;
    ASSERT_TRUE(CAtomicFile::WriteWhole(target.c_str(), "next run", CAtomicFile::Output, sError));
    std::vector<std::string> expected{prefix + sDead + "-x", prefix + "1-1", "export.csv"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir), expected);
    EXPECT_EQ(CTempDir::ReadAll(target), "next run");
}
