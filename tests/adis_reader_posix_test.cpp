// Reading ADIS files that only POSIX systems have: a pipe (FIFO), and a mapped file that shrinks
// while it is read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "adis/adis_reader.h"
#include "fuzz/reference_reader.h"
#include "tests/test_support.h"

namespace hofblick {

namespace {

const std::string kDef = "DN0001000080000103100800002020";  // fields of 3 and 2 characters

}  // namespace

TEST(AdisReader, ReadsWhatCannotBeMapped) {
    // A pipe is read whole; an empty regular file maps nothing.
    TempDir dir;
    const std::string fifo = dir.File("rohr.ads");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { WriteBytes(fifo, kDef + "\nVN000100abcde\n"); });
    const AdisFile piped = ReadAdisFile(fifo);
    writer.join();
    EXPECT_EQ(reference::Describe(piped),
              "100 N '0080000103100800002020' {800001/3/1,800002/2/0} N[abc|de]");

    WriteBytes(dir.File("leer.ads"), "");
    EXPECT_TRUE(ReadAdisFile(dir.File("leer.ads")).empty());
}

TEST(AdisReader, AFileThatShrinksWhileMappedReadsAsDamaged) {
    TempDir dir;
    const std::string path = dir.File("schrumpft.ads");
    const std::string line = "VN000100abcde\r\n";
    std::string lines;
    for (int i = 0; i < 20000; ++i) lines += line;
    WriteBytes(path, kDef + "\r\n" + lines);
    const std::shared_ptr<const InputBytes> bytes = InputBytes::Open(path);
    ASSERT_TRUE(bytes);
    EXPECT_FALSE(bytes->Damaged());
    ASSERT_EQ(::truncate(path.c_str(), 100), 0);
    // Reading past the new end would fault; it reads zero bytes instead.
    const std::string_view view = bytes->View();
    std::size_t zeros = 0;
    for (std::size_t i = 0; i < view.size(); i += 4096) zeros += view[i] == '\0';
    EXPECT_GT(zeros, 0u);
    EXPECT_TRUE(bytes->Damaged());
    EXPECT_EQ(view.substr(0, 10), kDef.substr(0, 10)) << "what is left stays readable";
}

}  // namespace hofblick
