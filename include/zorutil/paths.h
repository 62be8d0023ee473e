/* File names. A path that is rewritten as a full path needs a buffer of ZorPathSize bytes;
 * when the full path does not fit there, the path stays as it was. */
#ifndef ZORUTIL_PATHS_H
#define ZORUTIL_PATHS_H

#include "base.h"

enum { ZorPathSize = 764 };

/* Trims path and appends a backslash, unless it is empty or ends in a colon or a backslash. */
ZOR_API(void) AddBackslash(char* path);

/* The last dot of path that no colon or backslash follows, or null. */
ZOR_API(char*) HasExtension(const char* path);

/* Rewrites path as a full path. */
ZOR_API(void) ExpandFileName(char* path);

/* Rewrites path as a full path; 1 when it names a directory, which with stay becomes the current one. */
ZOR_API(uint8_t) IsDirectory(char* path, uint8_t stay);

/* Rewrites path as a full path and returns its first character, the drive letter, in upper case. */
ZOR_API(int32_t) GetDrive(char* path);

/* Rewrites path as the chosen pieces of its full path. A directory has no name and no extension. */
ZOR_API(void) GetFilePieces(char* path, uint8_t drive, uint8_t dir, uint8_t name, uint8_t ext);

/* Writes directory, as given, and a name of 12 characters made of prefix (cut to 8) and number; returns out.
 */
ZOR_API(char*) GetTempName(char* out, const char* directory, const char* prefix, uint32_t number);

#endif
