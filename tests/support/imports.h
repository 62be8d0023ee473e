// A module's call of a system function, sent elsewhere while the patch lives. Windows builds only.
#pragma once

#include <windows.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace test {

class ImportPatch {
public:
    ImportPatch(HMODULE module, const char* library, const char* function, void* replacement)
        : slot_(find(reinterpret_cast<BYTE*>(module), library, function)) {
        if (!slot_) throw std::runtime_error(std::string("no import of ") + function);
        original_ = *slot_;
        write(replacement);
    }
    ~ImportPatch() { write(original_); }
    ImportPatch(const ImportPatch&) = delete;

private:
    static void** find(BYTE* base, const char* library, const char* function) {
        const auto& dos = *reinterpret_cast<IMAGE_DOS_HEADER*>(base);
        const auto& nt = *reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos.e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
             entry->Name; entry++) {
            if (lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), library) != 0) continue;
            auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
            auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
            for (; names->u1.AddressOfData; names++, addresses++) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
                const auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0) {
                    return reinterpret_cast<void**>(&addresses->u1.Function);
                }
            }
        }
        return nullptr;
    }

    void write(void* address) {
        DWORD before;
        VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &before);
        *slot_ = address;
        VirtualProtect(slot_, sizeof *slot_, before, &before);
    }

    void** slot_;
    void* original_ = nullptr;
};

// In place of CreateThread: the system has no room for another thread.
inline HANDLE WINAPI createNoThread(SECURITY_ATTRIBUTES*, SIZE_T, LPTHREAD_START_ROUTINE, void*, DWORD,
                                    DWORD*) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

}  // namespace test
