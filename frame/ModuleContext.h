#pragma once
// What the module takes from the application context while its library loads. These are references
// to the host's own members (the host owns them and keeps them in place), never copies; they are the
// only module-wide state besides the settings section.

#include "platform/String.h"

class CConnection;
class CRecordset;
class CImageList;

// Section of the settings file under which every remembered layout value of the module is kept.
constexpr char kInvestSection[] = "Module";

// The settings file that receives the remembered column widths and bar positions.
const CString& InvestSettingsFile();
// The host's open store, for every query, table object and entry dialog of the module.
CConnection& InvestConnection();
// True while another window writes to the open store: every command that would change it is off.
bool InvestStoreLocked();
// True, the person told why, while the store's check beside the window holds writing back: a command
// that writes asks it before it asks the person anything.
bool InvestRefuseWhileChecking();
// The one shared recordset: each query opens it, reads it to the end and closes it.
CRecordset& InvestRecordset();
// The button pictures of every button row of the module; null while the host has set none.
CImageList* InvestImageList();
