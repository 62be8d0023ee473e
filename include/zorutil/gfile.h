/* Graphics input: any picture source in, converted frames out. One thread at a time uses a GFile. */
#ifndef ZORUTIL_GFILE_H
#define ZORUTIL_GFILE_H

#include "base.h"
#include "image.h"
#include "threader.h"
#include "zorfile.h"

typedef enum GFileKind {
    GFileBmp = 3, /* the values below GFileAvi are the stills of the imaging kit */
    GFileGif = 4,
    GFileTiff = 5,
    GFileJpeg = 6,
    GFileTga = 7,
    GFilePng = 8,
    GFilePcx = 9,
    GFileAvi = 0x20,
    GFileQuickTime = 0x21,
    GFileDirectShow = 0x22,
    GFileFlic = 0x80,
    GFileGlint = 0x81,
    GFileRawFrames = 0x82,
    GFileVesk = 0x83,
    GFileRla = 0x84,
    GFileList = 0x100,     /* a list file or a numbered sequence */
    GFileSoundOnly = 0x200 /* black frames of 4 x 4 pixels, for as long as the sound lasts */
} GFileKind;

typedef enum GFileOpenFlags {
    /* 0: 32-bit output. Otherwise 8-bit output with this number less 1 as the palette mode: mode 0 takes the
     * palette of an 8-bit source over, mode 2 starts a new palette where the source's changes. */
    GFilePaletteModeMask = 0x7,
    GFileRoundTo32 = 0x40, /* the output's width and height go down to multiples of 32 */
    GFileHostFlag1 = 0x80, /* GFileCommandLine sets the two host flags; the library does not read them */
    GFileKeepAlpha = 0x100,
    GFileHalveHeight = 0x200,
    GFileHalveWidth = 0x400,
    GFileKeepField1 = 0x800,
    GFileKeepField2 = 0x1000, /* wins over field 1 */
    GFileBlendFields = 0x2000,
    GFileTriangleFilter = 0x4000, /* for scaling, in place of the cubic; wins over the box */
    GFileBoxFilter = 0x8000,
    GFilePremultiply = 0x10000,
    GFileFillTransparent = 0x20000, /* transparent pixels take the colours of their surroundings */
    GFileHostFlag2 = 0x40000
} GFileOpenFlags;

/* The twenty static colours of Windows, in entries 0 to 9 and 246 to 255. */
enum {
    GFileStaticWhenComputed = 0, /* in the palettes that the quantiser makes */
    GFileStaticAlways = 1,
    GFileStaticNever = 2
};

enum {
    GFileDitherAutomatic = 0, /* for 8-bit output of ten or more true-colour frames */
    GFileDitherAlways = 1,    /* drops alpha */
    GFileDitherNever = 2
};

/* As frames per palette: all of them. As a result of GFileBestPalette: the source has ended. */
enum { GFileAllFrames = 65536 };

