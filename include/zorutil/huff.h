/* The Huffman tree encoder, which writes the trees and codes of Glint movies to a ZorFile.
 * For each coded unit: HuffInitStats, HuffAddStat for every symbol, HuffStartEncode, and then HuffEncode for
 * the same symbols in the same order. One thread at a time uses a Huff. */
#ifndef ZORUTIL_HUFF_H
#define ZORUTIL_HUFF_H

#include "zorfile.h"

typedef struct Huff {
    uint32_t inputBytes; /* of the symbols coded since HuffStartEncode */
    uint32_t bits;       /* of their codes */
    ZorFile* output;
    struct Huff* lowTree; /* 16-bit trees: these two code the bytes of the leaves' values */
    struct Huff* highTree;
    uint32_t recent[3];  /* 16-bit trees: the last three values, the latest first */
    uint32_t escapes[3]; /* how often a symbol was each recent value; once started, the escape values */
    uint32_t* counts;    /* by symbol; once started, its code with the first bit lowest */
    uint8_t* lengths;    /* by symbol, of its code in bits */
    uint8_t hasStatistics;
    uint8_t tooLong; /* the last HuffStartEncode met a code of 31 bits or more */
} Huff;

/* A tree of 8-bit or of 16-bit symbols, which the caller ends with HuffClose. Null when memory runs out. */
ZOR_API(Huff*) HuffOpen(uint8_t is8bit);

/* Frees the tree; null is ignored. */
ZOR_API(void) HuffClose(Huff* huff);

/* Names the file that receives trees and codes. It stays the caller's, who also checks it for write errors.
 */
ZOR_API(void) HuffSetOutput(Huff* huff, ZorFile* file);

/* Forgets all statistics. */
ZOR_API(void) HuffInitStats(Huff* huff);

/* Clears the recent values. Call it in both passes wherever the decoder clears its own, as at each frame. */
ZOR_API(void) HuffInitLasts(Huff* huff);

/* Counts a symbol. An 8-bit tree takes the low byte of value, here and in HuffEncode. */
ZOR_API(void) HuffAddStat(Huff* huff, uint16_t value);

/* Builds the code and writes its tree. Returns the size in bytes of the tree's node table, as a movie's
 * header records it, or -1 when a code would take 31 bits or more, or memory runs out; a part of the tree
 * may have been written then. A 16-bit tree takes as escapes the three smallest unused values, and 65535 for
 * those beyond the last; when that is a counted value it returns -1 and writes nothing. Either way a 16-bit
 * tree with statistics then holds its escape values. */
ZOR_API(int32_t) HuffStartEncode(Huff* huff);

/* Writes the code of a symbol that was counted. */
ZOR_API(void) HuffEncode(Huff* huff, uint16_t value);

#endif
