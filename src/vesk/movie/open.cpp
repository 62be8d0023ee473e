/*
 * Opens a movie from a file or an image in memory, and closes it. The Opener reads the header,
 * sizes the movie's block from it, derives the movie's fields and then settles where frames come
 * from: the caller's image, a preloaded block, or a ring with a frame buffer behind it. After that
 * the reader thread may take the movie on, and frame 1 becomes current. Steps pass results on
 * through the Opener's members, so their order is fixed.
 */
#include "core/popmal.h"
#include "vesk/movie/instance.h"
#include "vesk/movie/reader_thread.h"
#include "vesk/signature.h"
#include "vesk/video2/expand.h"

namespace zor::vesk {
namespace {

using Settings = VeskMovieOpenSettings;

constexpr const char* OutOfMemory = "Out of memory.";

// Just the pointer is kept, and all threads share it, so a recorded text must stay in memory.
constinit std::atomic<const char*> errorText{""};
constinit std::atomic<u32> nextSerial{0};

bool fail(const char* text) {
    VeskRecordError(text);
    return false;
}

// Merges what the caller asks for with what the header says. The result goes to the movie; the
// Opener keeps the caller's own flags beside it and still tests those in places.
u32 instanceFlags(const VeskHeader& header, u32 openFlags) {
    constexpr u32 FromHeader = MovieSliceCode | MovieFullRange | MovieGrey;
    u32 flags = (openFlags | (header.flags & FromHeader)) & 0x7FFFFFFF;
    if (flags & OpenSoundOnly) flags = (flags & ~OpenSoundOnly) | OpenNoPlanes;
    // Alpha needs both sides: the file must have it and the caller must ask for it.
    if (!(header.flags & OpenAlpha)) flags &= ~OpenAlpha;
    if (flags & (OpenFromMemory | OpenPreload)) flags |= OpenNoReaderThread;
    if (VeskIsSecondGen(header.signature)) return flags & ~OpenScaleMode;

    // The caller's scale mode wins over the header's. Of the revisions, g sets both flags below, h
    // just MovieOlderCoding and i neither.
    if (!(flags & OpenScaleMode)) flags |= header.flags & OpenScaleMode;
    if (revisionOf(header.signature) <= 'h') flags |= MovieOlderCoding;
    if (revisionOf(header.signature) <= 'g') flags |= MovieChromaSwapped;
    return flags;
}

// One open, step by step. A step that fails records why; the members then release what was gained.
class Opener {
public:
    Opener(const void* source, u32 flags, const Settings& settings)
        : source_(source), flags_(flags), settings_(settings) {}

    Owned<Movie> open() {
        if (!openSource() || !readHeader() || !readTables()) return nullptr;
        describe();
        if (!checkFrames() || !allocateVideo() || !provideFrames() || !startReading()) return nullptr;
        return std::move(movie_);
    }

private:
    bool openSource() {
        if (flags_ & OpenFromMemory) return true;
        const bool hasInstaller = (flags_ & OpenIoInstaller) && settings_.installer;
        const Holding holding(globalIoLock);
        if (!(hasInstaller ? settings_.installer : VeskIOInstallDefault)(file_, source_, flags_))
            return fail(*lastError() != '\0' ? lastError() : "Error opening file.");
        // Has to come before the header is read, so that reading begins at the offset.
        if ((flags_ & OpenAtStartOffset) && settings_.startOffset != 0) file_.startAt(settings_.startOffset);
        return true;
    }

    bool readNext(void* dest, u32 bytes) {
        if (!(flags_ & OpenFromMemory)) return file_.readHeader(dest, bytes);
        // imageOffset_ never passes imageSize, so the difference cannot wrap, as a sum could. With
        // 44 of 100 bytes read, 56 are left and a request for 60 fails.
        if (bytes > settings_.imageSize - imageOffset_) return false;
        std::memcpy(dest, static_cast<const u8*>(source_) + imageOffset_, bytes);
        imageOffset_ += bytes;
        return true;
    }

    bool readHeader() {
        if (!readNext(&header_, sizeof header_)) return fail("Not a Vesk file.");
        const char* const fault = header_.fault();
        return !fault || fail(fault);
    }

