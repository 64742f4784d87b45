#pragma once
// The name of an undo step, as the 编辑 menu shows it after 撤销 and 重做 ("删除 3 条记录"), from
// what the step changed in the store's tables.

#include "platform/String.h"
#include "platform/data/ChangeHistory.h"

CString ChangeStepName(const CChangeSummary& summary);
// The step changed the group tree, which the module builds when its window is made.
bool ChangesGroupTree(const CChangeSummary& summary);
