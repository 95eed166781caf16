// Command targets, command-update records and command maps.
//
// A command id travels the routing chain (view, document, frame,
// application); the first class whose command map names the id handles it.
// Before a command runs, its update handler is asked: a command reported
// disabled does nothing.
#pragma once

#include "platform/Types.h"

#include <cstddef>
#include <string>

class CCmdTarget;
class CCmdUI;

using AfxCmdHandler = void (CCmdTarget::*)();
using AfxCmdRangeHandler = void (CCmdTarget::*)(UINT);
using AfxUpdateHandler = void (CCmdTarget::*)(CCmdUI*);

struct AfxCommandEntry {
    UINT first;
    UINT last;
    AfxCmdHandler onCommand;          // one of the three, or none
    AfxCmdRangeHandler onRange;
    AfxUpdateHandler onUpdate;
    // For a control's notification: its code (0 is also a plain command).
    UINT notifyCode = 0;
};

struct AfxCommandMap {
    const AfxCommandMap* base;
    const AfxCommandEntry* entries;
    std::size_t count;
};

// A positive code is a control's notification code (WM_COMMAND's high word).
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;
// Asks whether a command handler exists, without running it.
inline constexpr int CN_COMMAND_PROBE = -2;

class CObject {
public:
    virtual ~CObject() = default;
};

class CCmdTarget : public CObject {
public:
    // Handles (code CN_COMMAND) or updates (CN_UPDATE_COMMAND_UI, with ui)
    // the command; true when some entry took it.
    virtual BOOL OnCmdMsg(UINT id, int code, CCmdUI* ui);

    static const AfxCommandMap* GetThisCommandMap() { return nullptr; }

protected:
    virtual const AfxCommandMap* GetCommandMap() const { return nullptr; }
    BOOL DispatchFromMap(UINT id, int code, CCmdUI* ui);
};

// The id of the command whose handler is running (0 outside a handler), for
// a handler bound to several ids.
UINT AfxGetCurrentCommandId();

// The enable, check and text state of one command, as its update handler
// sets it. Concrete records (a button, a pane, a test) derive from it.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);
    virtual void SetText(const char* text);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Routes the update through target; a command nobody handles is disabled
    // when disableIfNoHandler is set.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};

// Records what update handlers said; used to test whether a command may run.
class CTestCmdUI : public CCmdUI {
public:
    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;
    BOOL m_bChecked = FALSE;
    std::string m_strText;

    void Enable(BOOL on = TRUE) override {
        m_bEnabled = on;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int check = 1) override {
        m_nCheck = check;
        m_bChecked = check != 0;
    }
    void SetText(const char* text) override { m_strText = text ? text : ""; }
};

// Command map declarations, used inside a class and in its .cpp file.
#define DECLARE_MESSAGE_MAP()                                           \
protected:                                                              \
    const AfxCommandMap* GetCommandMap() const override;                \
                                                                        \
public:                                                                 \
    static const AfxCommandMap* GetThisCommandMap();

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                          \
    const AfxCommandMap* theClass::GetCommandMap() const {              \
        return GetThisCommandMap();                                     \
    }                                                                   \
    const AfxCommandMap* theClass::GetThisCommandMap() {                \
        using ThisClass [[maybe_unused]] = theClass;                    \
        using TheBaseClass = baseClass;                                 \
        static const AfxCommandEntry entries[] = {

#define END_MESSAGE_MAP()                                               \
            {0, 0, nullptr, nullptr, nullptr}};                         \
        static const AfxCommandMap map = {TheBaseClass::GetThisCommandMap(), entries, \
                                          sizeof entries / sizeof entries[0] - 1};    \
        return &map;                                                    \
    }

#define ON_COMMAND(id, fn) \
    {(id), (id), static_cast<AfxCmdHandler>(&ThisClass::fn), nullptr, nullptr},
#define ON_COMMAND_RANGE(first, last, fn) \
    {(first), (last), nullptr, static_cast<AfxCmdRangeHandler>(&ThisClass::fn), nullptr},
// A control's notification with its code (a button click is code 0, and
// ON_COMMAND takes it).
#define ON_CONTROL(code, id, fn) \
    {(id), (id), static_cast<AfxCmdHandler>(&ThisClass::fn), nullptr, nullptr, (code)},
#define ON_BN_CLICKED(id, fn) ON_COMMAND(id, fn)
#define ON_UPDATE_COMMAND_UI(id, fn) \
    {(id), (id), nullptr, nullptr, static_cast<AfxUpdateHandler>(&ThisClass::fn)},
