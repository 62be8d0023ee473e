#pragma once

#include "support/sound.h"
#include "zorutil/csfile.h"

namespace test {

struct WriterSettings {
    uint32_t level = 0;
    bool loopSource = false;
    bool repeat = false;
    uint32_t leadInMs = 0;
    uint32_t lengthMs = 0;
    uint32_t rawFormat = 0;
    int32_t start = 0;
};

// A CSFile that writes to "blocks", after a byte that puts the blocks off the file's own alignment.
class Writer {
public:
    Writer(const std::string& name, const WriterSettings& s)
        : writer_(CSFileOpen(name.c_str(), s.level, s.loopSource, s.repeat, s.leadInMs, s.lengthMs, 0, 0, 0,
                             s.start, 0, 0, s.rawFormat, 0, nullptr),
                  CSFileClose),
          file_(ZorFileCreate(0, "blocks"), ZorFileClose) {
        if (!*this) return;
        ZorFilePut8(file_.get(), 0xEE);
        CSFileSetOutput(writer_.get(), file_.get());
    }

    explicit operator bool() const { return writer_ && file_; }
    const CSFile* operator->() const { return writer_.get(); }

    // Writes blocks until there are no more, or this many. Nothing when the file reports an error.
    std::vector<Bytes> writeBlocks(uint32_t bytesEach, size_t most = 1000) {
        std::vector<uint32_t> sizes;
        while (sizes.size() < most) {
            CSFilePut(writer_.get(), bytesEach);
            if (writer_->blockBytes == 0) break;
            sizes.push_back(writer_->blockBytes);
        }
        ZorFileFlush(file_.get(), 0);
        if (file_->writeError) return {};
        file_.reset();

        const Bytes file = readFile("blocks");
        std::vector<Bytes> blocks;
        size_t at = 1;
        for (const uint32_t size : sizes) {
            if (at + size <= file.size()) blocks.emplace_back(file.begin() + at, file.begin() + at + size);
            at += size;
        }
        EXPECT_EQ(at, file.size());
        EXPECT_EQ(writer_->totalBytes, file.size() - 1);
        return blocks;
    }

private:
    std::unique_ptr<CSFile, decltype(&CSFileClose)> writer_;
    std::unique_ptr<ZorFile, decltype(&ZorFileClose)> file_;
};

}  // namespace test
