// Opening a written report (or the program's notes) with the program that the desktop associates
// with its file type. The window reaches it through IReportOpener so that tests can record it.
#pragma once

#include <string>

class IReportOpener {
  public:
    virtual ~IReportOpener() = default;
    // Asks the desktop to open the file; the outcome is not reported.
    virtual void OpenDocument(const std::string& fileName) = 0;
};

// Opens through QDesktopServices (the desktop's default application for the file type).
class DesktopReportOpener : public IReportOpener {
  public:
    void OpenDocument(const std::string& fileName) override;
};
