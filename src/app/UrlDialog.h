// The "Open Internet Video " dialog (template 100): a name and an address,
// both empty when it opens.
#pragma once

#include "platform/afx/Dialog.h"

#include <string>

class CUrlDialog : public CDialog {
public:
    explicit CUrlDialog(CWnd* parent = nullptr);

    std::string m_strName;
    std::string m_strUrl;

    static constexpr UINT IDD = 100;
    static constexpr UINT IDC_NAME = 1083;
    static constexpr UINT IDC_URL = 1056;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
