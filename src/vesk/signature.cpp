/*
 * Exports the inline signature tests as functions that return 1 or 0.
 */
#include "vesk/signature.h"

#include "zorutil/vesk.h"

using namespace zor::vesk;

ZOR_API(uint32_t) IsAVesk(uint32_t signature) {
    return VeskIsFirstGen(signature) || VeskIsSecondGen(signature);
}

ZOR_API(uint32_t) IsAVeskv23dOrLater(uint32_t signature) {
    return VeskIsV23dOrLater(signature);
}
