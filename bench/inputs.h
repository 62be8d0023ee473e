// Inputs that the benchmark makes for itself. Each function returns the name of the file that it wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

Bytes readFile(const std::string& name);

// The sound of source as a WAV file.
std::string writeWav(const std::string& source);

// A first-generation Vesk movie without sound, played so many times over.
std::string writeRepeatedMovie(const std::string& source, uint32_t times);

// Ten raw frames of one pattern.
std::string writeRawFrames(uint32_t width, uint32_t height);

// A QuickTime movie of 320 x 240 raw pixels whose frames all lie in one place.
std::string writeQuickTimeMovie(uint32_t frames);
