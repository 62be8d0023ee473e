// JPEG and TIFF decoding by the system's image codecs. They can crash on a damaged file, so callers of the
// kit guard these formats.
#pragma once

#include "formats/stills/canvas.h"

namespace zor::stills {

enum class SystemFormat { Jpeg, Tiff };

struct SystemSource {
    SystemFormat format;
    const char* name;  // null: bytes is the file
    ByteSpan bytes = {};
};

VicResult describeWithSystem(const SystemSource& source, VicInfo& info);
VicResult decodeWithSystem(const SystemSource& source, Canvas canvas);

}  // namespace zor::stills
