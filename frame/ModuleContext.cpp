// The context references of the module: bound on first use, which the module's load makes happen
// while the library loads (see main/ModuleEntry.cpp), and never changed afterwards.

#include "frame/ModuleContext.h"

#include "host/Database/VXBaseTable.h"
#include "host/PubModule/VXVariant.h"
#include "platform/Seam.h"
#include "platform/data/StoreError.h"
#include "store/StoreErrorReport.h"

namespace
{

struct CInvestContextRefs
{
    CVXVariant& m_variant;
    const CString& m_strIniFile;
    CConnection& m_connection;
    CRecordset& m_recordset;
    CImageList* const& m_pImageList; // the host may hand the pictures over after the load

    CInvestContextRefs()
        : m_variant(VXGetVariant()), m_strIniFile(m_variant.m_strIniFile),
          m_connection(m_variant.m_connection), m_recordset(m_variant.m_recordset),
          m_pImageList(m_variant.m_pImageList)
    {
    }
};

// Built on first use, so that another static object of the library that reaches the context
// during the load cannot see it unset.
const CInvestContextRefs& ContextRefs()
{
    static const CInvestContextRefs s_refs;
    return s_refs;
}

} // namespace

const CString& InvestSettingsFile()
{
    return ContextRefs().m_strIniFile;
}

CConnection& InvestConnection()
{
    return ContextRefs().m_connection;
}

bool InvestStoreLocked()
{
    return ContextRefs().m_variant.m_bStoreLocked;
}

bool InvestRefuseWhileChecking()
{
    try
    {
        if (!CVXBaseTable::IsWritingHeldBack(InvestConnection()))
            return false;
    }
    catch (const CStoreError& error)
    {
        ReportStoreErrorAndExit(error);
    }
    AfxMessageBox(kCheckingRefusal, MB_OK | MB_ICONINFORMATION);
    return true;
}

CRecordset& InvestRecordset()
{
    return ContextRefs().m_recordset;
}

CImageList* InvestImageList()
{
    return ContextRefs().m_pImageList;
}
