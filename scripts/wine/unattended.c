/* Runs a program and presses OK in its dialogs:  unattended PROGRAM [ARGUMENT...]
 * An AVI output always shows the system's compression dialog, which nobody sees on a virtual display. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

static char* afterProgramName(char* line) {
    int quoted = 0;
    for (; *line && (quoted || *line != ' '); line++) quoted ^= *line == '"';
    return line + strspn(line, " ");
}

static void pressOk(DWORD process) {
    for (HWND dialog = NULL; (dialog = FindWindowExA(NULL, dialog, "#32770", NULL));) {
        DWORD owner = 0;
        GetWindowThreadProcessId(dialog, &owner);
        if (owner == process && IsWindowVisible(dialog)) PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }
}

int main(void) {
    char* command = afterProgramName(GetCommandLineA());
    STARTUPINFOA startup = {.cb = sizeof startup};
    PROCESS_INFORMATION child;
    if (!CreateProcessA(NULL, command, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &child)) {
        fprintf(stderr, "unattended: cannot run '%s'\n", command);
        return 1;
    }
    while (WaitForSingleObject(child.hProcess, 100) == WAIT_TIMEOUT) pressOk(child.dwProcessId);
    DWORD status = 1;
    GetExitCodeProcess(child.hProcess, &status);
    return status != 0;
}
