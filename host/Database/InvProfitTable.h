#pragma once
// CInvProfitTable: see InvMoveTable.h, where the four link tables of an investment's movements are described.
#include "host/Database/InvMoveTable.h"
