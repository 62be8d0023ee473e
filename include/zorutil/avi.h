/* The system's AVI service, which the graphics input, the sound input and the output writer use. */
#ifndef ZORUTIL_AVI_H
#define ZORUTIL_AVI_H

#include "base.h"

/* Starts AVIFile, the first time it is called in the process; nothing undoes that. The library calls it
 * itself before it first needs the service. */
ZOR_API(void) ZorAVIInit(void);

#endif
