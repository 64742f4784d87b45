#include "host/PubModule/VXVariant.h"

CVXVariant& VXGetVariant()
{
    // A function-local object exists as soon as anyone asks, whatever the order in which the
    // libraries' static objects are built.
    static CVXVariant s_variant;
    return s_variant;
}
