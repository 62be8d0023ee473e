// A system without image codecs.
#include "formats/stills/system_codecs.h"

namespace zor::stills {

VicResult describeWithSystem(const SystemSource&, VicInfo&) {
    return VicWrongFormat;
}

VicResult decodeWithSystem(const SystemSource&, Canvas) {
    return VicWrongFormat;
}

}  // namespace zor::stills
