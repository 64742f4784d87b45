// The library's load and unload. A static object of the library is built while the library loads
// and destroyed while it unloads: it takes the context references and registers the dialog templates
// in the resource chain, so that they are found exactly as long as the library is loaded.

#include "host/PubModule/VXVariant.h"
#include "main/ModuleContext.h"
#include "platform/ui/DialogTemplate.h"
#include "res/InvestTemplates.h"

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

class CInvestModule
{
public:
    CInvestModule() : m_refs(ContextRefs()), m_resources("Invest", InvestDialogTemplates()) {}

private:
    const CInvestContextRefs& m_refs;
    CResourceModule m_resources;
};

const CInvestModule s_investModule;

} // namespace

const CString& InvestSettingsFile()
{
    return ContextRefs().m_strIniFile;
}

CConnection& InvestConnection()
{
    return ContextRefs().m_connection;
}

CRecordset& InvestRecordset()
{
    return ContextRefs().m_recordset;
}

CImageList* InvestImageList()
{
    return ContextRefs().m_pImageList;
}
