// The zip functions that the library packs a workbook with, defined by the program: where the
// library is a shared library, these definitions take the place of the zip library's, as
// lxw_tmpfile does; where it is linked in (Windows), they come first and leave its own zip writer
// out. The archive then goes into the workbook's output file, deflated on all
// threads (xlsx_zip_writer.h), and a failure of that file is kept for the workbook's writer, who
// reports it in the program's words; the library sees ZIP_ERRNO.
//
// These are the calls the library makes: zipOpen to create an archive, for each part
// zipOpenNewFileInZip4_64, zipWriteInFileInZip and zipCloseFileInZip, then zipClose. They keep
// the contracts of the zip library: opening a member closes the one still open, closing the
// archive closes it too. What the program's archive does not do (adding to an existing archive,
// encryption, members written raw, methods other than stored and deflated) is refused with
// ZIP_PARAMERROR.
#include <xlsxwriter/third_party/zip.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>

#include "report/xlsx_report.h"
#include "report/xlsx_zip_writer.h"

namespace hofblick {

namespace {

// An archive that zipOpen gave, with the failures of its file, owned by its workbook's slot.
struct OpenArchive {
    std::shared_ptr<DeferredFailure> failure;
    std::shared_ptr<void>* owner;
    xlsx::ZipWriter writer;
    bool failed = false;
};

// The MS-DOS date and time of a zip header, as the zip library reckons it from `date`.
std::uint32_t DosTime(const tm_zip& date) {
    std::uint32_t year = date.tm_year;
    if (year >= 1980) {
        year -= 1980;
    } else if (year >= 80) {
        year -= 80;
    }
    const std::uint32_t day = date.tm_mday + 32 * (date.tm_mon + 1) + 512 * year;
    const std::uint32_t time = date.tm_sec / 2 + 32 * date.tm_min + 2048 * date.tm_hour;
    return day << 16 | time;
}

// Runs `step` on `archive`'s writer: ZIP_OK, or ZIP_ERRNO after a failure, which is kept.
template <typename Step>
int Run(zipFile file, Step step) {
    auto* archive = static_cast<OpenArchive*>(file);
    if (archive == nullptr) return ZIP_PARAMERROR;
    if (archive->failed) return ZIP_ERRNO;
    try {
        step(archive->writer);
        return ZIP_OK;
    } catch (...) {
        archive->failure->KeepCurrent();
        archive->failed = true;
        errno = EIO;
        return ZIP_ERRNO;
    }
}

}  // namespace

extern "C" {

zipFile ZEXPORT zipOpen(const char* /*pathname*/, int append) {
    if (append != APPEND_STATUS_CREATE) return nullptr;
    const std::optional<WorkbookArchive> target = CurrentWorkbookArchive();
    if (!target) return nullptr;
    try {
        xlsx::ZipWriterOptions options;
        // The workbook's share includes the library's thread, which feeds the deflating ones.
        options.threads = target->threads > 1 ? target->threads - 1 : 0;
        std::shared_ptr<OpenArchive> archive(
            new OpenArchive{target->failure, target->owner, xlsx::ZipWriter(target->sink, options)});
        *target->owner = archive;
        return archive.get();
    } catch (...) {
        target->failure->KeepCurrent();
        return nullptr;
    }
}

int ZEXPORT zipOpenNewFileInZip4_64(zipFile file, const char* filename, const zip_fileinfo* zipfi,
                                    const void* extrafield_local, uInt size_extrafield_local,
                                    const void* extrafield_global, uInt size_extrafield_global,
                                    const char* comment, int method, int level, int raw,
                                    int windowBits, int memLevel, int strategy,
                                    const char* password, uLong /*crcForCrypting*/,
                                    uLong versionMadeBy, uLong flagBase, int zip64) {
    if ((method != 0 && method != Z_DEFLATED) || raw != 0 || password != nullptr ||
        (method == Z_DEFLATED && windowBits != -MAX_WBITS)) {
        return ZIP_PARAMERROR;
    }
    xlsx::ZipMember member;
    member.name = filename != nullptr ? filename : "-";
    if (zipfi != nullptr) {
        member.dosTime = static_cast<std::uint32_t>(zipfi->dosDate != 0 ? zipfi->dosDate
                                                                        : DosTime(zipfi->tmz_date));
        member.internalAttributes = static_cast<std::uint16_t>(zipfi->internal_fa);
        member.externalAttributes = static_cast<std::uint32_t>(zipfi->external_fa);
    }
    member.versionMadeBy = static_cast<std::uint16_t>(versionMadeBy);
    // The bits of the level, as the zip library sets them.
    std::uint16_t flags = static_cast<std::uint16_t>(flagBase);
    if (method == Z_DEFLATED) {
        if (level == 8 || level == 9) flags |= 2;
        if (level == 2) flags |= 4;
        if (level == 1) flags |= 6;
    }
    member.flags = flags;
    member.deflated = method == Z_DEFLATED;
    member.level = level;
    member.memoryLevel = memLevel;
    member.strategy = strategy;
    member.zip64 = zip64 != 0;
    if (extrafield_local != nullptr) {
        member.localExtra.assign(static_cast<const char*>(extrafield_local), size_extrafield_local);
    }
    if (extrafield_global != nullptr) {
        member.centralExtra.assign(static_cast<const char*>(extrafield_global),
                                   size_extrafield_global);
    }
    if (comment != nullptr) member.comment = comment;
    return Run(file, [&member](xlsx::ZipWriter& writer) { writer.BeginMember(std::move(member)); });
}

int ZEXPORT zipWriteInFileInZip(zipFile file, const void* buf, unsigned len) {
    if (file != nullptr && !static_cast<OpenArchive*>(file)->writer.MemberOpen()) {
        return ZIP_PARAMERROR;
    }
    return Run(file, [buf, len](xlsx::ZipWriter& writer) {
        writer.Write(std::string_view(static_cast<const char*>(buf), len));
    });
}

int ZEXPORT zipCloseFileInZip(zipFile file) {
    if (file != nullptr && !static_cast<OpenArchive*>(file)->writer.MemberOpen()) {
        return ZIP_PARAMERROR;
    }
    return Run(file, [](xlsx::ZipWriter& writer) { writer.EndMember(); });
}

int ZEXPORT zipClose(zipFile file, const char* global_comment) {
    const int status = Run(file, [global_comment](xlsx::ZipWriter& writer) {
        writer.Finish(global_comment != nullptr ? global_comment : "");
    });
    if (file != nullptr) static_cast<OpenArchive*>(file)->owner->reset();
    return status;
}

}  // extern "C"

}  // namespace hofblick
