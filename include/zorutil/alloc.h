/* The library's allocator. Blocks pass freely between host and library, on any thread. */
#ifndef ZORUTIL_ALLOC_H
#define ZORUTIL_ALLOC_H

#include "base.h"

/* A 32-byte-aligned, uninitialised block that the caller releases with utilfree.
 * Null for a size of 0 and when memory runs out. */
ZOR_API(void*) utilmalloc(uint32_t size);

/* As utilmalloc, with the source position under which a profiler is to list the block. */
ZOR_API(void*) utilmalloci(uint32_t size, const char* file, uint32_t line);

/* Releases a block; null is ignored. */
ZOR_API(void) utilfree(void* block);

#endif
