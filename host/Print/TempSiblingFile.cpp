#include "host/Print/TempSiblingFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
std::atomic<unsigned> g_nCounter{0};

// The reasons a person can act on, in Chinese; the system's own text for the rest.
CString SystemError(int nErrno)
{
    switch (nErrno)
    {
    case EACCES:
    case EPERM:
        return "没有写入该文件夹的权限";
    case ENOENT:
    case ENOTDIR:
        return "文件夹不存在";
    case ENOSPC:
    case EDQUOT:
        return "磁盘空间不足";
    case EROFS:
        return "文件夹所在的磁盘是只读的";
    case EISDIR:
        return "该名称是一个文件夹";
    case ENAMETOOLONG:
        return "文件名太长";
    default:
        return CString(std::strerror(nErrno));
    }
}
} // namespace

CTempSiblingFile::CTempSiblingFile(const CString& sTarget) : m_sTarget(sTarget)
{
    if (sTarget.IsEmpty() || sTarget[sTarget.GetLength() - 1] == '/')
    {
        m_sError = "文件名为空";
        return;
    }
    const int nSlash = sTarget.ReverseFind('/');
    const CString sFolder = nSlash >= 0 ? sTarget.Left(nSlash + 1) : CString();
    const CString sName = sTarget.Mid(nSlash + 1);
    // A hidden name in the same folder, so the final rename never crosses file systems.
    for (int nTry = 0; nTry < 100; ++nTry)
    {
        CString sTemp = sFolder + "." + sName +
                        CString::Formatted(".%d-%u.tmp", static_cast<int>(getpid()), ++g_nCounter);
        // 0666 before the umask: the finished file gets the same rights as any file the person saves.
        const int fd = ::open(sTemp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            ::close(fd);
            m_sTemp = sTemp;
            return;
        }
        if (errno != EEXIST)
        {
            m_sError = SystemError(errno);
            return;
        }
    }
    m_sError = "无法创建临时文件";
}

CTempSiblingFile::~CTempSiblingFile()
{
    if (!m_sTemp.IsEmpty())
        ::unlink(m_sTemp);
}

bool CTempSiblingFile::Commit()
{
    if (m_sTemp.IsEmpty())
        return false;
    const int fd = ::open(m_sTemp, O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
    {
        m_sError = SystemError(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    if (std::rename(m_sTemp, m_sTarget) != 0)
    {
        m_sError = SystemError(errno);
        return false;
    }
    m_sTemp.Empty();
    return true;
}
