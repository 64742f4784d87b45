#include "host/PubModule/GridColWidth.h"

#include "host/KSGrid/KestrelGrid.h"
#include "host/PubModule/VXVariant.h"
#include "platform/data/Profile.h"

#include <limits>

int VX::GetAndSetGridColWidth(CKestrelGrid& grid, int nCol, const char* section, const char* key,
                              int nDefault, int nMaxWidth)
{
    // The settings file is the user's to edit: anything that is not a sensible width (a hand-typed
    // word reads as 0, a negative value, a giant one) falls back to the default rather than hiding
    // the column or pushing the others off the screen.
    const int nWidest = nMaxWidth > 0 ? nMaxWidth : std::numeric_limits<short>::max();
    int nWidth = nDefault;
    const CString& sFile = VXGetVariant().m_strIniFile;
    if (!sFile.IsEmpty() && section != nullptr && key != nullptr)
    {
        const int nStored = static_cast<int>(GetPrivateProfileIntA(section, key, nDefault, sFile));
        if (nStored > 0 && nStored <= nWidest)
            nWidth = nStored;
    }
    if (nWidth < 0)
        nWidth = 0;
    if (nWidth > std::numeric_limits<short>::max())
        nWidth = std::numeric_limits<short>::max();
    grid.SetColWidth(nCol, static_cast<short>(nWidth));
    return nWidth;
}

int VX::GetAndSetGridColWidth(CKestrelGrid* pGrid, int nCol, const char* section, const char* key,
                              int nDefault, int nMaxWidth)
{
    if (pGrid == nullptr)
        return nDefault;
    return GetAndSetGridColWidth(*pGrid, nCol, section, key, nDefault, nMaxWidth);
}