    bool readTables() {
        // The tables share the Movie's block and keep their file order: extra words, three tables
        // with a word per track, then frame offsets. With no extra words, 2 tracks and 3 frames,
        // the tables start at words 0, 2, 4 and 6.
        const u32 bytes = (header_.extraWords() + header_.tableWords()) * 4;
        u32* words = nullptr;
        PopmalPieces<1> pieces;
        movie_ = popmalRecord<Movie>(popmalAdd(pieces, bytes, &words), "veskread");
        if (!movie_) return fail(OutOfMemory);
        if (!readNext(words, bytes)) return fail("Error reading Vesk header.");

        movie_->largestChunks = words + header_.extraWords();
        movie_->trackWords = movie_->largestChunks + header_.trackCount;
        movie_->trackIds = movie_->trackWords + header_.trackCount;
        // The entry beyond the frame count tells where the last frame ends.
        movie_->frames = {{movie_->trackIds + header_.trackCount, header_.frameCount + 1}};
        return true;
    }

    void describe() {
        Movie& movie = *movie_;
        movie.header = header_;
        movie.signature = header_.signature;
        movie.headerFlags = header_.flags;
        movie.flags = instanceFlags(header_, flags_);
        movie.frameCount = header_.frameCount;
        movie.trackCount = header_.trackCount;
        movie.currentFrame = Movie::NoFrame;
        movie.decodeVideo = true;

        // Mode 3 turns 640 by 480 into 1280 by 480, mode 1 into 640 by 960, and mode 4 doubles
        // both. The planes are sized from the unscaled fields.
        const u32 mode = (movie.flags & OpenScaleMode) >> 28;
        movie.unscaledWidth = header_.width;
        movie.unscaledHeight = header_.height;
        movie.width = header_.width * (mode == 3 || mode == 4 || mode == 5 ? 2 : 1);
        movie.height = header_.height * (mode == 1 || mode == 2 || mode == 4 || mode == 5 ? 2 : 1);
        Vesk2SliceLayout(movie.layout, movie.height, movie.signature, movie.flags, movie.width);

        const bool overridden = (flags_ & OpenOverrideRate) && settings_.rateNumerator != Settings::None;
        movie.rateNumerator = overridden ? settings_.rateNumerator : header_.rateNumerator;
        movie.rateDenominator = overridden ? settings_.rateDenominator : header_.rateDenominator;
        // Rounds to the nearest whole rate, but to no less than 1: 30000 / 1001 becomes 30500 /
        // 1001, which is 30. A zero denominator leaves the field alone.
        if (const u64 denominator = movie.rateDenominator)
            movie.framesPerSecond = std::max(u32((movie.rateNumerator + denominator / 2) / denominator), 1u);
    }

    bool checkFrames() {
        // No value means a bad table, while a largest size of 0 is still a value.
        const std::optional<u32> largest = movie_->frames.checkedLargest(header_);
        largestFrame_ = largest.value_or(0);
        return largest || fail("This file has bad frame size data.");
    }

    bool allocateVideo() {
        if (movie_->flags & OpenNoPlanes) return true;
        movie_->video = VeskBufferSetAlloc(*movie_, movie_->layout);
        movie_->planes = movie_->video.get();
        return movie_->video || fail(OutOfMemory);
    }

    // A setting that counts, or 0.
    u32 setting(OpenFlags flag, u32 value) const {
        return (flags_ & flag) && value != Settings::None ? value : 0;
    }

    // About a second of the movie, or all of it where that is not much more.
    CheckedSize ringSize() const {
        constexpr u32 NotMuchMore = 256 << 10;
        u64 size = setting(OpenIoBufferSize, settings_.ioBufferSize);
        if (size == 0) size = movie_->frames.veskMaxSecondSize(movie_->framesPerSecond);
        // With a sizeField of 1000000, a second of 800000 bytes plus 262144 reaches it, so the
        // ring gets 1000016 bytes. The sums are in 64 bits and cannot wrap.
        if (size + NotMuchMore >= header_.sizeField) size = u64{header_.sizeField} + 16;
        return VeskIoProvider::bufferSize(size);
    }

