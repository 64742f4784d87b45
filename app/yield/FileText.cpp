#include "app/yield/FileText.h"

#include "engine/YieldJobs.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Closes the descriptor at the end of the reading, keeping the errno of what went wrong before.
struct CDescriptor
{
    int fd;
    ~CDescriptor()
    {
        const int nErrno = errno;
        ::close(fd);
        errno = nErrno;
    }
};

// Reads nCount bytes at nOffset; false, with errno set, when the file cannot give them all (it shrank, or
// the reading failed; a file that ends early sets EIO).
bool ReadAt(int fd, char* pTo, std::size_t nCount, off_t nOffset)
{
    while (nCount > 0)
    {
        const ssize_t n = ::pread(fd, pTo, nCount, nOffset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            if (n == 0)
                errno = EIO;
            return false;
        }
        pTo += n;
        nCount -= static_cast<std::size_t>(n);
        nOffset += n;
    }
    return true;
}
} // namespace

CFileText::EResult CFileText::Read(const std::string& sPath, int nJobs)
{
    m_pText.reset();
    m_nSize = 0;
    const int fd = ::open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return EResult::CannotOpen;
    const CDescriptor descriptor{fd};
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return EResult::ReadFailed;
    if (!S_ISREG(st.st_mode))
    {
        // As much as comes, a large piece at a time.
        std::string sText;
        std::vector<char> piece(std::size_t{1} << 20);
        for (;;)
        {
            const ssize_t n = ::read(fd, piece.data(), piece.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return EResult::ReadFailed;
            if (n == 0)
                break;
            sText.append(piece.data(), static_cast<std::size_t>(n));
        }
        m_pText = std::make_unique_for_overwrite<char[]>(sText.size());
        std::memcpy(m_pText.get(), sText.data(), sText.size());
        m_nSize = sText.size();
        return EResult::Read;
    }
    // The size the file has now; the pieces are read into room not yet touched.
    const std::size_t nSize = static_cast<std::size_t>(st.st_size);
    m_pText = std::make_unique_for_overwrite<char[]>(nSize);
    constexpr std::size_t kMinPiece = std::size_t{256} << 10;
    const std::size_t nPieces =
        std::clamp<std::size_t>(nSize / kMinPiece, 1, static_cast<std::size_t>(std::max(1, nJobs)) * 2);
    std::atomic<int> nFailErrno{0}; // 0 while every piece is read
    RunYieldJobs(nJobs, static_cast<int>(nPieces),
                 [&](int i)
                 {
                     const std::size_t nFrom = nSize * static_cast<std::size_t>(i) / nPieces;
                     const std::size_t nTo = nSize * (static_cast<std::size_t>(i) + 1) / nPieces;
                     if (!ReadAt(fd, m_pText.get() + nFrom, nTo - nFrom, static_cast<off_t>(nFrom)))
                     {
                         nFailErrno.store(errno != 0 ? errno : EIO);
                     }
                 });
    if (const int nErrno = nFailErrno.load(); nErrno != 0)
    {
        m_pText.reset();
        errno = nErrno;
        return EResult::ReadFailed;
    }
    m_nSize = nSize;
    return EResult::Read;
}
