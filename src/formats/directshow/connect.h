// Having the system find the filters between a source and the renderer. This is where filters first look at a
// file, and on a damaged one some never return.
#pragma once

#include "formats/directshow/com.h"

namespace zor::dshow {

// Whether the file starts as a format that only the library's own readers are to judge.
bool isOwnFormat(const char* name);

// majorType may be GUID_NULL. A search that crashes or takes too long fails; it then keeps the graph for
// good.
bool renderStream(ICaptureGraphBuilder2* builder, const GUID& majorType, IBaseFilter* source,
                  IBaseFilter* renderer);

}  // namespace zor::dshow
