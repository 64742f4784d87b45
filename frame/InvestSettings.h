#pragma once
// Remembered values of the module: integers under the module's section of the context's settings
// file, written as "%d".

class CKestrelGrid;

int InvestReadSetting(const char* pszKey, int nDefault);
bool InvestWriteSetting(const char* pszKey, int nValue);

// Applies the stored width of a grid column (or the default) when the grid is set up.
void InvestApplyGridColWidth(CKestrelGrid& grid, int nCol, const char* pszKey, int nDefault);
// Stores the column's current width under the same key.
bool InvestWriteGridColWidth(CKestrelGrid& grid, int nCol, const char* pszKey);
