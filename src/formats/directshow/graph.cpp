/*
 * Builds a filter graph from a file to the pull renderer, then runs, moves, reads and dismantles
 * it. buildGraph must succeed before the calls that run, move or read, since they use control_ and
 * pull_ unchecked. Moving the graph raises the renderer's flushing flag, changes the state, sets
 * the position, lowers the flag and runs again. failed_ is set by a failed fetch or state change
 * and makes nextSample give up at once, until runGraph succeeds.
 */
#include "formats/directshow/graph.h"

#include <atomic>

#include "core/paths.h"
#include "formats/directshow/connect.h"
#include "formats/directshow/hand_off.h"

namespace zor::dshow {
namespace {

// The answer does not matter: a thread that has chosen the other model can use graphs all the same.
void startCom() {
    // One initialisation per process is enough: the multithreaded apartment it creates also serves
    // threads that have not initialised COM themselves.
    static std::atomic<bool> started{false};
    if (!started.exchange(true)) CoInitializeEx(nullptr, COINIT_MULTITHREADED);
}

// Wine without GStreamer makes graphs, and threads for them, but has no filter that could read any file.
bool hasStandardFilters() {
    Ref<IClassFactory> factory;
    // Asking for the class factory shows whether the splitter is installed without creating one.
    return SUCCEEDED(CoGetClassObject(CLSID_AviSplitter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                      reinterpret_cast<void**>(factory.out())));
}

// Whether test(pin, filter) holds for a pin with this direction; filter is the one it is connected to, or
// null.
template <class Test>
bool anyPin(IBaseFilter* filter, PIN_DIRECTION wanted, Test test) {
    Ref<IEnumPins> pins;
    if (FAILED(filter->EnumPins(pins.out()))) return false;
    // out() releases the previous pin before Next stores another, so no reference is left behind.
    // The loop ends at the first answer other than S_OK.
    for (Ref<IPin> pin; pins->Next(1, pin.out(), nullptr) == S_OK;) {
        PIN_DIRECTION direction;
        if (FAILED(pin->QueryDirection(&direction)) || direction != wanted) continue;
        Ref<IPin> peer;
        Ref<IBaseFilter> neighbour;
        PIN_INFO info;
        // QueryPinInfo hands over a reference to the filter in pFilter; neighbour takes it in and
        // releases it at the end of the pass.
        if (SUCCEEDED(pin->ConnectedTo(peer.out())) && SUCCEEDED(peer->QueryPinInfo(&info))) {
            *neighbour.out() = info.pFilter;
        }
        if (test(pin.get(), neighbour.get())) return true;
    }
    return false;
}

bool offers(IPin* pin, const GUID& majorType) {
    Ref<IEnumMediaTypes> types;
    if (FAILED(pin->EnumMediaTypes(types.out()))) return false;
    MediaType type;
    for (AM_MEDIA_TYPE* next = nullptr; types->Next(1, &next, nullptr) == S_OK;) {
        // Next allocates both the structure and its format block; adopt frees the former and keeps
        // the latter until the next pass or the return.
        type.adopt(next);
        if (type.majortype == majorType) return true;
    }
    return false;
}

// Follows connected outputs recursively and asks only unconnected pins for their types. With a
// source connected to a splitter, the source's pin leads on to the splitter, whose free sound pin
// can then answer for MEDIATYPE_Audio.
bool offersDownstream(IBaseFilter* filter, const GUID& majorType) {
    return anyPin(filter, PINDIR_OUTPUT, [&](IPin* pin, IBaseFilter* next) {
        return next ? offersDownstream(next, majorType) : offers(pin, majorType);
    });
}

// Tests a connection before going further up, so the match nearest to the renderer wins. type is
// cleared first because ConnectionMediaType overwrites it without freeing its format block. On
// false, type may still hold the last connection looked at.
bool findUpstream(IBaseFilter* filter, const GUID& formatType, MediaType& type) {
    return anyPin(filter, PINDIR_INPUT, [&](IPin* pin, IBaseFilter* previous) {
        type.clear();
        if (!previous || FAILED(pin->ConnectionMediaType(&type))) return false;
        return (type.majortype == MEDIATYPE_Video && type.formattype == formatType) ||
               findUpstream(previous, formatType, type);
    });
}

}  // namespace

bool Graph::buildGraph(const char* name, std::span<const AM_MEDIA_TYPE> types) {
    if (isOwnFormat(name)) return false;
    startCom();
    Ref<IMediaFilter> whole;
    // The order matters: the graph must exist before filters join it, and both ends must be in it
    // before connect. types must not be empty, as types[0] is read. A failure stops the chain and
    // leaves what was made so far in the members, for destroyGraph to release.
    const bool built =
        hasStandardFilters() && graph_.create(CLSID_FilterGraph, IID_IGraphBuilder) &&
        builder_.create(CLSID_CaptureGraphBuilder2, IID_ICaptureGraphBuilder2) &&
        SUCCEEDED(builder_->SetFiltergraph(graph_.get())) && addSource(name) &&
        SUCCEEDED(CreateMediaReaderFilter(u32(types.size()), types.data(), renderer_.out())) &&
        SUCCEEDED(graph_->AddFilter(renderer_.get(), L"Media Reader")) &&
        pull_.query(renderer_.get(), MediaReaderPullId) && connect(types[0].majortype) &&
        control_.query(graph_.get(), IID_IMediaControl) && whole.query(graph_.get(), IID_IMediaFilter) &&
        SUCCEEDED(whole->SetSyncSource(nullptr));  // without a clock it runs as fast as the reader pulls
    if (!built) return false;

    // Seeking is optional, so a failure here does not fail the build; it leaves seeksInTime_ false
    // and the duration 0.
    seeking_.query(graph_.get(), IID_IMediaSeeking);
    seeksInTime_ = selectTimeFormat(TIME_FORMAT_MEDIA_TIME);
    if (!seeksInTime_ || FAILED(seeking_->GetDuration(&duration_)) || duration_ < 0) duration_ = 0;
    return true;
}

bool Graph::addSource(const char* name) {
    // The length of -1 includes the terminator. A name that does not fit makes the conversion
    // return 0, and so the build fail.
    wchar_t wideName[NameSize];
    return MultiByteToWideChar(CP_THREAD_ACP, 0, name, -1, wideName, NameSize) != 0 &&
           SUCCEEDED(graph_->AddSourceFilter(wideName, L"Source", source_.out()));
}

bool Graph::connect(const GUID& majorType) {
    // A source that still needs a splitter offers only a byte stream.
    Ref<IPin> pin;
    const bool typed =
        SUCCEEDED(builder_->FindPin(source_.get(), PINDIR_OUTPUT, nullptr, &majorType, TRUE, 0, pin.out()));
    return renderStream(builder_.get(), typed ? majorType : GUID_NULL, source_.get(), renderer_.get());
}

bool Graph::selectTimeFormat(const GUID& format) {
    // Compared with S_OK because an unsupported format is answered with S_FALSE, which SUCCEEDED
    // would let pass.
    return seeking_ && seeking_->IsFormatSupported(&format) == S_OK &&
           SUCCEEDED(seeking_->SetTimeFormat(&format));
}

u32 Graph::countFrames() {
    if (!selectTimeFormat(TIME_FORMAT_FRAME)) return 0;
    LONGLONG frames = 0;
    const bool counted = SUCCEEDED(seeking_->GetDuration(&frames)) && frames > 0 && frames <= INT32_MAX;
    // Switches back because seekGraph and resumeAt give their positions in media time.
    selectTimeFormat(TIME_FORMAT_MEDIA_TIME);
    return counted ? u32(frames) : 0;
}

// Run, Pause and Stop may return before the change is complete, so GetState waits for it, up to
// PatienceMs. VFW_S_STATE_INTERMEDIATE is a success code and has to be ruled out separately.
bool Graph::reached(HRESULT stateChange) {
    if (FAILED(stateChange)) return false;
    OAFilterState state;
    const HRESULT result = control_->GetState(HandOff::PatienceMs, &state);
    return SUCCEEDED(result) && result != VFW_S_STATE_INTERMEDIATE;
}

bool Graph::runGraph() {
    failed_ = !reached(control_->Run());
    return !failed_;
}

bool Graph::seekGraph(i64 time) {
    if (time == 0 || !seeksInTime_) return rewindGraph();
    // Set in advance, so that each early return leaves the graph marked as failed; only runGraph
    // clears it.
    failed_ = true;
    // Flushing comes before the state change: it releases the held sample and lets a streaming
    // thread that waits in the hand-off go on, so that the filters can settle.
    pull_->SetFlushing(TRUE);
    return reached(control_->Pause()) && resumeAt(time);
}

bool Graph::rewindGraph() {
    failed_ = true;
    pull_->SetFlushing(TRUE);
    return reached(control_->Stop()) && resumeAt(0);
}

bool Graph::resumeAt(i64 time) {
    // A stream that cannot seek starts from its beginning after a stop.
    const bool moved = seeking_ && SUCCEEDED(seeking_->SetPositions(&time, AM_SEEKING_AbsolutePositioning,
                                                                    nullptr, AM_SEEKING_NoPositioning));
    // Lowered before Run, or the running graph would drop the first samples from the new position.
    // If a graph that seeks in time refuses the position, it is not run, as its samples would come
    // from the wrong place.
    pull_->SetFlushing(FALSE);
    return (moved || !seeksInTime_) && runGraph();
}

// Also serves a graph that was only partly built, hence the null checks. Flushing and Stop come
// first, so that streaming has been told to end before the references go. The resets leave null
// pointers, so a second call does nothing.
void Graph::destroyGraph() {
    if (pull_) pull_->SetFlushing(TRUE);
    if (control_) control_->Stop();
    pull_.reset();
    renderer_.reset();
    source_.reset();
    seeking_.reset();
    control_.reset();
    builder_.reset();
    graph_.reset();
}

std::optional<Sample> Graph::nextSample() {
    BYTE* data;
    LONG length;
    BOOL changed;
    LONGLONG start, end;
    // Once failed_ is set the filters are not called again, which spares the reader another full
    // wait for each further sample.
    failed_ = failed_ || FAILED(pull_->GetNextSample(&data, &length, &changed, &start, &end));
    if (failed_) return {};
    // A successful call with null data marks the end of the stream. Otherwise data points into the
    // sample that the hand-off still holds.
    return Sample{{data, size_t(length)}, start, data == nullptr, changed != FALSE};
}

bool Graph::queryConnectedType(MediaType& type) {
    type.clear();
    return SUCCEEDED(pull_->GetConnectedType(&type));
}

bool Graph::findUnconnectedPin(const GUID& majorType) {
    return offersDownstream(source_.get(), majorType);
}

bool Graph::findUpstreamType(const GUID& formatType, MediaType& type) {
    return findUpstream(renderer_.get(), formatType, type);
}

}  // namespace zor::dshow
