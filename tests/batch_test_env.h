// What the batch tests of both systems share: a program folder with a dictionary beside an ADIS
// file, a folder of many ADIS files, and a copy of the built program in a folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/batch/batch_conversion.h"
#include "platform/file_names.h"
#include "tests/test_support.h"

namespace hofblick {

inline const std::string kAdis = "DN00010000800001080\r\nVN00010020240131\r\n";
inline const std::string kDictionary = "000100A  Tier\r\n800001D  Geburtsdatum\r\n";

// ADIS lines of a file that the reader keeps nothing of.
inline const std::string kUnreadable = std::string(200, '\x8B') + "\r\n" + std::string(20, '\x01');

struct Outcome {
    bool batch = false;
    int exitCode = -1;
    std::string output;
    std::string warnings;
};

// A program folder with a dictionary, an ADIS file, and a place for the report.
struct BatchEnv {
    TempDir dir;
    std::string program = dir.Folder() + "prog/";
    std::string adis = dir.File("tiere.ads");

    BatchEnv() {
        std::filesystem::create_directory(PathOf(program));
        WriteBytes(program + "Elemente.dat", kDictionary);
        WriteBytes(program + "ADED.dat", "HOFBLICK-ADED\t1\n");
        WriteBytes(adis, kAdis);
    }

    Outcome Convert(const std::vector<std::string>& args) {
        Outcome o;
        std::ostringstream out;
        std::ostringstream warnings;
        const std::optional<int> exitCode = RunBatchConversion(args, program, out, warnings);
        o.batch = exitCode.has_value();
        o.exitCode = exitCode.value_or(0);
        o.output = out.str();
        o.warnings = warnings.str();
        return o;
    }

    // Arguments with "%DIR%" standing for this folder.
    Outcome RunTemplate(std::vector<std::string> args) {
        for (std::string& a : args) {
            const std::size_t at = a.find("%DIR%");
            if (at != std::string::npos) a.replace(at, 5, dir.Folder());
        }
        return Convert(args);
    }

    std::string In() const { return "/INFILE=" + adis; }
    std::string Out(std::string_view name = "bericht.txt") const {
        return "/OUTFILE=" + dir.File(name);
    }
};

class Batch : public ::testing::Test, public BatchEnv {};

inline std::string Line(std::string_view message) {
    return std::string(message) + "\n";
}

// A folder "ein/" of ADIS files (and a few files that a folder does not select) and an empty
// folder "aus/" for the reports.
struct ManyFilesEnv : BatchEnv {
    std::string in = dir.File("ein") + "/";
    std::string out = dir.File("aus") + "/";

    ManyFilesEnv() {
        std::filesystem::create_directory(PathOf(in));
        std::filesystem::create_directory(PathOf(out));
        WriteBytes(in + "a.ads", kAdis);
        WriteBytes(in + "b.vit", "DN00010000800001080\r\nVN00010019991231\r\n");
        WriteBytes(in + "c.ADS", "DN00010000800001080\r\nVN00010020000229\r\n");
        WriteBytes(in + "kaputt.ads", kUnreadable);
        WriteBytes(in + "notiz.txt", kAdis);
        WriteBytes(in + ".versteckt.ads", kAdis);
        std::filesystem::create_directory(PathOf(in + "unter.ads"));
        WriteBytes(in + "unter.ads/d.ads", kAdis);
    }

    // "%DIR%" stands for this folder.
    std::string Expand(std::string text) const {
        for (std::size_t at = text.find("%DIR%"); at != std::string::npos;
             at = text.find("%DIR%", at)) {
            text.replace(at, 5, dir.Folder());
        }
        return text;
    }
};

// The file name of the built program ("hofblick", "hofblick.exe").
inline std::string ProgramFileName() {
    return Utf8Of(PathOf(HOFBLICK_EXE).filename());
}

// A copy of the program in a folder of its own beside its dictionary, an ADIS file, and a folder
// "ziel/" for the targets; "%DIR%" and "%PROG%" in a name stand for the folder and the program's.
struct ProgramEnv : BatchEnv {
    std::string exe = program + ProgramFileName();
    std::string targets = dir.File("ziel") + "/";
    std::thread reader;    // reads a pipe while the program writes it
    std::string received;  // what it read

