/*
 * Reads both forms of bitmap header into one Header, taking or skipping every field in its stored
 * order, since the reader's position alone decides what comes next.
 */
#include "formats/dib_header.h"

namespace zor::dib {

Header readHeader(ByteReader& in) {
    Header header{};
    header.size = in.le32();
    const bool core = header.size == CoreHeaderBytes;
    header.width = core ? in.le16() : in.le32();
    const u32 height = core ? in.le16() : in.le32();
    header.topDown = i32(height) < 0;
    // Unsigned subtraction also copes with 0x80000000, whose negation does not fit in an i32.
    header.height = header.topDown ? 0 - height : height;
    in.skip(2);  // planes
    header.bits = in.le16();
    if (!core) {
        header.compression = in.le32();
        in.skip(12);  // image size, resolution
        header.colorsUsed = in.le32();
        in.skip(4);  // important colours
    }
    return header;
}

}  // namespace zor::dib
