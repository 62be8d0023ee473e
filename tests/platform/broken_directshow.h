/*
 * Stands in for the system's filter graph by registering itself as the class factory of
 * CLSID_FilterGraph within this process. COM then calls CreateInstance here, which counts the
 * attempt and raises an access violation.
 */
#pragma once

#include <windows.h>
// after <windows.h>
#include <dshow.h>
#include <gtest/gtest.h>

namespace test {

// While it lives, every attempt to make a filter graph crashes.
class BrokenDirectShow final : IClassFactory {
public:
    BrokenDirectShow() {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        EXPECT_EQ(CoRegisterClassObject(CLSID_FilterGraph, this, CLSCTX_INPROC_SERVER, REGCLS_MULTI_SEPARATE,
                                        &cookie_),
                  S_OK);
    }
    ~BrokenDirectShow() { CoRevokeClassObject(cookie_); }

    int attempts = 0;

private:
    STDMETHODIMP QueryInterface(REFIID id, void** out) override {
        *out = id == IID_IUnknown || id == IID_IClassFactory ? this : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    // The counts are fixed because the object belongs to the scope that declares it, and no
    // Release may delete it.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
    STDMETHODIMP CreateInstance(IUnknown*, REFIID, void**) override {
        attempts++;
        RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
        return E_FAIL;
    }

    DWORD cookie_ = 0;
};

}  // namespace test