/* The host may read every field, and changes none but paletteWhole. Rates are frames per second. */
typedef struct GFile {
    char name[1024]; /* as opened, with the default extension */
    char typeText[1024];
    uint32_t trueColour; /* 1: pixels are B, G, R, A; 0: indices into palette */
    uint32_t keepAlpha;
    uint32_t kind; /* a GFileKind */
    uint32_t outWidth, outHeight;
    uint32_t srcWidth, srcHeight; /* of a list: its largest scaled entry's */
    uint32_t hasSound;
    uint32_t hasAlpha;
    uint32_t subFlags; /* the open flags of list entries and of the palette analysis */
    int32_t outSpeed;  /* minus the time of an output frame in hundred-thousandths of a second */
    uint32_t outRateNum, outRateDen;
    uint32_t playRateNum, playRateDen; /* at which the source is played */
    uint32_t srcRateNum, srcRateDen;
    uint32_t frameCount; /* source frames in the chosen range */
    uint32_t framesRead;
    uint32_t outFrameCount; /* frames that GFileGet will deliver */
    uint32_t framesDelivered;
    uint32_t scaledWidth, scaledHeight; /* before the crop */
    int32_t widthSpec, heightSpec;
    void* preScaler;
    void* mainScaler;
    uint32_t filterMode; /* 0 cubic, 1 triangle, 2 box */
    void* workBuffers[2];
    const uint8_t* frameTop; /* the first row of the current frame, filtered but not yet converted */
    uint32_t pipeDepth;      /* bits a pixel: the source's, or 32 when the size changes */
    uint32_t frameDepth;     /* of the current frame */
    uint32_t srcDepth;

    uint8_t* outBuffer;      /* the delivered frame, top row first; null before the first GFileGet */
    uint32_t outPitch;       /* bytes from row to row; pixels while there is no outBuffer */
    uint32_t frameBytes;     /* of the current source frame in the file */
    uint32_t paletteChanged; /* 1 once a palette has been computed */
    uint64_t fileSize;       /* of a list: the sum of its entries' */
    uint32_t fileFrameCount; /* before the range was applied */
    RgbPalette palette;
    uint32_t endReached; /* 1 once the last frame has been delivered */

    /* The output is a window at (posX, posY) in the scaled picture. It shows visWidth x visHeight pixels from
     * (visX, visY) on, within blank borders; padLeft and padTop are minus their widths. */
    uint32_t visX, visY;
    int32_t posX, posY;
    uint32_t visWidth, visHeight;
    uint32_t padRight, padBottom;
    int32_t padLeft, padTop;

    RgbPalette srcPalette; /* of the current source frame, when that has one */
    uint8_t* remapTable;   /* from srcPalette to palette */
    uint32_t* colorCache;  /* from 18-bit colours to palette, in entries of 16 bits */
    uint32_t histPending;  /* the current frame is still to be counted by GFileBestPalette */
    struct ZorFlic* flic;
    uint8_t* frameBuffer; /* of the sources with 8-bit frames */
    struct GlintInstance* glint;
    uint32_t framesToNextPalette;
    MessageCallback callback;
    uint32_t firstFrame;           /* of the range, counted from 0 */
    uint32_t trackAudioWords[256]; /* the formats of a Vesk or Glint movie's sound tracks */
    struct GFile* paletteSource;   /* what is being analysed for palettes */
    ZorFile* rawFile;
    const uint8_t* frameRow;         /* the current frame at (visX, visY) */
    int32_t framePitch;              /* negative when its rows are stored bottom-up */
    uint32_t quantFirst, quantCount; /* the palette entries that the next quantisation fills */
    uint32_t paletteMode;
    uint32_t ditherMode;
    uint32_t framesPerPalette;
    uint32_t staticColors;
    char paletteFile[1024];
    char title[32];
    uint32_t paletteWhole; /* nonzero: paletteFile is analysed whole, unfiltered and for 256 colours */
    uint32_t* histogram;   /* only while GFileBestPalette runs */
    uint32_t started;      /* the skip to firstFrame is done */

    ZorFile* listFile;
    struct GFile* listEntry; /* the entry being read */
    char seqPattern[1024];
    uint32_t seqNext, seqLimit;
    uint32_t seqReverse; /* counting down: the sum of the first and the last number; else 0 */

    const uint8_t* imagePalette; /* of the current still or AVI frame: entries of B, G, R and a spare byte */
    void* aviStream;
    uint32_t aviStart;
    uint32_t aviAudioBytes; /* of PCM sound for each frame */
    void* aviFrame;
    void* aviGetFrame;
    void (*imageLoader)(void); /* the kit's calls for this still; not for the host to call */
    void (*imageAlphaLoader)(void);
    VicImage* image;
    VicImage* alphaImage;
    uint32_t* alphaCombined;
    struct QTFile* qtFile;
    struct DSFile* dsFile;

    uint32_t deinterlace;     /* the kept field, 1 or 2, plus 8 for blending */
    uint32_t paletteFromFile; /* paletteSource was opened as paletteWhole says */
    uint32_t alternateColors;
    uint32_t alternateHalf;
    uint32_t firstColor, colorCount;

    void* embeddedHandle; /* the executable that carries the movie */
    uint32_t embeddedOffset;
    void* vesk;
    uint8_t* veskBuffer;    /* is outBuffer when frames can be decoded straight into that */
    uint32_t trackIds[256]; /* of a Vesk movie's sound tracks, as SFileOpen takes them */
    struct RLAFile* rla;
    uint8_t* rlaBuffer;

    int32_t listRepeat; /* repeats left of listLine */
    char listLine[1024];
    uint32_t listLineStart, listLineEnd;
    uint32_t argPlayRateNum, argPlayRateDen, argOutRateNum, argOutRateDen; /* as given to GFileOpen */
    uint32_t premultiply; /* these two are 0 for a source without alpha */
    uint32_t fillAlpha;
    VicImage imageDesc, alphaDesc;
} GFile;

