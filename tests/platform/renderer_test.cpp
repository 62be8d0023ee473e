// The DirectShow renderer by itself, with the test in the place of the filter before it.
#include <future>

#include "formats/dib.h"
#include "formats/directshow/frame_rate.h"
#include "platform/avi_file.h"

namespace {

using namespace zor;
using namespace zor::dshow;
using namespace std::chrono_literals;
using test::Bytes;

// The braces clear the remaining fields, so the type carries no format block and its copies have
// nothing to free.
AM_MEDIA_TYPE videoType(const GUID& subtype, const GUID& formatType = FORMAT_VideoInfo) {
    AM_MEDIA_TYPE type{};
    type.majortype = MEDIATYPE_Video;
    type.subtype = subtype;
    type.formattype = formatType;
    return type;
}

struct Pulled {
    HRESULT result;
    int byte;  // -1: no data
    LONGLONG start;
    bool changed;

    bool operator==(const Pulled&) const = default;
};

// The end of the stream is a success without data, not an error, and it comes with a start of 0
// and no type change.
constexpr Pulled End{S_OK, -1, 0, false};

class Renderer : public testing::Test {
protected:
    Renderer() {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        const AM_MEDIA_TYPE types[] = {videoType(MEDIASUBTYPE_RGB24), videoType(MEDIASUBTYPE_RGB32)};
        CreateMediaReaderFilter(2, types, filter.out());
        reader.query(filter.get(), MediaReaderPullId);
        filter->FindPin(L"Input", pin.out());
        input.query(pin.get(), IID_IMemInputPin);
    }

    // The filter is stopped and disconnected before the references go. Once the others are
    // released, only the one in filter should remain, so AddRef must return 2; a higher count
    // means that something still holds the filter. Release takes back the extra reference.
    ~Renderer() override {
        filter->Stop();
        pin->Disconnect();
        allocator.reset();
        input.reset();
        pin.reset();
        reader.reset();
        EXPECT_EQ(filter->AddRef(), 2u);
        filter->Release();
    }

    // The test has no filter upstream, so the pin is given itself as the partner. The allocator
    // gets two buffers of 16 bytes, and must be set up before Commit, without which GetBuffer
    // gives no samples.
    void connectAndRun() {
        const AM_MEDIA_TYPE type = videoType(MEDIASUBTYPE_RGB24);
        ALLOCATOR_PROPERTIES wanted{2, 16, 1, 0}, given;
        ASSERT_EQ(pin->ReceiveConnection(pin.get(), &type), S_OK);
        ASSERT_EQ(input->GetAllocator(allocator.out()), S_OK);
        allocator->SetProperties(&wanted, &given);
        allocator->Commit();
        filter->Run(0);
    }

    // Sends one sample of a single byte that starts and ends at the same time. Receive may wait
    // until the sample is taken or flushed, so a caller that also has to pull needs
    // pushFromThread.
    HRESULT push(BYTE byte, REFERENCE_TIME time = 0, const GUID* newSubtype = nullptr) {
        Ref<IMediaSample> sample;
        BYTE* data;
        allocator->GetBuffer(sample.out(), nullptr, nullptr, 0);
        sample->GetPointer(&data);
        *data = byte;
        sample->SetActualDataLength(1);
        sample->SetTime(&time, &time);
        if (newSubtype) {
            AM_MEDIA_TYPE type = videoType(*newSubtype);
            sample->SetMediaType(&type);
        }
        return input->Receive(sample.get());
    }

    // The future of std::async waits in its destructor, so a push that never returns would hang
    // the test rather than go unnoticed.
    std::future<HRESULT> pushFromThread(BYTE byte) {
        return std::async(std::launch::async, [=, this] { return push(byte); });
    }

    Pulled pull() {
        BYTE* data;
        LONG length;
        BOOL changed;
        LONGLONG start, end;
        const HRESULT result = reader->GetNextSample(&data, &length, &changed, &start, &end);
        return {result, length == 1 ? *data : -1, start, changed != 0};
    }

