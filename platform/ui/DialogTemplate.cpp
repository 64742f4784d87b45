#include "platform/ui/DialogTemplate.h"

#include <algorithm>

namespace
{
// Registration order; the newest module is searched first so that a module can override a
// template of one loaded before it.
struct CTemplateIndex
{
    const CResourceModule* pModule;
    const std::vector<CDlgTemplate>* pTemplates;
};
std::vector<CTemplateIndex>& TemplateChain()
{
    static std::vector<CTemplateIndex> chain;
    return chain;
}
} // namespace

CResourceModule::CResourceModule(const char* pszName, const std::vector<CDlgTemplate>& templates)
    : m_sName(pszName), m_templates(templates)
{
    TemplateChain().push_back({this, &m_templates});
}

CResourceModule::~CResourceModule()
{
    auto& chain = TemplateChain();
    chain.erase(std::remove_if(chain.begin(), chain.end(),
                               [this](const CTemplateIndex& entry) { return entry.pModule == this; }),
                chain.end());
}

const CDlgTemplate* VXFindDialogTemplate(UINT nID)
{
    const auto& chain = TemplateChain();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        for (const CDlgTemplate& tmpl : *it->pTemplates)
        {
            if (tmpl.nID == nID)
                return &tmpl;
        }
    }
    return nullptr;
}
