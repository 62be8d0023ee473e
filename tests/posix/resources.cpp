// Finds a string block in the resource tree of a Windows executable.
#include "os/resources.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/bytes.h"

namespace zor::os {
namespace {

struct Image {
    std::vector<u8> bytes;
    std::u16string block;

    ByteReader from(u64 offset) const {
        ByteReader reader(bytes);
        reader.skip(offset);
        return reader;
    }

    u32 header() const { return from(0x3C).le32(); }

    // The place in the file of an address in the loaded image.
    u64 offsetOf(u32 address) const {
        const u64 sections = u64{header()} + 24 + from(header() + 20).le16();
        for (u32 i = 0; i < from(header() + 6).le16(); i++) {
            ByteReader section = from(sections + 40 * i + 12);
            const u32 within = address - section.le32();
            if (within < section.le32()) return u64{section.le32()} + within;
        }
        return bytes.size();
    }

    u64 resourceRoot() const {
        const bool is64Bit = from(header() + 24).le16() == 0x20B;
        return offsetOf(from(header() + (is64Bit ? 152 : 136)).le32());
    }

    // What a directory's entry with that number (0: any) leads to.
    u64 child(u64 directory, u32 id) const {
        ByteReader entries = from(directory + 12);
        for (u32 count = entries.le16() + entries.le16(); count > 0; count--) {
            const bool matches = entries.le32() == id || id == 0;
            const u32 target = entries.le32() & 0x7FFFFFFF;
            if (matches) return resourceRoot() + target;
        }
        return bytes.size();
    }
};

}  // namespace

ModuleResources::ModuleResources(const char* name) {
    std::ifstream file(name, std::ios::binary);
    module_ = new Image{{std::istreambuf_iterator<char>(file), {}}, {}};
}

ModuleResources::~ModuleResources() {
    delete static_cast<Image*>(module_);
}

std::u16string_view ModuleResources::stringBlock(u16 block) const {
    constexpr u32 StringType = 6;
    Image& image = *static_cast<Image*>(module_);
    ByteReader entry =
        image.from(image.child(image.child(image.child(image.resourceRoot(), StringType), block), 0));
    ByteReader data = image.from(image.offsetOf(entry.le32()));
    image.block.clear();
    for (u32 units = entry.le32() / 2; units > 0 && !data.overrun(); units--) image.block += data.le16();
    return image.block;
}

}  // namespace zor::os
