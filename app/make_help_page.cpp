// Build step: writes the help page from its template, with the lists of report kinds filled in,
// for the system that it describes; the same for the plain-text templates that name the kinds
// (the menu entry, the packages' descriptions). A template whose name ends in ".html.in" is the
// help page.
// Usage: make_help_page TEMPLATE OUTPUT linux|windows
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "app/forms/help_page.h"

using namespace hofblick;

int main(int argc, char** argv) {
    const std::optional<HelpSystem> system =
        argc == 4 ? HelpSystemNamed(argv[3]) : std::optional<HelpSystem>();
    if (!system) {
        std::cerr << "usage: make_help_page TEMPLATE OUTPUT linux|windows\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::cerr << "cannot read " << argv[1] << '\n';
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    const std::string name = argv[1];
    const bool html = name.size() >= 8 && name.compare(name.size() - 8, 8, ".html.in") == 0;
    out << (html ? FillHelpPage(page, *system) : FillTextTemplate(page));
    out.close();
    if (!out) {
        std::cerr << "cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
