// The library's load and unload. A static object of the library is built while the library loads
// and destroyed while it unloads: it takes the context references and registers the dialog templates
// in the resource chain, so that they are found exactly as long as the library is loaded.

#include "frame/ModuleContext.h"
#include "platform/ui/DialogTemplate.h"
#include "res/InvestTemplates.h"

namespace
{

class CInvestModule
{
public:
    CInvestModule() : m_strIniFile(InvestSettingsFile()), m_resources("Invest", InvestDialogTemplates()) {}

private:
    // Reaching the context here binds its references while the library loads.
    const CString& m_strIniFile;
    CResourceModule m_resources;
};

const CInvestModule s_investModule;

} // namespace
