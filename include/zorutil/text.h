/* Texts, numbers and frame-rate fractions. Texts are changed in place, in buffers of the caller's that have
 * room for the result. A blank is a space, a control character or a byte from 0x80 up. */
#ifndef ZORUTIL_TEXT_H
#define ZORUTIL_TEXT_H

#include "base.h"

/* Strip blanks: Trim and TrimAscii at both ends, TrimL at the start. */
ZOR_API(void) Trim(char* text);
ZOR_API(void) TrimAscii(char* text);
ZOR_API(void) TrimL(char* text);

/* Moves the first word of line, with a comma that follows it after blanks, to out. */
ZOR_API(void) GetAndRemoveFirst(char* out, char* line);

/* The same, but a word in double quotes is taken whole and without them; line is trimmed at both ends. */
ZOR_API(void) GetAndRemoveFirstQuoted(char* out, char* line);

/* Trims text and removes one pair of double quotes around it. */
ZOR_API(void) RemoveQuotes(char* text);

/* The first occurrence of character in text (0 finds the end), or null. */
ZOR_API(char*) findchar(const char* text, char character);

/* Reads a signed decimal number after optional white space; one out of range gives the nearest limit. */
ZOR_API(int32_t) atoU32(const char* text);

/* Writes value as a signed decimal number (12 bytes at most) and returns the address of the terminator. */
ZOR_API(char*) U32toa(char* buffer, uint32_t value);

/* Writes value as in "1,234,567" (27 bytes at most) and returns buffer. */
ZOR_API(char*) CommaNum(char* buffer, uint64_t value);

/* Writes a duration as in "2 hours 1 minute" (22 bytes at most) and returns buffer. */
ZOR_API(char*) GetElapsedTime(char* buffer, uint32_t milliseconds);

/* Reduces a fraction; one with a zero part stays as it is. */
ZOR_API(void) GCDNums(uint32_t* numerator, uint32_t* denominator);

/* Reads "25", "-12.5" or "30;1.001" (30 divided by 1.001) as a reduced fraction whose sign is in the
 * numerator; anything else is 0/1. Returns the first character not read. */
ZOR_API(char*) atofr(const char* text, uint32_t* numerator, uint32_t* denominator);

/* Frames per second times 100, at least 5, of a speed: milliseconds per frame when positive, minus frames per
 * second down to -1500, minus hundredths of frames per second below that. 0 gives 0. */
ZOR_API(int32_t) MakeFrameRate(int32_t speed);

#endif