    Ref<IBaseFilter> filter;
    Ref<IMediaReaderPull> reader;
    Ref<IPin> pin;
    Ref<IMemInputPin> input;
    Ref<IMemAllocator> allocator;
};

TEST_F(Renderer, AcceptsTheListedTypesOnly) {
    const auto accepts = [&](const AM_MEDIA_TYPE& type) { return pin->QueryAccept(&type) == S_OK; };
    EXPECT_TRUE(accepts(videoType(MEDIASUBTYPE_RGB32)));
    EXPECT_FALSE(accepts(videoType(MEDIASUBTYPE_YUY2)));
    EXPECT_FALSE(accepts(videoType(MEDIASUBTYPE_RGB32, FORMAT_VideoInfo2)));

    BYTE block[2] = {1, 2};
    AM_MEDIA_TYPE exact = videoType(MEDIASUBTYPE_YUY2);
    exact.pbFormat = block;
    exact.cbFormat = sizeof block;
    reader->AddAcceptedType(&exact);
    EXPECT_TRUE(accepts(exact));
    // The offered type points at the same array, so the refusal shows that the filter compares
    // with the bytes as they were when the type was added.
    block[1]++;
    EXPECT_FALSE(accepts(exact));
    // An empty subtype matches any, and a listed type without a format block accepts whatever
    // block is offered.
    const AM_MEDIA_TYPE anySubtype = videoType(GUID_NULL);
    reader->AddAcceptedType(&anySubtype);
    EXPECT_TRUE(accepts(exact));

    MediaType connected;
    EXPECT_EQ(reader->GetConnectedType(&connected), VFW_E_NOT_CONNECTED);
    EXPECT_EQ(reader->AddAcceptedType(nullptr), E_POINTER);
}

TEST_F(Renderer, HandsOverSamplesWithTheirTimesAndTypes) {
    NEEDS_THREADS_OR_WINDOWS();
    connectAndRun();
    const auto streamer = std::async(std::launch::async, [&] {
        // The segment start is added to the sample times, so 0, 10 and 20 arrive as 1000, 1010 and
        // 1020.
        pin->NewSegment(1000, 2000, 1);
        push(1, 0);
        push(2, 10);
        push(3, 20, &MEDIASUBTYPE_RGB32);
        pin->EndOfStream();
    });
    EXPECT_EQ(pull(), (Pulled{S_OK, 1, 1000, true}));
    EXPECT_EQ(pull(), (Pulled{S_OK, 2, 1010, false}));
    MediaType type;
    // The streamer may already be offering the RGB32 sample here, but the connected type has to
    // stay that of the last sample pulled.
    reader->GetConnectedType(&type);
    EXPECT_EQ(type.subtype, MEDIASUBTYPE_RGB24);
    EXPECT_EQ(pull(), (Pulled{S_OK, 3, 1020, true}));
    EXPECT_EQ(pull(), End);
    EXPECT_EQ(pull(), End);
}

TEST_F(Renderer, KeepsWhatArrivesBetweenASeekAndTheRun) {
    NEEDS_THREADS_OR_WINDOWS();
    connectAndRun();
    reader->SetFlushing(TRUE);
    // While flushing, the sample is discarded with S_OK and without waiting, so this push can run
    // on the test's own thread.
    EXPECT_EQ(push(1), S_OK);  // dropped
    filter->Pause();
    std::future<HRESULT> first = pushFromThread(2);
    // Still waiting after 50 ms, the sample has been held and not dropped, although the reader is
    // flushing. It must survive the end of the flush and the change to running.
    EXPECT_EQ(first.wait_for(50ms), std::future_status::timeout);
    reader->SetFlushing(FALSE);
    filter->Run(0);
    EXPECT_EQ(pull().byte, 2);

    // An end of stream that arrives while paused must likewise be kept until the filter runs.
    filter->Pause();
    pin->EndOfStream();
    filter->Run(0);
    EXPECT_EQ(pull(), End);
}

TEST_F(Renderer, StrandsNoThreadWhicheverComesFirst) {
    NEEDS_THREADS_OR_WINDOWS();
    connectAndRun();
    // Ninety rounds run each of the three ways to interrupt a push 30 times, 15 of them after
    // giving up the time slice, so that the push and the interruption can meet in either order.
    // Each way has its own result: S_OK, S_FALSE or VFW_E_WRONG_STATE.
    for (int round = 0; round < 90; round++) {
        std::future<HRESULT> pushed = pushFromThread(1);
        if (round % 2) Sleep(0);
        if (round % 3 == 0) {
            reader->SetFlushing(TRUE);
            EXPECT_EQ(pushed.get(), S_OK);
            reader->SetFlushing(FALSE);
        } else if (round % 3 == 1) {
            pin->BeginFlush();
            EXPECT_EQ(pushed.get(), S_FALSE);
            pin->EndFlush();
        } else {
            filter->Stop();
            EXPECT_EQ(pushed.get(), VFW_E_WRONG_STATE);
            filter->Run(0);
        }
        // Sent from another thread, so the end may come before or after the pull begins to wait.
        const auto ended = std::async(std::launch::async, [&] { pin->EndOfStream(); });
        ASSERT_EQ(pull(), End);
        filter->Stop();
        filter->Run(0);
    }
}

TEST(MpegRate, ComesFromTheSequenceHeader) {
    const auto rate = [](const Bytes& header) {
        const FrameRate found = MpegFrameRate(header);
        return std::pair(found.numerator, found.denominator);
    };
    // The low four bits of the eighth byte select the rate: 3 is 25 and 7 is 60000 / 1001. Code 9
    // is not defined and the last header is too short, so both give 0 / 0.
    EXPECT_EQ(rate({0, 0, 1, 0xB3, 0x16, 0x01, 0x20, 0x13}), std::pair(25u, 1u));
    EXPECT_EQ(rate({0, 0, 1, 0xB3, 0x16, 0x00, 0xF0, 0xC7}), std::pair(60000u, 1001u));
    EXPECT_EQ(rate({0, 0, 1, 0xB3, 0x16, 0x00, 0xF0, 0xC9}), std::pair(0u, 0u));
    EXPECT_EQ(rate({0, 0, 1, 0xB3}), std::pair(0u, 0u));
}

TEST(Dib, AFormatWithoutColorsIsGrey) {
    const std::optional<DibFormat> format = readDibFormat(test::bitmapHeader(2, 2, 4));
    // Sixteen entries step by one, so the last is 0x0F0F0F and not white; entry 16 lies past them
    // and stays zero.
    EXPECT_EQ(loadLe<u32>(format->colorTable + 4 * 15), 0x0F0F0Fu);
    EXPECT_EQ(loadLe<u32>(format->colorTable + 4 * 16), 0u);
    // Refused are a width of zero, 12 bits a pixel, a negative width, a height that cannot be
    // negated in 32 bits, and a block one byte short of the 40-byte header.
    for (const Bytes& header :
         {test::bitmapHeader(0, 2, 8), test::bitmapHeader(2, 2, 12), test::bitmapHeader(-2, 2, 8),
          test::bitmapHeader(2, INT32_MIN, 8), Bytes(39)}) {
        EXPECT_FALSE(readDibFormat(header));
    }
}

TEST(Dib, WidensGreenAndFitsAnotherSize) {
    Bytes header = test::bitmapHeader(2, 1, 16);
    // Byte 16 is the low byte of the compression field; with BI_BITFIELDS the three colour masks
    // follow the header.
    header[16] = BI_BITFIELDS;
    for (const u32 mask : {0xF800, 0x07E0, 0x001F}) test::put32(header, mask);
    const std::optional<DibFormat> format = readDibFormat(header);
    ASSERT_EQ(format->deliveredBits(), 24u);

    // One column less and one row more; the bottom row comes first.
    Bytes frame(8, 9);
    // The first pixel is 0x17E1: red 2, green 63 and blue 1. Shifted up to 8 bits they are 0x10,
    // 0xFC and 0x08, stored blue first. The second column is cut off. The added bottom row and the
    // padding byte keep their 9s.
    copyDib(frame.data(), 1, 2, *format, Bytes{0xE1, 0x17, 0xFF, 0xFF});
    EXPECT_EQ(frame, (Bytes{9, 9, 9, 9, 0x08, 0xFC, 0x10, 9}));
}

}  // namespace
