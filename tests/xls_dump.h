// Reads the cells of a written .xls file back with an independent reader: xlrd under the system's
// Python (/usr/bin/python3, Debian package python3-xlrd), through tests/xls_dump.py.
#pragma once

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace hofblick {

struct XlsCell {
    int Row = 0;       // from 1
    int Column = 0;    // from 1
    std::string Text;  // UTF-8; numbers, Booleans and error codes as Python writes them

    friend bool operator==(const XlsCell&, const XlsCell&) = default;
    friend std::ostream& operator<<(std::ostream& out, const XlsCell& c) {
        return out << "(" << c.Row << ", " << c.Column << ", \"" << c.Text << "\")";
    }
};

namespace xls_dump_detail {

inline std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char c = text[++i];
            out.push_back(c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c);
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

inline bool ParseLine(const std::string& line, XlsCell& cell) {
    const std::size_t tab1 = line.find('\t');
    if (tab1 == std::string::npos) return false;
    const std::size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) return false;
    try {
        std::size_t used = 0;
        cell.Row = std::stoi(line.substr(0, tab1), &used);
        if (used != tab1) return false;
        cell.Column = std::stoi(line.substr(tab1 + 1, tab2 - tab1 - 1), &used);
        if (used != tab2 - tab1 - 1) return false;
    } catch (const std::exception&) {
        return false;
    }
    cell.Text = Unescape(line.substr(tab2 + 1));
    return true;
}

}  // namespace xls_dump_detail

#ifndef _WIN32
// All cells of the first sheet, in row order and within a row in column order.
inline ::testing::AssertionResult ReadXlsCells(const std::string& path,
                                               std::vector<XlsCell>& cells) {
    cells.clear();
    const std::string command =
        "/usr/bin/python3 '" + SourcePath("tests/xls_dump.py") + "' '" + path + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return ::testing::AssertionFailure() << "cannot run " << command;
    std::string output;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int status = ::pclose(pipe);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    if (code == 3 || code == 127) {
        return ::testing::AssertionFailure()
               << "/usr/bin/python3 with xlrd is needed to read the workbook back; install the "
                  "Debian packages python3 and python3-xlrd. Output: "
               << output;
    }
    if (code != 0) {
        return ::testing::AssertionFailure()
               << "xlrd could not read " << path << " (exit code " << code << "): " << output;
    }
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        XlsCell cell;
        const std::string line = output.substr(start, end - start);
        if (!xls_dump_detail::ParseLine(line, cell)) {
            return ::testing::AssertionFailure() << "unexpected output of xlrd: " << line;
        }
        cells.push_back(cell);
        start = end + 1;
    }
    return ::testing::AssertionSuccess();
}

// Reads the cells back into `cells`; a failure ends the test.
#define ASSERT_XLS_CELLS_READ(path, cells) ASSERT_TRUE(ReadXlsCells(path, cells))
#else
// The Windows build's tests run without Python: the same bytes are read back by the POSIX build.
#define ASSERT_XLS_CELLS_READ(path, cells) \
    GTEST_SKIP() << "reading a workbook back needs Python with xlrd, which Windows lacks"
#endif

// Compares two cell lists and names the first difference.
inline ::testing::AssertionResult SameCells(const std::vector<XlsCell>& actual,
                                            const std::vector<XlsCell>& expected) {
    for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
        if (!(actual[i] == expected[i])) {
            return ::testing::AssertionFailure()
                   << "cell " << i << " is " << actual[i] << ", expected " << expected[i];
        }
    }
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure()
               << actual.size() << " cells, expected " << expected.size();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace hofblick
