/* FLIC animations with 8-bit pixels: a reader of FLI and FLC files and a writer of FLC files.
 * One thread at a time uses a record; its fields are for reading. */
#ifndef ZORUTIL_FLIC_H
#define ZORUTIL_FLIC_H

#include "zorfile.h"

typedef struct ZorFlic {
    uint32_t fileSize; /* as the header states it */
    uint32_t pitch;    /* the width rounded up to a multiple of 4 */
    uint32_t rows;     /* the height rounded up to a multiple of 4 */
    uint32_t frames;
    int32_t period; /* minus the time of a frame in hundred-thousandths of a second */
    uint32_t width;
    uint32_t height;
    ZorFile* file;
    uint32_t frameNumber; /* frames decoded since the start */
    uint32_t frameBytes;  /* of the last frame read, without its header */
    uint32_t firstFrameOffset;
    RgbPalette palette; /* black until a frame sets it */
} ZorFlic;

/* Results of ZorFlicGetNext and ZorFlicGoto. */
enum { ZorFlicFailed = 0, ZorFlicSamePalette = 1, ZorFlicNewPalette = 2 };

/* Opens an animation, which the caller ends with ZorFlicClose. A name without an extension is tried with
 * ".flc" and then with ".fli". Null when there is no such file, it is no FLIC, it is more than 8192 pixels
 * wide or high, or memory runs out. */
ZOR_API(ZorFlic*) ZorFlicOpen(const char* name);

/* Closes the file and frees the record; null is ignored. */
ZOR_API(void) ZorFlicClose(ZorFlic* flic);

/* Decodes the next frame, after the last one the first again, into dest: pitch x rows palette indices.
 * Frames are stored as changes, so dest must still hold the frame before. What is damaged or missing in the
 * file stays unchanged in dest; of a frame that the file cuts short, the chunks that it holds whole are
 * decoded. ZorFlicFailed only for a record without a file. */
ZOR_API(uint8_t) ZorFlicGetNext(ZorFlic* flic, void* dest);

/* Decodes up to frame (counted from 1, at most the last), from the start unless it lies ahead; frame 0 only
 * rewinds. ZorFlicNewPalette when any frame on the way set colours, ZorFlicFailed when the file ends early.
 */
ZOR_API(uint8_t) ZorFlicGoto(ZorFlic* flic, uint32_t frame, void* dest);

/* The current palette, owned by the record. */
ZOR_API(RgbPalette*) ZorFlicGetPalette(ZorFlic* flic);

/* The name that was opened, owned by the record; also copied to buffer (260 bytes) unless that is null.
 * Null for a record without a file. */
ZOR_API(char*) ZorFlicGetName(ZorFlic* flic, char* buffer);

typedef struct ZorOFlic {
    ZorFile* file;
    uint32_t width;
    uint32_t height;
    uint32_t error;  /* 1 once a frame was not written; never cleared */
    uint32_t frames; /* written so far */
    uint8_t* previousFrame;
    uint8_t* firstFrame;
    uint8_t* work;
    uint32_t frame2Offset;
    RgbPalette palette; /* as a reader has it after the last frame */
    RgbPalette firstPalette;
} ZorOFlic;

/* Creates or replaces an FLC file, which the caller completes with ZorOFlicClose. A name without an extension
 * gets ".flc". speed is milliseconds per frame or, when negative, minus hundred-thousandths of a second.
 * Null when the width is odd, a size is 0 or above 8192, the file cannot be written or memory runs out. */
ZOR_API(ZorOFlic*) ZorOFlicCreate(const char* name, uint16_t width, uint16_t height, int32_t speed);

/* Appends a frame of width x height indices, rows back to back. A null palette is the one of the frame
 * before, at first black. Returns 1, or 0 with error set when a write has failed or the file is full
 * (65535 frames or 4 GB). */
ZOR_API(uint8_t) ZorOFlicPutNext(ZorOFlic* flic, const void* pixels, const RgbPalette* palette);

/* Appends the ring frame, completes the header, closes the file and frees the record. Returns the size of the
 * file, or 0 when any write to it failed. */
ZOR_API(uint32_t) ZorOFlicClose(ZorOFlic* flic);

#endif
