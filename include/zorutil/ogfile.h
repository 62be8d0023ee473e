/* Output: frames as GFileGet leaves them into a FLIC, an AVI with or without sound, numbered stills or an
 * animated GIF. One thread at a time uses an OGFile. */
#ifndef ZORUTIL_OGFILE_H
#define ZORUTIL_OGFILE_H

#include "base.h"
#include "image.h"

typedef enum OGFileKind {
    OGFileFlic = 0, /* ".flc" or no extension; 8-bit frames only */
    OGFileBmp = 1,  /* ".bmp" */
    OGFileJpeg = 2, /* ".jpg" */
    OGFileTga = 3,  /* ".tga"; always written with 24 bits */
    OGFileTiff = 4, /* ".tif" */
    OGFilePcx = 5,  /* ".pcx"; 8-bit frames only */
    OGFileGif = 6,  /* ".gif", one animated file; 8-bit frames only */
    OGFilePng = 7,  /* ".png" */
    OGFileAvi = 0x80
} OGFileKind;

typedef enum OGFileAskFlags {
    /* Ask through the dialog front end, not the status window, and do not report an unsupported type. */
    OGFileAskInDialog = 1,
    OGFileAskNothing = 2 /* overwrite without asking */
} OGFileAskFlags;

/* Laid out as a WAVEFORMATEX. */
#pragma pack(push, 2)
typedef struct OGSoundFormat {
    uint16_t formatTag; /* 1: PCM */
    uint16_t channels;
    uint32_t samplesPerSecond;
    uint32_t bytesPerSecond;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t extraBytes;
} OGSoundFormat;
#pragma pack(pop)

/* The host may read every field and changes none. */
typedef struct OGFile {
    char name[1024];        /* as given; for numbered stills with a '?' for each digit, as in "shot???.png" */
    char firstName[1024];   /* stills and GIF: the first file written, without its directory */
    char description[1024]; /* the name; for stills and GIF the first name, later "FIRST to LATEST" */
    uint32_t trueColour;    /* 1: frames come as 32-bit pixels; 0: as indices with a palette */
    uint32_t width, height;
    uint32_t frames; /* as announced */
    uint32_t rateNum, rateDen;
    uint32_t inputPitch; /* in pixels */
    uint32_t nextNumber; /* of the next still, or the next AVI frame */
    uint32_t kind;       /* an OGFileKind */
    uint32_t depth;      /* bits a pixel as written: 8 or 24 */
    uint64_t bytesWritten;
    uint32_t error; /* 1 once a frame or sound was not written; never cleared */
    uint32_t aviCreated;
    MessageCallback callback;
    struct ZorOFlic* flic;

    VicImage* image; /* points at imageDesc */
    int32_t imageRowStep;
    uint8_t* imageTopRow;

    void* aviFile;
    void* videoStream;      /* where frames go */
    void* plainVideoStream; /* beneath videoStream when that compresses; else null */
    int32_t dibRowStep;
    uint8_t* dibTopRow;
    uint8_t* dibColorTable;
    void* dib; /* a BITMAPINFOHEADER, for 8 bits the colour table, and the rows bottom-up */

    void* audioStream;       /* null until OGFilePutSoundAmount creates it */
    uint32_t audioTotal;     /* bytes, for the whole movie */
    uint32_t audioRemaining; /* bytes */
    uint32_t audioSubmitted; /* bytes */
    uint32_t soundCalls;
    uint32_t audioLead;     /* bytes by which the sound runs ahead of the frames: 0.75 s */
    uint32_t audioPosition; /* in samples of all channels */
    OGSoundFormat soundFormat;

    uint32_t jpegQuality; /* "JPEGLevel" in the section "Zor Reel Kit" of win.ini; by default 100 */
    VicImage imageDesc;
} OGFile;

/* Starts an output of the kind that the extension names; the caller ends it with OGFileClose. Stills are
 * numbered from 0 with as many digits as frames has, at most 5, and not at all when frames is below 2. An AVI
 * shows the system's compression dialog.
 *
 * owner        the parent of that dialog; may be null
 * inputPitch   pixels, not bytes, from row to row of the frames to come; a FLIC reads its rows without it
 * callback     may be null
 * askFlags     OGFileAskFlags, for the question whether to overwrite the (first) file
 * depthFlags   the flags of GFileOpen: true colour when the low three bits are 0, else 8-bit
 *
 * Null on failure, which includes a size of 0 and a rate with a zero part. The callback gets the reason, or
 * MessageRefused when the user keeps the old file. */
ZOR_API(OGFile*)
OGFileCreate(ZorWindow owner, const char* name, uint32_t frames, uint32_t rateNum, uint32_t rateDen,
             uint32_t width, uint32_t height, uint32_t inputPitch, MessageCallback callback,
             uint32_t askFlags, uint32_t depthFlags);

/* Writes a frame, top row first. A FLIC takes height rows of the width rounded up to a multiple of 4, back to
 * back, and writes the columns past the width as they come. A null palette is the one of the frame before, at
 * first black. A failure sets error; later frames are still tried. */
ZOR_API(void) OGFilePut(OGFile* og, const void* pixels, const RgbPalette* palette);

/* The bytes of PCM sound to hand to OGFilePutSound after this frame; 0 unless the output is an AVI. The first
 * call creates the sound track with this format, or tells the callback that it could not. */
ZOR_API(uint32_t) OGFilePutSoundAmount(OGFile* og, uint32_t rate, uint32_t bits, uint32_t channels);

/* Writes sound to an AVI; other kinds ignore it. Call it once for each frame, also with 0 bytes, since the
 * calls pace the amounts. Bytes short of a whole sample wait for the next call. A failure sets error, as does
 * a call without a sound track. */
ZOR_API(void) OGFilePutSound(OGFile* og, const void* data, uint32_t bytes);

/* Completes the output and frees the record; read error first. Returns the size of what was written, or 0 for
 * null and for a FLIC or AVI that could not be completed. */
ZOR_API(uint64_t) OGFileClose(OGFile* og);

#endif
