// The bytes of an input file, held for as long as a model points into them.
//
// A regular file is mapped read-only, so that reading costs no copy and the model can cut field
// texts straight from the file. Where mapping is impossible (a pipe, a device, an empty file) the
// file is read whole instead. A mapped file that shrinks while it is mapped would make reading
// its lost end fault; those pages read as zero bytes instead and the bytes count as damaged, which
// the conversion reports as a read error. (Windows refuses to shorten a mapped file, so there
// nothing is ever damaged.) One implementation per system: input_bytes_posix.cpp,
// input_bytes_windows.cpp.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace hofblick {

class InputBytes {
  public:
    // Opens the file. nullptr when it cannot be opened; throws ConversionError ("Die Datei …
    // kann nicht gelesen werden. <reason>") when it opens but cannot be read, or when it is a
    // folder, or (Windows) when another program holds it open without sharing it.
    static std::shared_ptr<const InputBytes> Open(const std::string& path);

    // Opens the file as Open does, but where it cannot be opened throws ConversionError
    // (FileNotReadable) "<noun> "<name>" kann nicht gelesen werden. <reason>", `noun` saying
    // what the file is to the user ("Die JSON-Datei").
    static std::shared_ptr<const InputBytes> OpenOrExplain(const std::string& path,
                                                           std::string_view noun);

    // Bytes held in memory (tests, and input that does not come from a file).
    static std::shared_ptr<const InputBytes> FromString(std::string bytes);

    // Bytes that the caller keeps alive and unchanged for as long as the result lives.
    static std::shared_ptr<const InputBytes> Borrowed(std::string_view bytes);

    ~InputBytes();
    InputBytes(const InputBytes&) = delete;
    InputBytes& operator=(const InputBytes&) = delete;

    std::string_view View() const { return {data_, size_}; }

    // True when the mapped file lost bytes while it was read (they read as zero bytes).
    bool Damaged() const;

    // Gives the memory of the mapped pages that lie wholly within bytes [begin, end) back to the
    // system; the bytes stay as they are and are read from the file again when next read. A
    // reader that has passed a part of a large file keeps the process small with it. Nothing
    // happens for bytes held in memory.
    void Release(std::size_t begin, std::size_t end) const;

  private:
    InputBytes() = default;

    // Open without a noun, OpenOrExplain with one.
    static std::shared_ptr<const InputBytes> OpenAs(const std::string& path,
                                                    std::optional<std::string_view> noun);

    const char* data_ = nullptr;
    std::size_t size_ = 0;
    std::string owned_;    // the bytes when they were read rather than mapped
    bool mapped_ = false;  // data_ is a view of the mapped file
    int guardSlot_ = -1;   // the slot of a mapping in the fault guard (POSIX), or -1
};

}  // namespace hofblick
