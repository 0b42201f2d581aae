// The reports of the example files and of a generated 5 MB file, byte for byte, against the
// digests of reports that were checked by hand. A change to any report's bytes shows here; when
// one is meant, compare the new report with the old one before taking its digest.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/test_support.h"

namespace hofblick {

namespace fs = std::filesystem;

namespace {

// The SHA-256 of a file, by the system's sha256sum.
std::string Sha256(const std::string& path) {
    std::string output;
    FILE* pipe = ::popen(("sha256sum '" + path + "'").c_str(), "r");
    if (pipe == nullptr) return {};
    char buffer[256];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    ::pclose(pipe);
    return output.substr(0, 64);
}

struct Expected {
    const char* input;
    const char* kind;
    const char* sha256;
};

// The input is named as given, relative to the folder the program runs in, so that the titles
// are the same wherever the test runs.
const Expected kExpected[] = {
    {"milchleistung.ads", "HTML",
     "389a6df6b142d2b2ad6118b4972b13174c66bd65612becd88551a395cffdcbf8"},
    {"milchleistung.ads", "HTML-KOMPAKT",
     "dd7b1fc70353034a48a983605170b55cf2bfc3f21c967f3cb29aa03d25edb3cb"},
    {"milchleistung.ads", "EXCEL",
     "8ea00cc13d123d009b8fb98731f5c6cdcc71c80ef22243767e53a0d9bee319cf"},
    {"milchleistung.ads", "TEXT",
     "442fda2575c24cbfd9f64834bbc967220892af555ff5bdba95341dae81cd942d"},
    {"bestand.ads", "HTML", "74175f57d1e18601bc1f2791cbdc2b77fb50d8e4e91e979e0c35848518f416dd"},
    {"bestand.ads", "HTML-KOMPAKT",
     "81c6af6770817767e11a8488c9822f82db1c1dd3d73eb93219c75d2f8137a032"},
    {"bestand.ads", "EXCEL", "1e000dfc8901a2e8ca3517d5e7aca4100c4431788c503e591060ddafb0347f77"},
    {"bestand.ads", "TEXT", "acbfd10f3a582004d68269f14aa62521edb52213e40f820ce9f311ea62d2842a"},
    {"besamung.vit", "HTML", "887e61fd62054a6d208b6ee07f2ce820c797ba4e7cf7b1f1f519e76dd53ec743"},
    {"besamung.vit", "HTML-KOMPAKT",
     "2b0f126bcf3ba90f6c463bdca07fea0e793c6b6ba250fa3308a541fa93454210"},
    {"besamung.vit", "EXCEL", "b0fa1772fb48f60badd8e32c67ccdd5ed8c01084bf6d035b988d84ac3b5af106"},
    {"besamung.vit", "TEXT", "3cd1e542de83cabc96bd14ee69cf3b7751d34abcc7f651df21995abba75f78ff"},
    {"erzeugt.ads", "HTML", "d0829f2893cb05b88434c1764a4c127202dff59b4d2dd22434b9483487518c72"},
    {"erzeugt.ads", "HTML-KOMPAKT",
     "a3d3231944b9a5c60985659a1a6b6e8734a2d0bc9f4b056cb5ed4fcc56068af7"},
    {"erzeugt.ads", "EXCEL", "c24e6e3e9b1a985b597d05c6455a737794407a93defdfeac24411c1c0385d27f"},
    {"erzeugt.ads", "TEXT", "16f29dcdabafdd30bb4a80d1db3abf92d659659ddba0a688161263a38803d883"},
};

}  // namespace

TEST(ReportBytes, ExamplesAndAGeneratedFileGiveTheCheckedReports) {
    TempDir dir;
    for (const char* example : {"milchleistung.ads", "bestand.ads", "besamung.vit"}) {
        fs::copy_file(SourcePath(std::string("data/examples/") + example), dir.File(example));
    }
    std::string output;
    ASSERT_EQ(
        std::system(("'" + std::string(HOFBLICK_MAKE_ADIS) + "' 5 '" + dir.File("erzeugt.ads") +
                     "' 1 '" + SourcePath("data/Elemente.dat") + "' >/dev/null")
                        .c_str()),
        0);
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(std::string(e.input) + " " + e.kind);
        const std::string report = dir.File("bericht.rep");
        fs::remove(report);
        fs::remove(dir.File("bericht.XLS"));
        const int exitCode =
            RunHofblickIn(dir.Folder(),
                          {"/BATCH", std::string("/INFILE=") + e.input, "/OUTFILE=bericht.rep",
                           std::string("/OUTPUT=") + e.kind},
                          output);
        ASSERT_EQ(exitCode, 0) << output;
        const std::string written =
            std::string(e.kind) == "EXCEL" ? dir.File("bericht.XLS") : report;
        EXPECT_EQ(Sha256(written), e.sha256);
    }
}

}  // namespace hofblick
