/* The dialog front end, one per process: the host's work runs on a thread of its own while the calling
 * thread serves the dialog. The module supplies the template "ZorDialog", of window class "ZorClass",
 * and the icon "Vesk". */
#ifndef ZORUTIL_DIALOG_H
#define ZORUTIL_DIALOG_H

#include "base.h"

/* Posted to the dialog when the work has returned. */
enum { ZorDialogDoneMessage = 0x8C88 };

/* The work, on a thread with a 16 MB stack. A nonzero result closes the dialog. */
typedef uint32_t(ZOR_STDCALL* ZorDialogWorkFn)(void* user, ZorWindow dialog);

/* A command of the dialog, 2 meaning cancel. Nonzero keeps the dialog open. */
typedef uint32_t(ZOR_STDCALL* ZorDialogCommandFn)(uint32_t id, ZorWindow dialog);

/* Sees every message first. A nonzero result is the message's result and ends its handling. */
typedef int32_t(ZOR_STDCALL* ZorDialogFilterFn)(ZorWindow window, uint32_t message, uintptr_t wparam,
                                                intptr_t lparam);

typedef void(ZOR_STDCALL* ZorDialogTimerFn)(ZorWindow dialog);

/* Runs the dialog until it is gone and returns the result of the last work that has returned (1 before any
 * has); work that is still running goes on. A null command answers 0. Returns 0 when the dialog or the
 * worker cannot be created. */
ZOR_API(uint32_t)
ZorDialogInit(ZorModule module, ZorWindow owner, void* user, int32_t showCommand, uint32_t autoClose,
              ZorDialogWorkFn work, ZorDialogCommandFn command);

/* Asks in a message box: 1 Yes, 0 No, 2 otherwise. The low five bits of flags choose the default button
 * (0 No, 2 Cancel, else Yes); adding 32 offers Cancel. */
ZOR_API(uint32_t) ZorDialogAsk(const char* text, uint32_t flags);

/* Shows a message box: 0 OK, 2 otherwise. Flags of 32 offer Cancel, 34 make it the default. */
ZOR_API(uint32_t) ZorDialogMessage(const char* text, uint32_t flags);

/* Installs the filter, also for later dialogs; null removes it. */
ZOR_API(void) ZorDialogSetFilter(ZorDialogFilterFn filter);

/* Has the running dialog call timer every so many milliseconds, in place of any earlier timer. */
ZOR_API(void) ZorDialogSetTimer(ZorDialogTimerFn timer, uint32_t milliseconds);

#endif
