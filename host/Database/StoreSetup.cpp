/*
 * Creates the schema and the two starting rows in one transaction, so nothing is committed until
 * all of them are written.
 */
#include "host/Database/StoreSetup.h"

#include "host/Database/CurrencyTable.h"
#include "host/Database/InvGroupTable.h"
#include "platform/data/TransScope.h"
#include "store/Schema.h"

void CStoreSetup::InitNewStore(CConnection& connection)
{
    CTransScope trans(connection);
    CreateStoreSchema(connection);
    // A negative id means there is no such row yet, so an existing one is not doubled.
    if (CCurrencyTable(connection).GetMainCurrencyID() < 0)
        connection.Execute("INSERT INTO Currency (sName, sSign, nShowFormat, bMain) VALUES (?1, ?2, 0, 1)",
                           {CDbVariant("人民币"), CDbVariant("¥")});
    if (CInvGroupTable(connection).GetRootID() < 0)
        connection.Execute("INSERT INTO InvGroup (sName, sGrade) VALUES (?1, '')", {CDbVariant("我的投资")});
    trans.Commit();
}
