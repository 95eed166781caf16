// A modal frame that edits an object's settings: one tab per page, one
// editor per setting by its kind (a whole number, a number, a switch, a
// colour with the colour chooser, a choice from a list), and the buttons
// OK, Cancel and Apply. Apply (and OK) hand all values of a page to the
// page's apply function; a value the object refuses keeps the frame open
// with that field marked. Apply is enabled while something is changed and
// not yet applied. Cancel keeps what was applied before.
#pragma once

#include "platform/Types.h"
#include "platform/sys/Seams.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct PropertyField {
    enum class Kind { Integer, Number, Boolean, Colour, Choice };
    std::string name;
    Kind kind = Kind::Number;
    double minimum = 0;
    double maximum = 0;
    std::vector<std::string> choices;  // Choice: the labels, in index order
    double value = 0;                  // Colour: 0xRRGGBB; Choice: the index
};

struct PropertyFramePage {
    std::string title;
    std::vector<PropertyField> fields;
    // Gives the object the values, one per field; the index of the first
    // field whose value it refused, or -1 when it took them all.
    std::function<int(const std::vector<double>& values)> apply;
};

// Shows the frame owned by owner, placed at (x, y) of the owner's client
// area, until OK or Cancel. A successful Apply repaints the program's
// windows, so that whatever shows the object shows its new values.
void RunPropertyFrame(HWND owner, int x, int y, const std::string& caption, std::vector<PropertyFramePage> pages);

// What a test sees of an open frame. Field texts are as the user would
// type them: "12", "0.25", "1"/"0" for a switch, "#RRGGBB" for a colour,
// a choice's label.
class PropertyFrameView {
public:
    virtual ~PropertyFrameView() = default;
    virtual std::string Caption() const = 0;
    virtual int PageCount() const = 0;
    virtual std::string PageTitle(int page) const = 0;
    virtual int FieldCount(int page) const = 0;
    virtual std::string FieldName(int page, int field) const = 0;
    virtual std::string FieldText(int page, int field) const = 0;
    // false when the editor cannot show the text (an unknown choice).
    virtual bool SetFieldText(int page, int field, const std::string& text) = 0;
    virtual bool IsMarked(int page, int field) const = 0;
    virtual bool IsApplyEnabled() const = 0;
    // Presses IDOK, IDCANCEL or kApplyButton; true while the frame stays open.
    virtual bool Press(int button) = 0;
};
inline constexpr int kApplyButton = 0x3021;


}  // namespace platform
