/* The compressed-sound writer: turns a sound into blocks, which are the sound chunks of a Glint movie.
 * A block starts with its size as a 32-bit word and is padded to a multiple of 4 bytes. In the raw form the
 * samples follow; in the two coded forms the number of sample bytes and then the coded data. One thread at a
 * time uses a CSFile. */
#ifndef ZORUTIL_CSFILE_H
#define ZORUTIL_CSFILE_H

#include "huff.h"
#include "sfile.h"

/* The host may read every field and changes none. Amounts are bytes. */
typedef struct CSFile {
    SFile* sound;
    void* encoder;    /* null unless the sound is transform coded */
    uint32_t quality; /* 0, the finest, to 99 */
    uint32_t raw;     /* 1 in the raw form */
    uint32_t silence; /* four bytes of it */
    uint32_t leadInLeft, leadIn;
    uint32_t lengthLeft, length; /* the lead-in included */
    uint32_t deltaMask;          /* the bits of a difference that are kept */
    uint32_t threshold;          /* the largest error that this may cause */
    uint32_t loopSource;
    uint32_t repeat;
    ZorFile* output;
    Huff* trees[4];            /* one for each byte of a sample frame; null with an encoder */
    uint32_t blockSampleBytes; /* of the last block */
    uint32_t blockBytes;
    uint32_t totalSampleBytes; /* of all blocks */
    uint32_t totalBytes;
} CSFile;

/* Reads the level from /L (104 when absent) and sets p to whether there is a /P; the rest, and null pointers,
 * as SFileCommandLine. */
ZOR_API(void)
CSFileCommandline(char* cmd, uint32_t* level, uint32_t* p, uint32_t* rate, uint32_t* bits, uint32_t* channels,
                  int32_t* start, int32_t* end, uint32_t* track, uint32_t* rawFormat, uint32_t* rawOffset);

/* Opens a sound as SFileOpen does. The caller ends it with CSFileClose. Null when the sound does not open or
 * memory runs out.
 *
 * level: its last two digits are the quality. Below 100, differences are Huffman coded, at 0 without loss.
 *     From 100 the sound is coded with the DCT and from 200 with the FFT, if it has 16 bits and at least
 *     16000 Hz.
 * leadInMs: silence before the sound, counted in the length.
 * lengthMs: 0 is the length of the sound. A shorter sound is followed by silence or, with loopSource, by
 * itself. repeat: lead-in and length start again without end. rawFormat: headerless PCM keeps its format and
 * its length, and is written in the raw form. */
ZOR_API(CSFile*)
CSFileOpen(const char* name, uint32_t level, uint32_t loopSource, uint32_t repeat, uint32_t leadInMs,
           uint32_t lengthMs, uint32_t rate, uint32_t bits, uint32_t channels, int32_t start, int32_t end,
           uint32_t track, uint32_t rawFormat, uint32_t rawOffset, MessageCallback callback);

/* Names the file that receives the blocks. It stays the caller's, who also checks it for write errors. */
ZOR_API(void) CSFileSetOutput(CSFile* writer, ZorFile* file);

/* Writes one block of at most bytes of sound; transform coding rounds up to its own frames. The block
 * counters tell what was written: 0 once the length is used up. They are also 0 when the block cannot be
 * coded, as for want of memory; the output then stands where it stood, with its writeError set. */
ZOR_API(void) CSFilePut(CSFile* writer, uint32_t bytes);

/* Releases the record and the sound; null is ignored. */
ZOR_API(void) CSFileClose(CSFile* writer);

#endif
