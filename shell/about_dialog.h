// The About box: the product line, the simulator and OS versions and the rights lines, in
// English or French.
#pragma once

#include <cstdint>
#include <string>

class PlatformFrame;

class CAboutDlg {
  public:
    // language: a shell language (ShellLanguage, shell_texts.h); anything else counts as English.
    explicit CAboutDlg(int32_t language);
    // The table's text at index (0..7) in the dialog's language; empty outside the table.
    std::string GetText(int index) const;
    // The four lines of the box; the OS version follows the regional model read now.
    std::string Body() const;
    // Shows the box and waits for OK.
    void DoModal(PlatformFrame* owner) const;

  private:
    int32_t language_;
};

// The OS version text for a regional model: "03.80." then 3 (North America), 2 (France),
// 4 (China) or 0 (general), then "202".
std::string shell_os_version(int32_t model);
