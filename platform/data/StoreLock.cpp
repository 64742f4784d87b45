#include "platform/data/StoreLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string HostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return "localhost";
    return name;
}

// The holder writes its id just after it took the lock; a reader that comes in between sees an empty
// file for a moment and tries again.
bool ReadOwner(const std::filesystem::path& path, long& nPid, CString& host)
{
    for (int nTry = 0; nTry < 20; ++nTry)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        char buffer[512] = {};
        const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
        ::close(fd);
        if (n > 0)
        {
            const std::string text(buffer, static_cast<size_t>(n));
            const size_t nLine = text.find('\n');
            char* end = nullptr;
            const long nValue = std::strtol(text.c_str(), &end, 10);
            if (end != text.c_str() && nValue > 0 && nLine != std::string::npos)
            {
                nPid = nValue;
                std::string rest = text.substr(nLine + 1);
                if (!rest.empty() && rest.back() == '\n')
                    rest.pop_back();
                host = rest;
                return true;
            }
        }
        ::usleep(5000);
    }
    return false;
}
} // namespace

CStoreLock::~CStoreLock()
{
    Release();
}

std::filesystem::path CStoreLock::LockPath(const CString& storePath)
{
    const std::filesystem::path store = storePath.str();
    return store.parent_path() / ("." + store.filename().string() + ".lock");
}

CString CStoreLock::HeldMessage(const CString& storePath, long nOwnerPid)
{
    const std::string name = std::filesystem::path(storePath.str()).filename().string();
    return CString::Formatted("数据文件“%s”已在另一个窗口中打开（进程 %ld）。", name.c_str(), nOwnerPid);
}

CString CStoreLock::RefusalMessage(const CString& storePath) const
{
    if (!m_error.IsEmpty())
        return m_error;
    return HeldMessage(storePath, m_nOwnerPid);
}

CStoreLock::Result CStoreLock::Acquire(const CString& storePath)
{
    Release();
    m_nOwnerPid = 0;
    m_ownerHost.Empty();
    m_error.Empty();
    const std::filesystem::path path = LockPath(storePath);
    // A holder that lets go removes its file; whoever locked the file just before that holds a file
    // that no longer has the name, so the lock is taken again on the file that has it now.
    for (int nTry = 0; nTry < 10; ++nTry)
    {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
        {
            const int nError = errno;
            m_error = CString::Formatted("无法在数据文件旁建立锁文件“%s”：%s。", path.string().c_str(),
                                         std::strerror(nError));
            return Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            const int nError = errno;
            ::close(fd);
            if (nError == EWOULDBLOCK)
            {
                if (!ReadOwner(path, m_nOwnerPid, m_ownerHost))
                    m_nOwnerPid = 0;
                return HeldElsewhere;
            }
            m_error =
                CString::Formatted("无法锁定锁文件“%s”：%s。", path.string().c_str(), std::strerror(nError));
            return Failed;
        }
        struct stat held = {}, named = {};
        if (::fstat(fd, &held) != 0 || ::stat(path.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
            held.st_dev != named.st_dev)
        {
            ::close(fd);
            continue;
        }
        const std::string owner = std::to_string(::getpid()) + "\n" + HostName() + "\n";
        if (::ftruncate(fd, 0) != 0 ||
            ::pwrite(fd, owner.data(), owner.size(), 0) != static_cast<ssize_t>(owner.size()))
        {
            const int nError = errno;
            ::close(fd);
            m_error =
                CString::Formatted("无法写入锁文件“%s”：%s。", path.string().c_str(), std::strerror(nError));
            return Failed;
        }
        m_fd = fd;
        m_lockPath = path;
        return Taken;
    }
    m_error = CString::Formatted("无法锁定锁文件“%s”。", path.string().c_str());
    return Failed;
}

void CStoreLock::Release()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so that nobody locks a file that is about to lose its name unnoticed.
    ::unlink(m_lockPath.c_str());
    ::close(m_fd);
    m_fd = -1;
    m_lockPath.clear();
}
