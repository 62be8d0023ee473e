// The two lists that a filter with a single input pin must be able to hand out.
#pragma once

#include "formats/directshow/com.h"

namespace zor::dshow {

HRESULT enumerateOnePin(IPin* pin, IEnumPins** out);
HRESULT enumerateNoTypes(IEnumMediaTypes** out);

}  // namespace zor::dshow
