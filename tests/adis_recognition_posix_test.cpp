// Recognising an ADIS file never waits for a pipe's writer.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "adis/adis_recognition.h"
#include "tests/test_support.h"

namespace hofblick {

namespace {

TEST(AdisRecognitionPosix, APipeIsNoAdisFileAndIsNotWaitedFor) {
    TempDir dir;
    const std::string fifo = dir.File("rohr.iso");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Without a writer, opening the pipe for reading would wait for ever.
    EXPECT_FALSE(IsAdisFile(fifo));
    EXPECT_FALSE(IsAdisFile("/dev/zero"));
}

}  // namespace

}  // namespace hofblick
