#pragma once
// CStoreSetup: what a new store holds before anybody enters anything: the module's tables and
// indexes, the main currency 人民币 "¥" and the root group "我的投资" (empty grade code).

#include "platform/data/Connection.h"

class CStoreSetup
{
public:
    // On a freshly created, empty connection. Raises CStoreError when the store cannot be written.
    static void InitNewStore(CConnection& connection);
};