    // Not cleared: only what the file really holds is ever touched, whatever sizes its header claims.
    bool allocateIoBlock(CheckedSize size) {
        movie_->ioBlock.reset(static_cast<u8*>(zormalloc(size.value(), "veskread", __LINE__)));
        return movie_->ioBlock || fail(OutOfMemory);
    }

    bool provideFrames() {
        Movie& movie = *movie_;
        const u32 first = movie.frames.offset(0);
        if (flags_ & OpenFromMemory) {
            // An image that ends early is not refused here; startReading turns this into a read
            // error.
            isCutShort_ = movie.frames.offset(movie.frameCount) > settings_.imageSize;
            movie.preloaded = static_cast<const u8*>(source_) + std::min(first, settings_.imageSize);
            return true;
        }

        movie.io.file.takeOver(file_);
        const i32 rate = i32(setting(OpenSimulateRate, settings_.simulatedRate));
        const VeskIoProvider::Info info{header_.movieSize(), first, u32(std::max(rate, 0))};
        if (flags_ & OpenPreload) {
            const u32 size = header_.movieSize() - first;
            // Asks for at least one byte, because VeskSetFrame tells a preloaded movie by its
            // pointer not being null.
            if (!allocateIoBlock(std::max(size, 1u))) return false;
            movie.preloaded = movie.ioBlock.get();
            movie.io.setInfo({}, info);
            isCutShort_ = movie.io.readFrame(0, first, movie.ioBlock.get(), size) != size;
            movie.io.file.close();
            return true;
        }

        const CheckedSize ringBytes = ringSize();
        // The frame buffer lies right behind the ring and has room for the largest frame.
        if (!allocateIoBlock(ringBytes + largestFrame_)) return false;
        movie.frameBuffer = movie.ioBlock.get() + ringBytes.value();
        movie.io.setInfo({movie.ioBlock.get(), movie.frameBuffer}, info);
        return true;
    }

    bool startReading() {
        Movie& movie = *movie_;
        // The thread takes this lock for frame reads, so it must exist before the movie is listed.
        if (!movie.priorityLock.create(os::MutexKernel)) return fail(OutOfMemory);
        if (!(movie.flags & OpenNoReaderThread) && !joinReaderThread(movie))
            movie.flags |= OpenNoReaderThread;
        // Tests the caller's flags, not the movie's: a movie that merely failed to join the thread
        // does not have its ring filled here.
        if (!movie.preloaded && (flags_ & OpenNoReaderThread) && !(flags_ & OpenNoRingFill)) {
            while (movie.io.idle() != 0) continue;
        }
        movie.serial = nextSerial++;
        VeskSetFrame(movie, 1);
        // Set after VeskSetFrame, which would return early on a read error and leave no current
        // frame.
        if (isCutShort_) movie.readError = true;
        return true;
    }

    const void* const source_;
    const u32 flags_;
    const Settings& settings_;
    VeskFile file_;  // until the movie takes it over
    u32 imageOffset_ = 0;
    VeskHeader header_{};
    u32 largestFrame_ = 0;
    bool isCutShort_ = false;  // some of the frames that should be in memory are not
    Owned<Movie> movie_;
};

}  // namespace

void VeskRecordError(const char* text) {
    errorText = text;
}

const char* lastError() {
    return errorText;
}

VeskInstance* VeskMovieOpen(const void* source, u32 flags, const VeskMovieOpenSettings& settings) {
    VeskInitGlobals();
    Vesk2InstallLumaKernels();
    VeskRecordError("");
    return Opener(source, flags, settings).open().release();
}

Movie::~Movie() {
    // Keeps the thread from starting further ring reads for this movie. The thread must have let
    // go before priorityLock is destroyed, since it locks that too.
    closing = true;
    if (usesReaderThread) leaveReaderThread(*this);
    priorityLock.destroy();
}

void VeskMovieClose(VeskInstance* instance) {
    if (instance) Release()(&movieOf(instance));
}

}  // namespace zor::vesk
