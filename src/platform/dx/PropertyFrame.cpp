// The property frame over the transforms' own descriptions of their
// settings: the generic page (CLSID_DXTPropertyPage) edits every property
// an object describes, each with the editor of its kind.
#include "platform/afx/PropertyFrame.h"
#include "platform/com/Ole.h"
#include "platform/dx/DXTransform.h"
#include "platform/sys/Log.h"

namespace {

platform::PropertyField::Kind KindOf(DXPROPTYPE type) {
    using Kind = platform::PropertyField::Kind;
    switch (type) {
    case DXPROP_INT: return Kind::Integer;
    case DXPROP_BOOL: return Kind::Boolean;
    case DXPROP_COLOR: return Kind::Colour;
    case DXPROP_ENUM: return Kind::Choice;
    default: return Kind::Number;
    }
}

// The generic page for object, or false when it describes nothing.
bool DescribedPage(IUnknown* object, platform::PropertyFramePage* page) {
    CComPtr<IDXTPropertyDescription> described;
    if (FAILED(object->QueryInterface(IID_IDXTPropertyDescription, reinterpret_cast<void**>(&described))))
        return false;
    ULONG count = 0;
    if (FAILED(described->GetPropertyCount(&count)) || count == 0) return false;
    page->title = "Properties";
    for (ULONG i = 0; i < count; ++i) {
        DXPROPINFO info;
        double value = 0;
        if (FAILED(described->GetPropertyInfo(i, &info)) || FAILED(described->GetProperty(i, &value))) return false;
        platform::PropertyField field;
        field.name = info.name ? info.name : "";
        field.kind = KindOf(info.type);
        field.minimum = info.minimum;
        field.maximum = info.maximum;
        field.value = value;
        if (info.type == DXPROP_ENUM && info.choices)
            for (int c = 0; c <= static_cast<int>(info.maximum); ++c) field.choices.emplace_back(info.choices[c]);
        page->fields.push_back(std::move(field));
    }
    // Values the object already has are not set again: an unchanged value
    // is no new generation, and a refusal names the field that changed.
    page->apply = [described](const std::vector<double>& values) -> int {
        for (ULONG i = 0; i < values.size(); ++i) {
            double now = 0;
            if (SUCCEEDED(described->GetProperty(i, &now)) && now == values[i]) continue;
            if (const HRESULT hr = described->SetProperty(i, values[i]); FAILED(hr)) {
                LOG_DEBUG("properties", "property %u refused %g: 0x%08x", static_cast<unsigned>(i), values[i],
                          static_cast<unsigned>(hr));
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    return true;
}

std::string Narrow(const OLECHAR* text) {
    std::string narrow;
    for (; text && *text; ++text) {
        // Captions are plain text; anything past one byte is shown as '?'.
        narrow += *text < 0x80 ? static_cast<char>(*text) : '?';
    }
    return narrow;
}

}  // namespace

HRESULT OleCreatePropertyFrame(HWND owner, UINT x, UINT y, const OLECHAR* caption, ULONG objectCount,
                               IUnknown** objects, ULONG pageCount, const CLSID* pages, LCID, DWORD, void*) {
    if (objectCount != 1 || !objects || !objects[0]) return E_INVALIDARG;
    if (pageCount && !pages) return E_POINTER;
    std::vector<platform::PropertyFramePage> shown;
    for (ULONG i = 0; i < pageCount; ++i) {
        platform::PropertyFramePage page;
        if (pages[i] == CLSID_DXTPropertyPage && DescribedPage(objects[0], &page)) shown.push_back(std::move(page));
    }
    if (shown.empty()) return E_INVALIDARG;
    platform::RunPropertyFrame(owner, static_cast<int>(x), static_cast<int>(y), Narrow(caption), std::move(shown));
    return S_OK;
}
