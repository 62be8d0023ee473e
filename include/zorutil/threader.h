/* The host's work runner, through which scaling and the alpha fill may use several threads. */
#ifndef ZORUTIL_THREADER_H
#define ZORUTIL_THREADER_H

#include "base.h"

/* The head of a job; what follows it is the library's own. */
typedef struct ThreaderJob {
    const char* name; /* "Scaling", "Fill in alpha", "Flood alpha" or "Fill flooded alpha" */
} ThreaderJob;

/* Claims and does pieces of the job until none is left. */
typedef void(ZOR_CDECL* ThreaderWorkFn)(ThreaderJob* job);

/* Must call work(job) at least once, on as many threads as it likes, and return only when every call has
 * returned. The pixels are the same for any number of threads. Installed by GFileSetThreader. */
typedef void(ZOR_CDECL* GFileThreader)(ThreaderWorkFn work, ThreaderJob* job);

#endif
