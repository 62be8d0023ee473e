// What is asked before an output file is written.
#include "core/file.h"
#include "core/paths.h"
#include "core/text.h"
#include "os/file.h"
#include "zorutil/dialog.h"
#include "zorutil/status.h"

using namespace zor;

// Returns 1 when writing may go ahead: the file can't be opened for reading, or the user says Yes.
// No is the default button either way.
ZOR_API(uint8_t) overwrite(const char* name, uint32_t useDialog) {
    if (!openForReading(name)) return 1;
    char question[NameSize];
    formatText(question, "File %s exists, overwrite?", name);
    return useDialog ? ZorDialogAsk(question, 0) == 1 : StatusAsk(question, 1);
}

ZOR_API(uint8_t) CheckForDup(const char* inputName, const char* outputName) {
    char input[ZorPathSize];
    char output[ZorPathSize];
    // Full paths let a relative and an absolute spelling of one file match; a name that can't be
    // resolved is compared as given.
    if (CompareNoCase(os::fullPath(inputName, input, ZorPathSize) ? input : inputName,
                      os::fullPath(outputName, output, ZorPathSize) ? output : outputName) != 0) {
        return 1;
    }
    StatusMessage("Output filename must be different than the input filename.", 1);
    return 0;
}
