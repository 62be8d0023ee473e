/* The clock and the machine. */
#ifndef ZORUTIL_SYSTEM_H
#define ZORUTIL_SYSTEM_H

#include "base.h"

/* Milliseconds since the first call, from any thread; the count does not step back. It comes from the
 * performance counter, or from the multimedia timer when the variable ZOR_USE_TGT starts with 1. */
ZOR_API(uint32_t) ZorTimerRead(void);

/* 1 in a 32-bit process on 64-bit Windows, else 0. */
ZOR_API(uint32_t) is_64bit(void);

#endif
