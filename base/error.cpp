// The messages of the error codes, and any exception turned into the one failure type.
#include "base/error.h"

#include <exception>
#include <new>

namespace hofblick {

std::string_view FixedMessage(ErrorCode code) {
    switch (code) {
        case ErrorCode::AdisFileMissing:
            return kMsgAdisFileMissing;
        case ErrorCode::AdisFileNotRegular:
            return kMsgAdisFileNotRegular;
        case ErrorCode::DictionaryMissing:
            return kMsgDictionaryMissing;
        case ErrorCode::OutputNameMissing:
            return kMsgOutputNameMissing;
        case ErrorCode::OutputIsFolder:
            return kMsgOutputIsFolder;
        case ErrorCode::OutputIsAdisFile:
            return kMsgOutputIsAdisFile;
        case ErrorCode::OutputIsDictionary:
            return kMsgOutputIsDictionary;
        case ErrorCode::OutputFolderMissing:
            return kMsgOutputFolderMissing;
        case ErrorCode::DictionaryNotReadable:
            return kMsgDictionaryNotReadable;
        case ErrorCode::AdedMissing:
            return kMsgAdedMissing;
        case ErrorCode::AdisNotReadable:
            return kMsgAdisNotReadable;
        case ErrorCode::NothingReadable:
            return kMsgNothingReadable;
        case ErrorCode::KindUnavailable:
            return kMsgKindUnavailable;
        case ErrorCode::OutOfMemory:
            return kMsgOutOfMemory;
        // These codes have no fixed text, so they yield an empty view. Throw them with the
        // two-argument constructor, or what() is empty.
        case ErrorCode::OutputNotAFolder:
        case ErrorCode::ReportNameTaken:
        case ErrorCode::UnknownCodePage:
        case ErrorCode::FileNotReadable:
        case ErrorCode::FileDamaged:
        case ErrorCode::JsonNotWritable:
        case ErrorCode::ReportTooLarge:
        case ErrorCode::OutputNotCreated:
        case ErrorCode::OutputNotWritten:
        case ErrorCode::LibraryNotLoaded:
        case ErrorCode::Unexpected:
            break;
    }
    return {};
}

ConversionError::ConversionError(ErrorCode code)
    : std::runtime_error(std::string(FixedMessage(code))), code_(code) {}

ConversionError::ConversionError(ErrorCode code, const std::string& message)
    : std::runtime_error(message), code_(code) {}

// Only the first failure counts: if two threads fail, the one that takes the lock second finds
// first_ set and its exception is dropped.
void DeferredFailure::KeepCurrent() noexcept {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!first_) first_ = std::current_exception();
}

bool DeferredFailure::Failed() const noexcept {
    const std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<bool>(first_);
}

// Copies the pointer under the lock and rethrows after releasing it, so no handler runs with the
// mutex held. The failure is not cleared: Failed() stays true and a further call throws the same
// exception again.
void DeferredFailure::ThrowIfFailed() const {
    std::exception_ptr first;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        first = first_;
    }
    if (first) std::rethrow_exception(first);
}

// The bare throw raises the exception being handled again so that the handlers below can sort it
// by type; with none being handled it would end the program through std::terminate. The order
// matters: ConversionError and std::bad_alloc both derive from std::exception, so that handler
// placed first would turn every one of them into Unexpected.
ConversionError CurrentFailure() {
    try {
        throw;
    } catch (const ConversionError& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return ConversionError(ErrorCode::OutOfMemory);
    } catch (const std::exception& e) {
        // An exception whose what() is "stoi" becomes "Unerwarteter Fehler: stoi".
        return ConversionError(ErrorCode::Unexpected, std::string(kMsgUnexpected) + e.what());
    } catch (...) {
        // Whatever does not derive from std::exception, such as a thrown int, has no text to
        // append, so the message is a complete sentence.
        return ConversionError(ErrorCode::Unexpected, "Unerwarteter Fehler.");
    }
}

}  // namespace hofblick
