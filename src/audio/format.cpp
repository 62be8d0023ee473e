/*
 * Holds the constant tables of the format and derives a track's frame layout from its rate,
 * channel count and coding. The band edges in Hz become coefficient indices here, and the encoder,
 * the hearing model and the quantizer all split the spectrum by them.
 */
#include "audio/format.h"

namespace zor::audio {

const std::array<u32, MaxBands> AudioBandEdges = {0,    100,  200,  300,  400,  510,   630,  770,  920,
                                                  1080, 1270, 1480, 1720, 2000, 2320,  2700, 3150, 3700,
                                                  4400, 5300, 6400, 7700, 9500, 12000, 15500};

const std::array<u8, 16> AudioRunLengths = {2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 32, 64};

// Entry k is 10^(0.0664 k).
const std::array<float, StepCount> AudioQuantSteps = {
    1.0f,       1.1651987f, 1.3576881f, 1.5819764f, 1.8433169f, 2.1478305f, 2.5026493f, 2.9160838f,
    3.3978171f, 3.9591322f, 4.613176f,  5.3752666f, 6.2632537f, 7.297935f,  8.503545f,  9.908319f,
    11.545161f, 13.452407f, 15.674727f, 18.264172f, 21.281391f, 24.797049f, 28.89349f,  33.666656f,
    39.228348f, 45.70882f,  53.259857f, 62.05832f,  72.31027f,  84.25584f,  98.1748f,   114.39314f,
    133.29074f, 155.31021f, 180.96725f, 210.86281f, 245.69708f, 286.28592f, 333.58f,    388.68698f,
    452.89758f, 527.7157f,  614.8936f,  716.47327f, 834.83374f, 972.74725f, 1133.4438f, 1320.6873f,
    1538.8632f, 1793.0814f, 2089.2961f, 2434.445f,  2836.6123f, 3305.2173f, 3851.2349f, 4487.454f,
    5228.7754f, 6092.5625f, 7099.0464f, 8271.8f,    9638.29f,   11230.523f, 13085.792f, 15247.548f,
    17766.424f, 20701.414f, 24121.26f,  28106.062f, 32749.148f, 38159.266f, 44463.125f, 51808.38f,
    60367.055f, 70339.62f,  81959.63f,  95499.26f,  111275.62f, 129658.2f,  151077.58f, 176035.39f,
    205116.22f, 239001.16f, 278483.84f, 324489.03f, 378094.2f,  440554.88f, 513333.97f, 598136.06f,
    696947.4f,  812082.2f,  946237.2f,  1102554.4f, 1284694.9f, 1496924.9f, 1744214.9f, 2032357.0f};

FrameLayout::FrameLayout(u32 rate, u32 channels, Coding kind) : coding(kind) {
    const u32 interleaved = coding == Coding::Fft ? channels : 1;
    // Interleaving two channels doubles both length and nyquist, so the spacing of the bins in Hz
    // stays the same.
    length = (rate >= 44100 ? 2048 : rate >= 22050 ? 1024 : 512) * interleaved;
    blocks = channels / interleaved;
    nyquist = u32((u64{rate} * interleaved + 1) / 2);
    // Bands that would start at or above nyquist are dropped: at 22050 Hz mono, nyquist is 11025
    // and 23 bands remain.
    for (; bands < MaxBands && AudioBandEdges[bands] < nyquist; bands++) {
        // Halving before the division and doubling after it makes each start even, so a bin's real
        // and imaginary parts share a band. For mono at 44100 Hz, 920 Hz gives bin 42 and index
        // 84.
        bandStarts[bands] = 2 * (AudioBandEdges[bands] * (length / 2) / nyquist);
    }
    bandStarts[bands] = length;
}

}  // namespace zor::audio
