// The setting is read once in a process, so this is a program of its own.
#include <windows.h>

#include "glint/builder.h"
#include "glint/glint.h"
#include "os/file.h"

namespace {

using namespace zor;

using GlintTrace = test::InScratchDirectory;

std::string debuggerOutput;

// OutputDebugStringA raises this exception with the address of its text as the second parameter.
// Continuing the search leaves the exception to its usual handler, so the call returns as normal.
LONG CALLBACK overhear(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    if (record.ExceptionCode == DBG_PRINTEXCEPTION_C) {
        debuggerOutput += reinterpret_cast<const char*>(record.ExceptionInformation[1]);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

std::string decimal(const void* address) {
    return std::to_string(reinterpret_cast<uintptr_t>(address));
}

TEST_F(GlintTrace, TellsTheDebuggerOfOpensAndCloses) {
    NEEDS_THREADS_OR_WINDOWS();
    void* handler = AddVectoredExceptionHandler(1, overhear);
    // The setting has to be in place before the first open, which reads it. Removing it right
    // afterwards does not silence the later calls, and keeps it from outliving the test.
    WriteProfileStringA("Glint", "Debug", "257");
    GlintOpen("missing.gln", GlintFromName);
    WriteProfileStringA("Glint", "Debug", nullptr);

    GlintInstance* movie = GlintOpen(test::GlintFile().write().c_str(), GlintFromName);
    // The address is turned into text while the movie is still open, for the two lines that name
    // it.
    const std::string address = decimal(movie);
    GlintClose(movie);
    const os::FileHandle file =
        os::openFile(test::GlintFile{.signature = "GLN3"}.write().c_str(), os::FileMode::Read);
    GlintOpen(file, GlintFromHandle);
    RemoveVectoredExceptionHandler(handler);

    std::string expected;
    // The lines stand in the order of the calls: a missing file, a movie opened and closed, and a
    // file with a wrong signature.
    for (const std::string& line : std::initializer_list<std::string>{
             "GlintOpen - file: missing.gln", "Couldn't open the Glint file", "GlintOpen - file: movie.gln",
             "GlintOpen returned: " + address, "GlintClose: " + address,
             "GlintOpen - file handle: " + decimal(file), "Wasn't a Glint file"}) {
        expected += line + "\r\n";
    }
    EXPECT_EQ(debuggerOutput, expected);
    os::closeFile(file);
}

}  // namespace
