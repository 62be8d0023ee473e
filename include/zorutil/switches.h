/* Command-line switches: a slash, one character and, directly after it, the value. Give letters in upper
 * case; they match either case. Each call takes the first switch whose value has the wanted shape and cuts
 * it out of cmd. An absent switch yields the default and leaves cmd alone. */
#ifndef ZORUTIL_SWITCHES_H
#define ZORUTIL_SWITCHES_H

#include "base.h"

/* 1 when the switch is there without a value. */
ZOR_API(uint8_t) GetSwitch(char* cmd, char letter);

/* A signed decimal number; terms joined by plus signs are added up. */
ZOR_API(int32_t) GetSwitchNum(char* cmd, char letter, int32_t defaultValue);

/* A signed decimal number, without sums. */
ZOR_API(int32_t) GetSwitchNumPtr(char* cmd, char letter, int32_t defaultValue);

/* A fraction as atofr reads it, starting with a digit or a minus sign and a digit. */
ZOR_API(void)
GetSwitchFractional(char* cmd, char letter, uint32_t* numerator, uint32_t* denominator,
                    uint32_t defaultNumerator, uint32_t defaultDenominator);

/* A text in double quotes, or up to the next blank or slash; 1 when found.
 * out must have room for cmd and for the default. */
ZOR_API(uint8_t) GetSwitchStr(char* cmd, char letter, char* out, const char* defaultText);

/* Lets each /-X remove itself and every /X before it. */
ZOR_API(void) RemoveMinusSwitches(char* cmd);

#endif
