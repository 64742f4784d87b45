#pragma once
// A file's bytes read into memory for invest-yield. A regular file is read in pieces side by side, each
// worker into its own part of the text, so that the text's pages are first touched on many threads, not
// all on one; a pipe or a terminal is read to its end.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class CFileText
{
public:
    enum class EResult
    {
        Read,
        CannotOpen, // errno says why
        ReadFailed, // errno says why
    };

    EResult Read(const std::string& sPath, int nJobs);
    std::string_view Text() const { return {m_pText.get(), m_nSize}; }

private:
    std::unique_ptr<char[]> m_pText;
    std::size_t m_nSize = 0;
};
