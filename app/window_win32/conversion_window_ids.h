// The ids of the Windows conversion window's controls, which its two source files share.
#pragma once

namespace hofblick {

// The control ids; Windows' own IDOK (1) and IDCANCEL (2) stay free for Enter and Escape.
enum ControlId : int {
    kAdisFileLabelId = 100,
    kAdisFileEditId,
    kAdisBrowseId,
    kReportKindGroupId,
    kOutputFileLabelId,
    kOutputFileEditId,
    kOutputBrowseId,
    kOpenReportCheckId,
    kCloseWindowCheckId,
    kOutputButtonId,
    kViewButtonId,
    kCloseButtonId,
    kProgressTextId,
    kProgressBarId,
    kCancelButtonId,
    kStatusTextId,
    kStatusLinkId,
    kStatusPathId,
    kHelpLinkId,
    kCodePageLabelId,
    kCodePageChoiceId,
    kKindNoteId,
    kDictionaryFileLabelId,
    kDictionaryFileEditId,
    kDictionaryBrowseId,
    kFirstReportKindId = 200,  // one radio button per report kind, in the order of the table
};

}  // namespace hofblick
