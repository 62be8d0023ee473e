/* zorutil: reads, converts and writes movies, stills and sound. This header brings in every family. */
#ifndef ZORUTIL_ZORUTIL_H
#define ZORUTIL_ZORUTIL_H

#include "alloc.h"
#include "avi.h"
#include "base.h"
#include "csfile.h"
#include "dialog.h"
#include "flic.h"
#include "gfile.h"
#include "huff.h"
#include "image.h"
#include "ogfile.h"
#include "paths.h"
#include "quicktime.h"
#include "sfile.h"
#include "status.h"
#include "switches.h"
#include "system.h"
#include "text.h"
#include "threader.h"
#include "vesk.h"
#include "zentrace.h"
#include "zorfile.h"

#endif
