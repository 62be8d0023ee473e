/* Sound input: any source as PCM of the wanted rate, sample size and channel count. 8-bit samples are
 * unsigned, 16-bit samples signed and little-endian, and left comes before right. One thread at a time uses
 * an SFile. */
#ifndef ZORUTIL_SFILE_H
#define ZORUTIL_SFILE_H

#include "base.h"
#include "zorfile.h"

typedef enum SFileKind {
    SFileWave = 1, /* also raw PCM */
    SFileGlint = 2,
    SFileAvi = 3,
    SFileList = 4,
    SFileQuickTime = 5,
    SFileVesk = 6,
    SFileDirectShow = 7
} SFileKind;

/* The raw format of headerless PCM: rate << SFileRawRateShift, with these bits. */
enum { SFileRawStereo = 1, SFileRaw16Bit = 2, SFileRawRateShift = 3 };

/* The host may read every field and changes none. A frame is one sample of every channel. */
typedef struct SFile {
    char name[1024];     /* as opened, with the default extension */
    char typeText[1024]; /* "Wave", "Glint", "AVI", "List", "QuickTime", "DirectShow"; empty for Vesk */
    uint32_t ended;      /* 1 once no more sound will come */
    uint32_t outRate, outBits, outChannels;
    uint32_t outFrameBytes;
    uint32_t outFrames; /* produced so far */
    uint32_t inRate, inBits, inChannels;
    uint32_t inFrameBytes;
    uint32_t inFrames; /* consumed so far */
    uint8_t* inBuffer; /* null until the first sound is read */
    uint8_t* inFill;   /* the end of its data */
    uint8_t* inRead;   /* its next unread byte */
    uint32_t inBufferSize;
    uint32_t glintTrackMask; /* 0x2000 << the track's index */
    uint32_t kind;           /* an SFileKind */

    /* Upsampling: the next source frame, then the output and its steps with 10 fraction bits. */
    int32_t nextLeft, nextRight;
    int32_t accLeft, accRight;
    int32_t stepLeft, stepRight;

    MessageCallback callback;
    uint64_t remaining; /* source bytes not yet read */
    uint64_t total;     /* source bytes of the whole selection */

    /* The source, as far as the kind has these. */
    ZorFile* file;
    uint64_t dataStart; /* where the selection starts in file */
    void* osFile;       /* the executable that carries the movie */
    void* glint;
    void* vesk;
    void* veskTrack;
    uint64_t skipBytes; /* source bytes still to pass over before the selection */
    uint32_t startSkip; /* what skipBytes is after a reset */
    ZorFile* listFile;
    struct SFile* entry; /* the list entry being read */
    char pattern[1024];
    uint32_t patternNext, patternEnd;
    void* aviStream;
    uint32_t aviStreamStart, aviPos, aviStartPos;
    struct QTSFile* qtSound;
    uint32_t qtStartMs;
    void* dsSound;
    int32_t repeatCount; /* further times that the list plays repeatName */
    char repeatName[1024];
    uint32_t repeatStart, repeatEnd;
} SFile;

/* Reads the arguments of SFileOpen from cmd and cuts their switches out: /R rate, /C channels, /B bits,
 * /S start, /E end, /T track, and /Y for headerless PCM (1 or 5: 8-bit mono, 2: 8-bit stereo, 3: 16-bit mono,
 * 4: 16-bit stereo) with /D its rate (11025) and /K its offset. An absent switch gives 0; the switch of a
 * null pointer is not read. */
ZOR_API(void)
SFileCommandLine(char* cmd, uint32_t* rate, uint32_t* bits, uint32_t* channels, int32_t* start, int32_t* end,
                 uint32_t* track, uint32_t* rawFormat, uint32_t* rawOffset);

/* Opens a WAV file, a list file (.LST), a numbered pattern ("take??.wav*1-12") or the sound of a movie, also
 * of one inside an executable. The caller ends it with SFileClose.
 *
 * Lists nest 16 deep, and together may name 65535 entries, not counting the repetitions of a plain one.
 *
 * outRate, outBits, outChannels: 0 keeps the source's.
 * start, end: milliseconds; -k is frame k of a movie, counted from 1, and k milliseconds of anything else.
 *     An end of 0 is the source's end. A start beyond the source selects all of it.
 * track: of a Vesk movie the track's id; of a Glint movie 1 to 7, or 0 for the first that has sound.
 * rawFormat: when not 0, the file is headerless PCM from the 64-bit offset on.
 *
 * Null on failure; the callback, which may be null, is told why unless memory ran out or a list is missing.
 */
ZOR_API(SFile*)
SFileOpen(const char* name, uint32_t outRate, uint32_t outBits, uint32_t outChannels, int32_t start,
          int32_t end, uint32_t track, uint32_t rawFormat, uint32_t rawOffsetLo, uint32_t rawOffsetHi,
          MessageCallback callback);

/* Reports progress, writes whole frames of at most bytes bytes and returns how many bytes that was. A list
 * stops short at the end of each entry, so only ended tells the end. A source that fails ends early. */
ZOR_API(uint32_t) SFileGet(SFile* sound, void* dest, uint32_t bytes);

/* Starts the selection again. The frame counters and the interpolation carry on. */
ZOR_API(void) SFileReset(SFile* sound);

/* Releases the record and all that it holds; null is ignored. */
ZOR_API(void) SFileClose(SFile* sound);

#endif
