/* What every family of the interface shares. */
#ifndef ZORUTIL_BASE_H
#define ZORUTIL_BASE_H

#include <stdint.h>

#ifdef _WIN32
#define ZOR_STDCALL __stdcall
#define ZOR_CDECL __cdecl
#else
#define ZOR_STDCALL
#define ZOR_CDECL
#endif

#ifdef __cplusplus
#define ZOR_API(type) extern "C" type ZOR_STDCALL
#else
#define ZOR_API(type) extern type ZOR_STDCALL
#endif

/* An HWND and an HINSTANCE, so that these headers do without <windows.h>. */
typedef void* ZorWindow;
typedef void* ZorModule;

typedef struct RgbColor {
    uint8_t r, g, b;
} RgbColor;

typedef struct RgbPalette {
    RgbColor colors[256];
} RgbPalette;

typedef enum MessageLevel {
    MessageProgress = 0,
    MessageFirstProgress = 1, /* the first progress message of a run */
    MessageError = 2,
    MessageRefused = 3, /* the user would not have the output overwritten; the text is null */
    MessageWarning = 4
} MessageLevel;

/* Receives progress, errors and warnings; the text lasts for the call only. A nonzero answer cancels after
 * the progress messages of GFileGet and GFileBestPalette and is ignored after every other message. */
typedef uint8_t(ZOR_STDCALL* MessageCallback)(const char* text, uint32_t level);

#endif
