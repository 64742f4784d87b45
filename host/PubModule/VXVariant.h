#pragma once
// The application context: what the host sets up before the module loads and keeps in place for
// the life of the process. The module holds references to its members, never copies.

#include "platform/String.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"

class CImageList; // the button pictures; the window layer creates and fills the list

class CVXVariant
{
public:
    CVXVariant() = default;
    CVXVariant(const CVXVariant&) = delete;
    CVXVariant& operator=(const CVXVariant&) = delete;

    // In this order, as the module expects them:
    CString m_strIniFile;               // the settings file that keeps remembered layout values
    CConnection m_connection;           // the open store
    CRecordset m_recordset;             // the shared recordset, closed between queries
    CImageList* m_pImageList = nullptr; // not owned: set by the window layer
    // The person may look at the open store but not change it: another window writes to it.
    bool m_bStoreLocked = false;
};

// The one context of the process. It answers from the first call on, also during static
// initialisation, and is never moved.
CVXVariant& VXGetVariant();
