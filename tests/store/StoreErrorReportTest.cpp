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
    EXPECT_EQ(StoreErrorText(CStoreError(static_cast<std::int32_t>(0x80040205u), "找不到字段")),
              "IDispatch error #5\r\n\r\n找不到字段");
    EXPECT_EQ(StoreErrorText(CStoreError(STORE_E_TYPEMISMATCH, "")), "Unknown error 0x80020005\r\n\r\n");
}

TEST(StoreErrorReportDeathTest, ShowsAStopBoxThenExitsWithCodeOne)
{
    EXPECT_EXIT(
        {
            CRecordingSeam seam;
            VXSetUserSeam(&seam);
            ReportStoreErrorAndExit(CStoreError(SQLITE_CORRUPT, "数据库文件已损坏"));
        },
        ::testing::ExitedWithCode(1),
        "box type=16 text=database disk image is malformed<CR><LF><CR><LF>数据库文件已损坏");
}
