/* The Vesk decoder's own controls. Movies are read through GFileOpen and SFileOpen. */
#ifndef ZORUTIL_VESK_H
#define ZORUTIL_VESK_H

#include "base.h"

/* 1 when signature, a file's first four bytes as a little-endian word, is that of a Vesk movie. */
ZOR_API(uint32_t) IsAVesk(uint32_t signature);

/* 1 only for the signatures "QV2i" and "QV2j". */
ZOR_API(uint32_t) IsAVeskv23dOrLater(uint32_t signature);

/* Bits of the processor feature word. */
enum {
    VeskFeatureMmx = 0x1,
    VeskFeature3dNow = 0x2,
    VeskFeatureSse = 0x4,
    VeskFeatureSse2 = 0x8,
    VeskFeatureSse3 = 0x10,
    VeskFeatureSsse3 = 0x20
};

/* Puts the features of use in force, as far as the processor has them, and takes those of dontUse out.
 * Returns the word now in force; bit 31 marks it as detected. Without SSE2, second-generation video is not
 * decoded and full-range pictures are not converted. */
ZOR_API(uint32_t) VeskControlPlatformFeatures(uint32_t use, uint32_t dontUse);

#endif