/* Opens a movie, a still, a sound file, a list file (".LST") or a numbered sequence ("shot???.tga*1-50"),
 * which the caller ends with GFileClose. Formats are told by content; a name without an extension is tried
 * with those of the formats. On failure the callback gets the reason and the result is null.
 *
 * flags                     GFileOpenFlags
 * playRate, outRate         with a zero part: the source's rate, and the play rate. Frames are dropped or
 *                           repeated to get from the play rate to the output rate.
 * widthSpec, heightSpec     the scaled size. 0: the source's; -1: keep the aspect ratio; -2 to -1000: that
 *                           many times the source's; below: -1000 less thousandths of the source's. A
 *                           scaled frame of 2 GB or more fails the open: the callback gets "Out of memory",
 *                           then "Error opening: NAME", both as MessageError.
 * x, y, cropWidth, ...      the window in the scaled picture; a size of 0 is the picture's. A window of 2 GB
 *                           or more (width and height rounded up to multiples of 4, four bytes a pixel or
 *                           one in 8-bit output) fails the open as such a scaled frame does.
 * startFrame, endFrame      counted from 1, or from -1 at the end; 0: the first, and the last
 * framesPerPalette          0: GFileAllFrames. This and the next four are for 8-bit output.
 * firstColor, colorCount    the palette entries to use, cut to the palette: the record holds a first colour
 *                           of at most 256 and a count of at most 256 less that
 * alternateColors           entries at either end of those that new palettes leave alone in turn
 * staticColors, ditherMode  GFileStatic... and GFileDither...
 * paletteFile               the source whose colours choose the palettes; null or empty: this one
 * title                     starts the progress messages; null: "Processing"
 * callback                  may be null */
ZOR_API(GFile*)
GFileOpen(const char* name, uint32_t flags, uint32_t playRateNum, uint32_t playRateDen, uint32_t outRateNum,
          uint32_t outRateDen, int32_t widthSpec, int32_t heightSpec, int32_t x, int32_t y,
          uint32_t cropWidth, uint32_t cropHeight, int32_t startFrame, int32_t endFrame,
          uint32_t framesPerPalette, uint32_t firstColor, uint32_t colorCount, uint32_t alternateColors,
          uint32_t staticColors, uint32_t ditherMode, const char* paletteFile, const char* title,
          MessageCallback callback);

/* Releases the record and all that it owns; null is ignored. */
ZOR_API(void) GFileClose(GFile* gf);

/* Goes back to the first frame of the range, and clears the output and the palettes. */
ZOR_API(void) GFileReset(GFile* gf);

/* Puts the next frame into outBuffer and palette and returns 1. Where a frame cannot be read the callback is
 * told and the one before is delivered again; so is the last frame after the end. Returns 0 when the callback
 * cancels, the palette file does not open or memory runs out; after the last, call GFileReset before going
 * on.
 *
 * median      nonzero: a 3 x 3 median filter
 * smooth      softening, across in the low 16 bits and down in the high 16; 25600 is 100 %
 * levels      0 to 128: this much at either end of each channel is cut off and the rest stretched
 * brightness  in percent
 * gamma       the exponent; 1 changes nothing
 * black       colours and alpha up to this level become 0 */
ZOR_API(uint32_t)
GFileGet(GFile* gf, uint32_t median, uint32_t smooth, uint32_t levels, uint32_t brightness, float gamma,
         uint32_t black);

/* Reads up to framesPerPalette frames of gf, filtered as for GFileGet, and fills gf's range of palette with
 * the colours that suit them best. Those go where they change prevFrame least: an 8-bit frame of width x
 * height with the four borders, or null. Returns the number of frames, GFileAllFrames when the source has
 * ended, and 0 when the callback cancels or memory runs out. */
ZOR_API(uint32_t)
GFileBestPalette(GFile* gf, RgbPalette* palette, const void* prevFrame, uint32_t width, uint32_t height,
                 uint32_t pitch, int32_t padLeft, int32_t padTop, uint32_t padRight, uint32_t padBottom,
                 uint32_t median, uint32_t smooth, uint32_t levels, uint32_t brightness, float gamma,
                 uint32_t black);

/* Installs the runner for the whole process; null takes it away. */
ZOR_API(void) GFileSetThreader(GFileThreader runner);

/* Cuts the graphics switches out of cmd and turns them into the arguments of GFileOpen and GFileGet that have
 * the same names. Where a pointer is null its switch stays in cmd. paletteFile must have room for cmd, or for
 * 1024 bytes if that is less. */
ZOR_API(void)
GFileCommandLine(char* cmd, uint32_t* flags, uint32_t* playRateNum, uint32_t* playRateDen,
                 uint32_t* outRateNum, uint32_t* outRateDen, uint32_t* median, uint32_t* smooth,
                 uint32_t* levels, uint32_t* brightness, float* gamma, uint32_t* black, int32_t* widthSpec,
                 int32_t* heightSpec, int32_t* x, int32_t* y, uint32_t* cropWidth, uint32_t* cropHeight,
                 int32_t* startFrame, int32_t* endFrame, uint32_t* framesPerPalette, uint32_t* firstColor,
                 uint32_t* colorCount, uint32_t* alternateColors, uint8_t* staticColors, uint8_t* ditherMode,
                 char* paletteFile);

#endif
