// GoogleTest itself. On Windows it starts a thread whose only job is to free the variables of threads that
// have ended. The emulator for 32-bit code survives no second thread, so there an idle handle takes its
// place.
#if defined(_WIN32) && !defined(_WIN64)
#include <windows.h>

static HANDLE createNoThread(void*, SIZE_T, LPTHREAD_START_ROUTINE, void*, DWORD, DWORD*) {
    return CreateEventA(nullptr, FALSE, FALSE, nullptr);
}
#define CreateThread createNoThread
#endif

#include "src/gtest-all.cc"
