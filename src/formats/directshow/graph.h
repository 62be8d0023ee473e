#pragma once

#include <optional>

#include "formats/directshow/reader_filter.h"
#include "os/guard.h"

namespace zor::dshow {

constexpr i64 Second = 10'000'000;  // in the units of all times here

struct Sample {
    ByteSpan data;  // lasts until the graph's next call
    i64 start;
    bool ended;
    bool formatChanged;
};

// A filter graph from a file to the library's renderer. Whatever returns bool tells whether it succeeded.
class Graph {
public:
    // The types are those that the renderer accepts, all of one major type.
    bool buildGraph(const char* name, std::span<const AM_MEDIA_TYPE> types);
    bool runGraph();
    void destroyGraph();

    // Goes by a rewind when the graph cannot seek.
    bool seekGraph(i64 time);
    bool rewindGraph();

    // After a failure, each further call fails at once until the graph is moved.
    std::optional<Sample> nextSample();

    bool queryConnectedType(MediaType& type);

    // Of the whole stream; 0 when the graph does not know.
    i64 duration() const { return duration_; }
    u32 countFrames();

    // Whether the source, or a filter behind it, has an unconnected output of this major type.
    bool findUnconnectedPin(const GUID& majorType);

    // The video connection with this format type that is nearest to the renderer.
    bool findUpstreamType(const GUID& formatType, MediaType& type);

private:
    bool addSource(const char* name);
    bool connect(const GUID& majorType);
    bool selectTimeFormat(const GUID& format);
    bool reached(HRESULT stateChange);
    bool resumeAt(i64 time);

    Ref<ICaptureGraphBuilder2> builder_;
    Ref<IGraphBuilder> graph_;
    Ref<IMediaControl> control_;
    Ref<IMediaSeeking> seeking_;
    Ref<IBaseFilter> source_;
    Ref<IBaseFilter> renderer_;
    Ref<IMediaReaderPull> pull_;
    i64 duration_ = 0;
    bool seeksInTime_ = false;
    bool failed_ = false;
};

// Destroys a stream with a member graph, whatever its filters do.
template <class Stream>
void closeStream(Stream* stream) {
    if (!stream) return;
    // After a crash the graph is in no state to be touched again, and what it still holds is given up.
    if (!os::guarded([&] { stream->graph.destroyGraph(); })) new (&stream->graph) Graph;
    Owned<Stream> closed(stream);
}

// A stream on which open(name) has succeeded, or null.
template <class Stream>
Stream* openStream(const char* name, bool (Stream::*open)(const char*)) {
    Stream* stream = allocateRecord<Stream>(Tag).release();
    bool opened = false;
    if (stream && os::guarded([&] { opened = (stream->*open)(name); }) && opened) return stream;
    closeStream(stream);
    return nullptr;
}

}  // namespace zor::dshow
