/*
 * Keeps integers in one section of the settings file, and grid column widths as such integers,
 * read and written under the same key so that a stored width is found at the next setup.
 */
#include "frame/InvestSettings.h"

#include "host/KSGrid/KestrelGrid.h"
#include "host/PubModule/VX.h"
#include "frame/ModuleContext.h"
#include "platform/String.h"
#include "platform/data/Profile.h"

namespace
{
// The widest column width a stored value may give.
constexpr int kMaxGridColWidth = 600;
} // namespace

int InvestReadSetting(const char* pszKey, int nDefault)
{
    return static_cast<int>(GetPrivateProfileIntA(kInvestSection, pszKey, nDefault, InvestSettingsFile()));
}

bool InvestWriteSetting(const char* pszKey, int nValue)
{
    CString sValue;
    sValue.Format("%d", nValue);
    return WritePrivateProfileStringA(kInvestSection, pszKey, sValue, InvestSettingsFile()) != FALSE;
}

void InvestApplyGridColWidth(CKestrelGrid& grid, int nCol, const char* pszKey, int nDefault)
{
    // The limit applies on reading only: a column 700 wide is stored as 700 by
    // InvestWriteGridColWidth.
    VX::GetAndSetGridColWidth(&grid, nCol, kInvestSection, pszKey, nDefault, kMaxGridColWidth);
}

bool InvestWriteGridColWidth(CKestrelGrid& grid, int nCol, const char* pszKey)
{
    return InvestWriteSetting(pszKey, grid.GetColWidth(nCol));
}
