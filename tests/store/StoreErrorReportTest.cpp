/*
 * Checks how a CStoreError is put to the user: as message and description for a box, as a single
 * line that opens with a readable cause, and as a stop box after which the process exits. The
 * first and last forms start from the message belonging to the code, while the line form puts the
 * plain cause first. Only the exit test needs a seam, which stands in for the real message box
 * inside the child process.
 */
#include "platform/Seam.h"
#include "store/StoreErrorReport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace
{
// Answers every box with OK and writes what it was asked to stderr, line ends made visible, so that a
// death test can read it from the ended process.
class CRecordingSeam : public IUserSeam
{
public:
    int MessageBox(const CString& text, const CString&, UINT type) override
    {
        std::string shown;
        for (char c : text.str())
            shown += c == '\r' ? std::string("<CR>") : c == '\n' ? std::string("<LF>") : std::string(1, c);
        std::fprintf(stderr, "box type=%u text=%s\n", type, shown.c_str());
        return IDOK;
    }
    int RunModal(CDialog&) override { return IDCANCEL; }
    bool ChooseSaveFile(const CString&, const CString&, const CString&, CString&) override { return false; }
    bool ChooseOpenFile(const CString&, const CString&, CString&) override { return false; }
    int PrintPreview(IPrintDocument&) override { return IDCANCEL; }
};
} // namespace

TEST(StoreErrorReport, TextJoinsMessageAndDescription)
{
    // 0x80040205 lies 5 above 0x80040200, which gives the #5. The cast is needed because the
    // literal does not fit a signed 32-bit integer.
    EXPECT_EQ(StoreErrorText(CStoreError(static_cast<std::int32_t>(0x80040205u), "找不到字段")),
              "IDispatch error #5\r\n\r\n找不到字段");
    // An empty description still leaves the separating blank line in place.
    EXPECT_EQ(StoreErrorText(CStoreError(STORE_E_TYPEMISMATCH, "")), "Unknown error 0x80020005\r\n\r\n");
}

TEST(StoreErrorReportDeathTest, ShowsAStopBoxThenExitsWithCodeOne)
{
    // The block runs in a child process, so the seam set there never reaches the other tests. Type
    // 16 is the stop icon with a plain OK button.
    EXPECT_EXIT(
        {
            CRecordingSeam seam;
            VXSetUserSeam(&seam);
            ReportStoreErrorAndExit(CStoreError(SQLITE_CORRUPT, "数据库文件已损坏"));
        },
        ::testing::ExitedWithCode(1),
        "box type=16 text=database disk image is malformed<CR><LF><CR><LF>数据库文件已损坏");
}

TEST(StoreErrorReport, LineSaysWhatHappenedFirstAndKeepsTheTechnicalText)
{
    struct Case
    {
        std::int32_t nCode;
        const char* pszDescription;
        const char* pszStarts;
        // Null where the case makes no claim about a bracketed technical part.
        const char* pszTechnical;
    };
    // A cause ending in a colon is followed by more text; with an empty description, as for
    // SQLITE_NOTADB, the expected start has no colon.
    const Case cases[] = {
        {STORE_E_NOTSTORE, "无法打开数据库“a.db”：文件不存在。", "无法打开数据库“a.db”：文件不存在。",
         "Unknown error 0x80004005"},
        {SQLITE_BUSY, "无法执行数据库语句：database is locked", "数据文件被其他程序锁定：", nullptr},
        {SQLITE_CORRUPT, "无法读取查询结果：database disk image is malformed", "数据文件已损坏：", nullptr},
        {SQLITE_NOTADB, "", "数据文件已损坏", "file is not a database"},
        {SQLITE_READONLY, "无法执行数据库语句：attempt to write a readonly database", "数据文件不能写入：",
         nullptr},
        {STORE_E_TYPEMISMATCH, "", "数据文件无法读写", "Unknown error 0x80020005"},
    };
    for (const Case& c : cases)
    {
        const std::string line = StoreErrorLine(CStoreError(c.nCode, c.pszDescription)).str();
        // Searching backwards from position 0 can only match at the very start, so this is a test
        // for a prefix.
        EXPECT_EQ(line.rfind(c.pszStarts, 0), 0u) << line;
        EXPECT_EQ(line.rfind("Unknown", 0), std::string::npos) << line;
        if (c.pszTechnical)
        {
            EXPECT_NE(line.find(std::string("（技术信息：") + c.pszTechnical + "）"), std::string::npos)
                << line;
        }
    }
}
