// CComPtr's assignment operators take the address of the other pointer to
// test for self-assignment, and its operator& makes that a T** that does not
// compare with CComPtr<T>*: they do not compile. The engine assigns through
// this helper instead. Platform-internal.
#pragma once

#include "platform/com/Com.h"

namespace dx {

// Makes dst hold its own reference to p (or nothing when p is null).
template <class T>
void AssignPtr(CComPtr<T>& dst, T* p) {
    if (p) p->AddRef();  // before releasing the old one: p may be the same object
    dst.Attach(p);
}

}  // namespace dx
