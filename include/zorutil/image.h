/* The imaging kit, through which GFileOpen reads and OGFileCreate writes still images. */
#ifndef ZORUTIL_IMAGE_H
#define ZORUTIL_IMAGE_H

#include "base.h"

/* Laid out as a BITMAPINFOHEADER. */
typedef struct VicHeader {
    uint32_t size;
    int32_t width, height;
    uint16_t planes, bitCount;
    uint32_t compression, imageBytes;
    int32_t xPixelsPerMetre, yPixelsPerMetre;
    uint32_t colorsUsed, colorsImportant;
} VicHeader;

enum { VicGreyImage = 1 }; /* in typeFlags: the colour table is the grey ramp */

/* An image of the kit, owned by the record that holds it. All zeros while it has no pixels. */
typedef struct VicImage {
    uint8_t* pixels; /* rows bottom-up: indices, or blue, green, red */
    uint32_t firstColumn, firstRow, lastColumn, lastRow;
    uint32_t rowBytes;   /* a multiple of 4 */
    uint8_t* colorTable; /* 256 entries of blue, green, red and an unused byte */
    uint32_t colorCount; /* 0 for true colour */
    uint32_t typeFlags;
    VicHeader* header;
    void* section; /* always null: the pixels are ordinary memory */
    uint32_t reserved[3];
} VicImage;

/* Readies the kit. The library calls it by itself; calling it again does no harm. */
ZOR_API(void) ZorVICInit(void);

#endif
