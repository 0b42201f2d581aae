// A data dictionary in ADIS form given with /ADED= names a manufacturer's own elements and codes
// in the reports of that run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_support.h"

namespace hofblick {

// Runs the program in batch mode over a milk file with one record, first without and then with a
// dictionary file, and looks for the dictionary's names in the reports. Both files are written to
// a temporary folder before the first run. The lambda starts the program for one report kind, with
// the arguments that the runs share and any extra ones behind them. The last two calls name a
// missing file and a file without elements, and expect the message of the failed run.
TEST(DictionaryFileBatch, NamesTheElementsAndCodesOfThatRun) {
    TempDir dir;
    WriteBytes(dir.File("lkv_dd.ads"),
               AdisBytesOfLines(
                   {"DN19000300190001080001900060600019005218000190010020001900110300019001202000"
                    "190013200001900180600",
                    "VN190003LKV     880901Milchmenge_Tag    N 00501kg                  000000",
                    "VN190003LKV     880902Melkstatus        AN00100                    000077",
                    "DN19000900190001080001900060600019005603000190005300",
                    "VN190009LKV     880901deuTagesmilchmenge               ",
                    "DN1900110019000108000190018060001900210200019005603000190057300",
                    "VN190011LKV     00007701deumelkend                       ",
                    "DN190002001900010800019000306000190052180",
                    "VN190002LKV     880900Tagesleistung     "}));
    WriteBytes(dir.File("tag.ads"),
               AdisBytesOfLines({"DN88090000880901051008809020100", "VN880900001231", "ZN"}));
    const auto run = [&](const std::string& kind, const std::vector<std::string>& more) {
        std::vector<std::string> arguments = {"/BATCH", "/INFILE=" + dir.File("tag.ads"),
                                              "/OUTFILE=" + dir.File("bericht." + kind),
                                              "/OUTPUT=" + kind};
        arguments.insert(arguments.end(), more.begin(), more.end());
        std::string output;
        const int code = RunHofblick(arguments, output);
        // A failed run comes back as "exit " and its output, so the error cases below compare
        // failure and message in one string.
        return code == 0 ? ReadBytes(dir.File("bericht." + kind)) : "exit " + output;
    };
    const std::string without = run("CSV", {});
    EXPECT_EQ(without.find("Tagesmilchmenge"), std::string::npos) << without;
    const std::string csv = run("CSV", {"/aded=" + dir.File("lkv_dd.ads")});
    // The value line holds 00123 and the definition gives one decimal place, hence 12.3. The
    // German form 12,3 is quoted because its comma would split the CSV field.
    EXPECT_NE(csv.find("880900,Tagesleistung,Normal,880901,Tagesmilchmenge,00123,12.3,\"12,3\","),
              std::string::npos)
        << csv;
    // The dictionary has no 190009 text for 880902, so the name in its item line stands. The
    // stored code 1 matches the key 01.
    EXPECT_NE(csv.find(",880902,Melkstatus,1,1,1,melkend"), std::string::npos) << csv;
    EXPECT_NE(run("TEXT", {"/ADED=" + dir.File("lkv_dd.ads")}).find("Tagesmilchmenge"),
              std::string::npos);
    EXPECT_EQ(run("TEXT", {"/ADED=" + dir.File("fehlt.ads")}),
              "exit Das Datenverzeichnis \"" + dir.File("fehlt.ads") + "\" ist nicht vorhanden!\n");
    EXPECT_EQ(run("TEXT", {"/ADED=" + dir.File("tag.ads")}),
              "exit Die Datei \"" + dir.File("tag.ads") +
                  "\" ist kein Datenverzeichnis im ADIS-Format: sie beschreibt kein Element "
                  "(Entität 190003).\n");
}

}  // namespace hofblick
