/* The status window: one per process, with no thread of its own. Every call belongs to the thread that
 * opened it, which keeps it alive with StatusCheck. Texts are copied and cut to 1023 characters. */
#ifndef ZORUTIL_STATUS_H
#define ZORUTIL_STATUS_H

#include "base.h"

enum {
    StatusReportTag = 0x1234,   /* dwData of the WM_COPYDATA that StatusClose sends to the parent */
    StatusRestoreNotice = 0x900 /* message to the parent when the minimised window is restored */
};

/* Called once, when the user confirms cancelling. */
typedef void(ZOR_STDCALL* StatusCancelFn)(void);

/* Names the module that has icon 101 and the parent (or null); noWait forbids StatusClose to wait. */
ZOR_API(void) StatusInit(ZorModule module, ZorWindow parent, uint8_t noWait);

/* Creates the window, hidden until the first StatusSet; cancel may be null. 0 when the system refuses. */
ZOR_API(uint32_t) StatusOpen(const char* title, const char* text, StatusCancelFn cancel);

/* Shows the window with this status line. Nothing happens without a window. */
ZOR_API(void) StatusSet(const char* line);

/* Dispatches the calling thread's pending messages. */
ZOR_API(void) StatusCheck(void);

/* Asks in a message box; 1 for Yes. */
ZOR_API(uint8_t) StatusAsk(const char* question, uint8_t defaultNo);

/* Show a message box, titled as the status window or with title. */
ZOR_API(void) StatusMessage(const char* text, uint8_t isError);
ZOR_API(void) StatusMessageTitle(const char* text, const char* title, uint8_t isError);

/* Acts as a press of Cancel: asks, unless already cancelled. 1 once the user has confirmed. */
ZOR_API(uint8_t) StatusDoCancel(void);

/* The status window while it is visible, else the parent. */
ZOR_API(ZorWindow) StatusGetHWND(void);

/* Reports the last texts to the parent and closes the window: with wait, once the user presses Done. */
ZOR_API(void) StatusClose(uint32_t wait);

/* 1 when the file may be written: it does not exist, or the user says so, asked through the status window
 * or, with useDialog, through the dialog front end. */
ZOR_API(uint8_t) overwrite(const char* name, uint32_t useDialog);

/* 1 when the two names differ as full paths; otherwise shows an error message and returns 0. */
ZOR_API(uint8_t) CheckForDup(const char* inputName, const char* outputName);

/* Sends WM_COPYDATA to window, waits and returns the answer. The data stays the caller's. */
ZOR_API(intptr_t) CopyData(ZorWindow window, uintptr_t sender, uintptr_t tag, uint32_t size,
                           const void* data);

#endif
