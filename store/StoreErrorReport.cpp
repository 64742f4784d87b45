#include "store/StoreErrorReport.h"

#include "platform/Seam.h"

CString StoreErrorText(const CStoreError& error)
{
    return CString::Formatted("%s\r\n\r\n%s", error.ErrorMessage().GetString(),
                              error.Description().GetString());
}

void ReportStoreErrorAndExit(const CStoreError& error)
{
    AfxMessageBox(StoreErrorText(error), MB_ICONSTOP);
    VXExitProcess(1);
}
