// The registered transforms of one category with their display names, in the
// order the category manager lists them (what the transform page offers).
// Tests and benchmarks pick their transforms from it.
#pragma once

#include "platform/com/Com.h"
#include "platform/dx/DXTransform.h"

#include <string>
#include <utility>
#include <vector>

inline std::vector<std::pair<CLSID, std::string>> TransformsOfCategory(const CATID& category) {
    std::vector<std::pair<CLSID, std::string>> out;
    CComPtr<ICatInformation> cats;
    if (FAILED(DXCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC, IID_ICatInformation,
                                reinterpret_cast<void**>(&cats))))
        return out;
    CComPtr<IEnumGUID> classes;
    if (FAILED(cats->EnumClassesOfCategories(1, &category, 0, nullptr, &classes))) return out;
    GUID id;
    while (classes->Next(1, &id, nullptr) == S_OK) {
        std::string name;
        if (SUCCEEDED(cats->GetClassDisplayName(id, &name))) out.emplace_back(id, name);
    }
    return out;
}

// The class of the category's transform with that display name; GUID_NULL
// when none has it.
inline CLSID TransformNamed(const CATID& category, const std::string& name) {
    for (const auto& [id, shown] : TransformsOfCategory(category)) {
        if (shown == name) return id;
    }
    return GUID_NULL;
}
