#include "platform/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::atomic<unsigned> g_nCounter{0};

constexpr char kPartial[] = ".partial-";

std::filesystem::path FolderOf(const std::filesystem::path& target)
{
    return target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
}

// The file a path names, through any symbolic links, so that replacing it keeps the link a link.
std::filesystem::path ResolveLinks(const std::filesystem::path& requested)
{
    std::error_code ec;
    std::filesystem::path target = requested;
    for (int nHops = 0; nHops < 40 && std::filesystem::is_symlink(target, ec); ++nHops)
    {
        const std::filesystem::path next = std::filesystem::read_symlink(target, ec);
        if (ec)
            break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

std::string TempPrefix(const std::filesystem::path& target)
{
    return "." + target.filename().string() + kPartial;
}

void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

// Puts temp in target's place only while nothing is there. link() where the file system lacks the
// no-replace rename.
int MoveNoReplace(const char* pszTemp, const char* pszTarget)
{
    if (::renameat2(AT_FDCWD, pszTemp, AT_FDCWD, pszTarget, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(pszTemp, pszTarget) != 0)
        return errno;
    ::unlink(pszTemp);
    return 0;
}
} // namespace

CString CAtomicFile::Reason(int nErrno)
{
    switch (nErrno)
    {
    case EACCES:
    case EPERM:
        return "没有写入权限";
    case ENOENT:
    case ENOTDIR:
        return "文件夹不存在";
    case ENOSPC:
    case EDQUOT:
        return "磁盘空间不足";
    case EFBIG:
        return "文件超出了允许的大小";
    case EROFS:
        return "所在的磁盘是只读的";
    case EISDIR:
        return "这是一个文件夹";
    case EEXIST:
        return "文件已存在，不会覆盖";
    case ENAMETOOLONG:
        return "文件名太长";
    case EIO:
        return "磁盘读写出错";
    default:
        return CString(std::strerror(nErrno));
    }
}

CString CAtomicFile::CheckOutput(const CString& sTarget)
{
    if (sTarget.IsEmpty())
        return "文件名为空";
    if (sTarget[sTarget.GetLength() - 1] == '/')
        return "这是一个文件夹";
    struct stat st;
    if (::stat(sTarget, &st) != 0)
        return CString(); // a new file
    if (S_ISDIR(st.st_mode))
        return "这是一个文件夹";
    if (!S_ISREG(st.st_mode))
        return "这不是普通文件（是设备、管道或套接字）";
    // Every store begins with the database's header; an output never replaces one, whichever store
    // it is, so a forgotten picture name cannot write over the books.
    const int fd = ::open(sTarget, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0)
    {
        char header[16] = {};
        const ssize_t nRead = ::read(fd, header, sizeof header);
        ::close(fd);
        if (nRead == static_cast<ssize_t>(sizeof header) && std::memcmp(header, "SQLite format 3", 16) == 0)
            return "这是一个数据文件，不会被覆盖";
    }
    return CString();
}

void CAtomicFile::RemoveStale(const CString& sTarget)
{
    const std::filesystem::path target = ResolveLinks(sTarget.str());
    RemoveStaleIn(FolderOf(target).string(), target.filename().string(), false);
}

void CAtomicFile::RemoveStaleIn(const CString& sFolder, const CString& sNameStart, bool bAnyEnding)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(sFolder.str(), ec))
    {
        // ".<target's name>.partial-<pid>-<n>", and after it a database's own journal suffix, if any.
        const std::string name = entry.path().filename().string();
        const size_t nMark = name.rfind(kPartial);
        if (name.size() < 2 || name[0] != '.' || nMark == std::string::npos)
            continue;
        const std::string targetName = name.substr(1, nMark - 1);
        if (bAnyEnding ? targetName.rfind(sNameStart.str(), 0) != 0 : targetName != sNameStart.str())
            continue;
        const std::string rest = name.substr(nMark + sizeof kPartial - 1);
        size_t nPos = 0;
        while (nPos < rest.size() && rest[nPos] >= '0' && rest[nPos] <= '9')
            ++nPos;
        if (nPos == 0 || nPos > 9 || nPos >= rest.size() || rest[nPos] != '-')
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, nPos)));
        size_t nEnd = nPos + 1;
        while (nEnd < rest.size() && rest[nEnd] >= '0' && rest[nEnd] <= '9')
            ++nEnd;
        if (nEnd == nPos + 1)
            continue;
        const std::string suffix = rest.substr(nEnd);
        if (!suffix.empty() && suffix != "-journal" && suffix != "-wal" && suffix != "-shm")
            continue;
        // Still running (or someone else's, which answers EPERM): its file is in use.
        if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        std::filesystem::remove(entry.path(), ec);
    }
}