    ProgramEnv() {
        std::filesystem::copy_file(PathOf(HOFBLICK_EXE), PathOf(exe));
        std::filesystem::create_directory(PathOf(targets));
    }
    ~ProgramEnv() {
        if (reader.joinable()) reader.join();
    }

    std::string Expand(std::string name) const {
        for (const auto& [key, value] :
             {std::pair<std::string, std::string>{"%DIR%", targets}, {"%PROG%", program}}) {
            const std::size_t at = name.find(key);
            if (at != std::string::npos) name.replace(at, key.size(), value);
        }
        return name;
    }
};

// A batch run that fails at one of its checks: run with "%DIR%" for the test's folder after
// `prepare`, it prints `message` alone, exits with 1, writes no report and leaves the ADIS file
// (and the dictionary) as they were.
struct FirstFailureCase {
    std::string name;
    std::vector<std::string> args;
    std::function<void(BatchEnv&)> prepare;
    std::string_view message;
};

inline void ExpectFirstFailure(const FirstFailureCase& c) {
    SCOPED_TRACE(c.name);
    BatchEnv env;
    if (c.prepare) c.prepare(env);
    const std::string adisBefore = ReadBytes(env.adis);
    const Outcome o = env.RunTemplate(c.args);
    EXPECT_TRUE(o.batch);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.output, Line(c.message));
    EXPECT_FALSE(std::filesystem::exists(PathOf(env.dir.File("bericht.txt"))));
    EXPECT_EQ(ReadBytes(env.adis), adisBefore) << "the ADIS file is never touched";
    if (c.message == kMsgOutputIsDictionary) {
        EXPECT_EQ(ReadBytes(env.program + "Elemente.dat"), kDictionary);
    }
}

// A target given to the built program as /OUTFILE=: made by `prepare`, which returns the value.
struct TargetCase {
    const char* name;
    std::function<std::string(ProgramEnv&)> prepare;
    const char* kind;  // the /OUTPUT= value
    int exitCode;
    std::string output;  // what the program prints first (a message, or a report)
    std::function<void(ProgramEnv&, const std::string& target)> check;
};

// Runs the copy of the program on the target: the exit code and the output are those of the case,
// the dictionary stays as it was and no hidden file is left beside the targets.
inline void ExpectTargetHandled(const TargetCase& c) {
    SCOPED_TRACE(c.name);
    ProgramEnv env;
    const std::string target = c.prepare(env);
    std::string output;
    const int exitCode =
        RunHofblick({"/BATCH", env.In(), "/OUTFILE=" + target, std::string("/OUTPUT=") + c.kind},
                    output, env.exe);
    EXPECT_EQ(exitCode, c.exitCode) << output;
    std::string expected = c.output;
    const std::size_t at = expected.find("%TARGET%");
    if (at != std::string::npos) expected.replace(at, 8, target);
    EXPECT_EQ(output.substr(0, expected.size()), expected);
    if (c.check) c.check(env, target);
    EXPECT_EQ(ReadBytes(env.program + "Elemente.dat"), kDictionary);
    for (const auto& entry : std::filesystem::directory_iterator(PathOf(env.targets))) {
        EXPECT_NE(entry.path().filename().string().front(), '.')
            << "a hidden file was left: " << entry.path();
    }
}

// Stored dates and their ISO form (empty: no date), which every kind takes alike.
struct DateCase {
    const char* stored;
    const char* iso;
};
inline constexpr DateCase kDateCases[] = {
    {"20240131", "2024-01-31"},
    {"00000101", ""},  // the calendar has no year 0
    {"20240231", ""},
};

// The ADIS file of one value line per date case, ended by an end line.
inline std::string DateCaseLines() {
    std::string lines = "DN00010000800001080\r\n";
    for (const DateCase& c : kDateCases) lines += "VN000100" + std::string(c.stored) + "\r\n";
    return lines + "ZN\r\n";
}

}  // namespace hofblick
