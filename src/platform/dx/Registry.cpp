// The registry of transform classes and the component categories manager
// that enumerates it.
#include "platform/dx/DXTransform.h"
#include "platform/dx/TransformTable.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

// The mutex guards the list itself. A lookup hands out an entry's address and then unlocks, which
// works because entries are neither removed nor modified after insertion.
struct Registry {
    std::mutex mutex;
    // Classes never leave the registry, so pointers into it stay valid: the
    // storage is a list of stable heap entries in registration order.
    std::vector<std::unique_ptr<DXTransformClass>> classes;
};

// The static initialiser runs once even if several threads arrive together, so the built-in
// classes are copied in without taking the mutex. They therefore come before anything added
// through DXRegisterTransformClass. The registry is not deleted, so it can still be used while
// other static objects are being destroyed.
Registry& TheRegistry() {
    static Registry* registry = [] {
        auto* r = new Registry;
        for (const DXTransformClass& c : dx::BuiltInTransformClasses())
            r->classes.push_back(std::make_unique<DXTransformClass>(c));
        return r;
    }();
    return *registry;
}

// Registration order, filtered by category, taken at enumeration time.
class ClassEnumerator final : public RefCounted, public IEnumGUID {
public:
    // Takes its own list of ids, so later registrations do not affect a running enumeration. The
    // start position lets Clone continue from where the original stands.
    explicit ClassEnumerator(std::vector<CLSID> ids, std::size_t at = 0) : m_ids(std::move(ids)), m_at(at) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IEnumGUID) {
            *object = static_cast<IEnumGUID*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    // Copies up to count ids and advances. With three ids, Next(2) gives two and S_OK, a second
    // Next(2) gives one and S_FALSE, and a third gives none and S_FALSE.
    HRESULT Next(ULONG count, GUID* items, ULONG* fetched) override {
        if (!items) return E_POINTER;
        // For a single item the return code alone tells whether it was filled; for more, the
        // caller needs the number.
        if (count > 1 && !fetched) return E_INVALIDARG;
        ULONG n = 0;
        while (n < count && m_at < m_ids.size()) items[n++] = m_ids[m_at++];
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        // m_at stays at or below the list size, so this cannot wrap. With five ids at position 3,
        // Skip(4) finds 2 left, stops at 5 and returns S_FALSE.
        const std::size_t left = m_ids.size() - m_at;
        m_at += std::min<std::size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        m_at = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumGUID** copy) override {
        if (!copy) return E_POINTER;
        *copy = new (std::nothrow) ClassEnumerator(m_ids, m_at);
        return *copy ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::vector<CLSID> m_ids;
    std::size_t m_at;
};

class CategoriesManager final : public RefCounted, public ICatInformation {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_ICatInformation) {
            *object = static_cast<ICatInformation*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    // Collects matching class ids under the registry lock, then gives them to a new enumerator
    // that no longer needs the lock. No match is still a success, with an empty enumerator.
    HRESULT EnumClassesOfCategories(ULONG implementedCount, const CATID* implemented, ULONG requiredCount,
                                    const CATID* required, IEnumGUID** classes) override {
        if (!classes) return E_POINTER;
        *classes = nullptr;
        // A null array is accepted when its count is zero.
        if ((implementedCount && !implemented) || (requiredCount && !required)) return E_POINTER;
        std::vector<CLSID> ids;
        {
            Registry& r = TheRegistry();
            std::lock_guard<std::mutex> lock(r.mutex);
            for (const auto& c : r.classes) {
                // Each class implements exactly one category.
                const bool anyImplemented =
                    std::any_of(implemented, implemented + implementedCount, [&](const CATID& id) { return id == c->category; });
                // An empty required list is met by every class, while an empty implemented list
                // above matches none. Two different required categories also match nothing, as a
                // class has one.
                const bool allRequired =
                    std::all_of(required, required + requiredCount, [&](const CATID& id) { return id == c->category; });
                if (anyImplemented && allRequired) ids.push_back(c->clsid);
            }
        }
        *classes = new (std::nothrow) ClassEnumerator(std::move(ids));
        return *classes ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT GetClassDisplayName(REFCLSID clsid, std::string* name) override { return DXGetClassDisplayName(clsid, name); }
};

}  // namespace

HRESULT DXRegisterTransformClass(const DXTransformClass& cls) {
    if (!cls.create || !cls.name || !*cls.name) return E_INVALIDARG;
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // The first registration of an id wins. A repeat changes nothing and returns S_FALSE, which
    // SUCCEEDED still accepts.
    for (const auto& c : r.classes)
        if (c->clsid == cls.clsid) return S_FALSE;
    r.classes.push_back(std::make_unique<DXTransformClass>(cls));
    return S_OK;
}

// Linear search by id, null when absent. The entry belongs to the registry, so callers must not
// delete it.
const DXTransformClass* DXFindTransformClass(REFCLSID clsid) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const auto& c : r.classes)
        if (c->clsid == clsid) return c.get();
    return nullptr;
}

HRESULT DXGetClassDisplayName(REFCLSID clsid, std::string* name) {
    if (!name) return E_POINTER;
    const DXTransformClass* c = DXFindTransformClass(clsid);
    // An unknown class leaves *name as it was.
    if (!c) return REGDB_E_CLASSNOTREG;
    *name = c->name;
    return S_OK;
}

namespace dx {

HRESULT CreateCategoriesManager(REFIID iid, void** object) {
    auto* m = new (std::nothrow) CategoriesManager;
    if (!m) return E_OUTOFMEMORY;
    const HRESULT hr = m->QueryInterface(iid, object);
    // Drops the creation reference. After a successful query the caller's reference keeps the
    // object alive; after a refused interface this destroys it.
    m->Release();
    return hr;
}

}  // namespace dx
