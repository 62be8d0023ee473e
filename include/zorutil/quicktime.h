/* QuickTime movies, each reader for one thread at a time.
 * Video is read when stored raw or as Animation, JPEG or PNG, and sound when stored as 8- or 16-bit PCM.
 * A JPEG file opens as a movie of one frame. */
#ifndef ZORUTIL_QUICKTIME_H
#define ZORUTIL_QUICKTIME_H

#include "base.h"

/* The reader of a movie's first visual track. Times count the units of the movie's time scale. The frames
 * share the time from 0 to the end of the track evenly, which may be less than the movie's duration when the
 * sound lasts longer; the rate follows from that. */
typedef struct QTFile {
    uint32_t width, height;
    uint32_t pitch; /* bytes from one row of the frame to the next */
    uint32_t bits;  /* always 32 */
    uint32_t frameCount;
    uint32_t rateNum, rateDen; /* frames per second; not reduced */
    uint32_t frameBytes;       /* bytes of movie data behind the last frame */
    uint32_t hasSound;
    uint32_t hasAlpha;
    uint8_t palette[256][4]; /* stays zero */
    uint8_t* frame;          /* rows from the top, pixels as B, G, R, A */
    const void* movie;
    const void* track;
    const void* world;     /* what draws into the frame */
    const void* savedPort; /* null, as is savedDevice: drawing needs no graphics state of the process */
    const void* savedDevice;
    uint32_t duration;
    uint32_t time;
    uint32_t nextFrame;
    uint8_t* pixels; /* the block that holds the frame */
} QTFile;

/* The reader of one sound track. Times count sample frames. */
typedef struct QTSFile {
    uint32_t rate, bits, channels;
    uint32_t total;            /* PCM bytes of the track */
    uint32_t rateNum, rateDen; /* the first enabled video track's frames per second; rateNum is 0 without */
    uint32_t frameBytes;       /* of one sample frame */
    const void* movie;
    uint32_t position; /* of the next span to convert */
    const void* track;
    const void* exporter;
    uint8_t* pcm; /* the converted span */
    const uint8_t* read;
    uint32_t bytesLeft; /* of the span, from read on */
    uint32_t timeScale;
    uint32_t duration;
    uint32_t timeLeft; /* still to convert */
} QTSFile;

/* Opens a movie's video, which the caller ends with QTFileClose; null when there is none that can be read.
 * rateNum / rateDen is the frame rate to assume for a visual track without samples of its own; no coding that
 * is read has such tracks. The callback, which may be null, is warned of a name that cannot be used. */
ZOR_API(QTFile*) QTFileOpen(const char* name, uint32_t rateNum, uint32_t rateDen, MessageCallback callback);

/* Dispatches the calling thread's pending window messages, draws frame nextFrame, advances nextFrame and
 * returns 0. Past the end the last frame stays, and a damaged frame leaves some or all of the one before. */
ZOR_API(uint32_t) QTFileGet(QTFile* qt);

/* Chooses the frame, counted from 0, that the next QTFileGet draws. */
ZOR_API(void) QTFileGoto(QTFile* qt, uint32_t frame);

/* Null is ignored. */
ZOR_API(void) QTFileClose(QTFile* qt);

/* Opens a sound track (counted from 1; 0 is the first too), which the caller ends with QTSFileClose; null
 * when there is no such track. A track that cannot be decoded also warns the callback, which may be null. */
ZOR_API(QTSFile*) QTSFileOpen(const char* name, uint32_t track, MessageCallback callback);

/* Dispatches pending window messages, then writes up to bytes of PCM (8-bit unsigned or 16-bit little-endian)
 * and returns how many. When the sound has ended, each call gives 16 bytes of silence, or bytes if fewer. */
ZOR_API(uint32_t) QTSFileGet(QTSFile* qts, void* dest, uint32_t bytes);

ZOR_API(void) QTSFileGoto(QTSFile* qts, uint32_t milliseconds);

/* Null is ignored. */
ZOR_API(void) QTSFileClose(QTSFile* qts);

/* Destroys the hidden window that the first QTFileGet made. The readers can be used again afterwards. */
ZOR_API(void) ZorQTShutdown(void);

#endif
