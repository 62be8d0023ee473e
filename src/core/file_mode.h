// A ZorFile's change of direction, shared by its byte and its bit layer. The position stays; a partly
// written byte is completed, a partly read one is written over.
#pragma once

#include "zorutil/zorfile.h"

namespace zor {

void switchToReading(ZorFile& file);
void switchToWriting(ZorFile& file);

}  // namespace zor
