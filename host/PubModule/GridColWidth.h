#pragma once
// Remembered grid column widths: VX::GetAndSetGridColWidth (declared with the other VX helpers).

#include "host/PubModule/VX.h"