CAtomicFile::CAtomicFile(const CString& sTarget, EMode eMode) : m_eMode(eMode)
{
    if (eMode == Output)
    {
        m_sError = CheckOutput(sTarget);
        if (!m_sError.IsEmpty())
            return;
    }
    if (sTarget.IsEmpty() || sTarget[sTarget.GetLength() - 1] == '/')
    {
        m_sError = sTarget.IsEmpty() ? "文件名为空" : "这是一个文件夹";
        return;
    }
    const std::filesystem::path target =
        eMode == Create ? std::filesystem::path(sTarget.str()) : ResolveLinks(sTarget.str());
    m_sTarget = target.string();
    struct stat st;
    const bool bExists = ::lstat(m_sTarget, &st) == 0;
    if (bExists && eMode == Create)
    {
        m_sError = Reason(EEXIST);
        return;
    }
    // Replacing a folder fails, and replacing a device or a pipe would take it away.
    if (bExists && !S_ISREG(st.st_mode))
    {
        m_sError = S_ISDIR(st.st_mode) ? "这是一个文件夹" : "这不是普通文件（是设备、管道或套接字）";
        return;
    }
    RemoveStale(m_sTarget);
    const std::filesystem::path folder = FolderOf(target);
    for (int nTry = 0; nTry < 100; ++nTry)
    {
        const CString sTemp =
            (folder / (TempPrefix(target) + std::to_string(::getpid()) + "-" + std::to_string(++g_nCounter)))
                .string();
        // 0666 before the umask: a new file gets the rights of any file the person saves.
        m_fd = ::open(sTemp, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
        {
            m_sTemp = sTemp;
            break;
        }
        if (errno != EEXIST)
        {
            m_sError = Reason(errno);
            return;
        }
    }
    if (m_fd < 0)
    {
        m_sError = "无法创建临时文件";
        return;
    }
    // A replaced file keeps its rights, and its owner where this process may give it.
    if (bExists)
    {
        if (::fchmod(m_fd, st.st_mode & 07777) != 0)
        {
            // Not ours to change: the new file then has the rights of a new file.
        }
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
            ::fchown(m_fd, st.st_uid, st.st_gid) != 0)
        {
            // Not allowed: it then belongs to the one who wrote it, as any new file would.
        }
    }
}

CAtomicFile::~CAtomicFile()
{
    Abandon();
}

void CAtomicFile::Abandon()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_sTemp.IsEmpty())
    {
        ::unlink(m_sTemp);
        // A database written to the temporary name may have left its journal beside it.
        ::unlink(m_sTemp + "-journal");
    }
    m_sTemp.Empty();
}

bool CAtomicFile::Write(std::string_view bytes)
{
    if (m_fd < 0)
        return false;
    size_t nDone = 0;
    while (nDone < bytes.size())
    {
        const ssize_t n = ::write(m_fd, bytes.data() + nDone, bytes.size() - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            m_sError = Reason(n < 0 ? errno : ENOSPC);
            Abandon();
            return false;
        }
        nDone += static_cast<size_t>(n);
    }
    return true;
}

bool CAtomicFile::Commit()
{
    if (m_fd < 0)
        return false;
    // Opened again by name: a library that wrote by name may have put a new file there.
    const int fd = ::open(m_sTemp, O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0 || ::fsync(m_fd) != 0)
    {
        m_sError = Reason(errno);
        if (fd >= 0)
            ::close(fd);
        Abandon();
        return false;
    }
    ::close(fd);
    const int nClose = ::close(m_fd);
    m_fd = -1;
    if (nClose != 0)
    {
        m_sError = Reason(errno);
        Abandon();
        return false;
    }
    // What appeared under the name while the file was written is looked at once more.
    if (m_eMode == Output)
    {
        m_sError = CheckOutput(m_sTarget);
        if (!m_sError.IsEmpty())
        {
            Abandon();
            return false;
        }
    }
    const int nError = m_eMode == Create ? MoveNoReplace(m_sTemp, m_sTarget)
                                         : (std::rename(m_sTemp, m_sTarget) == 0 ? 0 : errno);
    if (nError != 0)
    {
        m_sError = Reason(nError);
        Abandon();
        return false;
    }
    m_sTemp.Empty();
    SyncFolder(FolderOf(std::filesystem::path(m_sTarget.str())));
    return true;
}

bool CAtomicFile::WriteWhole(const CString& sTarget, std::string_view bytes, EMode eMode, CString& sError)
{
    CAtomicFile file(sTarget, eMode);
    if (file.IsOpen() && file.Write(bytes) && file.Commit())
        return true;
    sError = file.GetError();
    return false;
}
