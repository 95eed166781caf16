// The shared body of the engine's objects: reference counting, the name, and
// interface lookup by a list of ids. Platform-internal.
#pragma once

#include "platform/rm/D3DRM.h"

#include <initializer_list>
#include <string>

namespace rm {

template <class Interface>
class RMObject : public RefCounted, public Interface {
public:
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }
    HRESULT GetName(std::string* name) override {
        if (!name) return E_POINTER;
        *name = m_name;
        return S_OK;
    }
    HRESULT SetName(const char* name) override {
        m_name = name ? name : "";
        return S_OK;
    }
    const std::string& Name() const { return m_name; }

protected:
    // Answers iid when it is one of ids (IUnknown and the object base always).
    HRESULT Answer(REFIID iid, void** object, std::initializer_list<const IID*> ids) {
        if (!object) return E_POINTER;
        *object = nullptr;
        bool known = iid == IID_IUnknown || iid == IID_IDirect3DRMObject;
        for (const IID* id : ids) known = known || iid == *id;
        if (!known) return E_NOINTERFACE;
        *object = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }

private:
    std::string m_name;
};

}  // namespace rm
