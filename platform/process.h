// The process's side of the program start: its arguments and the streams of its messages. One
// implementation per system: process_posix.cpp, process_windows.cpp.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace hofblick {

// The command-line arguments after the program's name, as UTF-8 (on Windows from the wide
// command line, so that names with any characters arrive whole).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Standard output and standard error for the program's messages, which are written to them as
// UTF-8 text with "\n" ending each line. They reach the caller in the form that callers on this
// system read: unchanged on POSIX systems; on Windows in Windows-1252 with CR LF ending each line
// (a CR inside a message stays as it is), or as Unicode text on a console. On a terminal or a
// console a CR inside a message shows as a line break (it would send the cursor back over what
// the message said); a file or a pipe gets it as it is, for callers that split a message there.
std::ostream& MessageOutput();
std::ostream& WarningOutput();

// Shows what the user asked the program for (its usage, its version): on standard output, or, for
// a program that has no console of its own (the Windows window program), in a message box.
void ShowNotice(const std::string& text);

// From now on, blocks of memory of 128 KB and more are mapped apart and go back to the system when
// they are freed, however large the blocks freed before were: for a library that allocates many
// such blocks, zeroed, and uses little of each (untouched pages of a mapped block cost nothing).
// Without effect where the system's allocator does this anyway.
void MapLargeBlocksApart();

// While it lives, what the process writes to its standard error through the C library goes
// nowhere: for a library that prints its own English texts there, whose failures the program
// reports in its own words. Standard error is back as it was once the last of those that live at
// the same time, on any thread, has ended. In a build with sanitizers it changes nothing, so that
// their reports of what happens inside the library are seen.
class StandardErrorSilenced {
  public:
    StandardErrorSilenced();
    ~StandardErrorSilenced();
    StandardErrorSilenced(const StandardErrorSilenced&) = delete;
    StandardErrorSilenced& operator=(const StandardErrorSilenced&) = delete;

  private:
    bool silencing_;  // counted among those that keep standard error silenced
};

// While it lives, the C library formats and reads numbers on this thread as in the "C" locale,
// with a point before the decimals, whatever locale the process has been given (a window's
// toolkit sets the user's): for a library that formats numbers with printf. Other threads are not
// touched; this thread's locale is back as it was afterwards.
class ClassicNumbersOnThisThread {
  public:
    ClassicNumbersOnThisThread();
    ~ClassicNumbersOnThisThread();
    ClassicNumbersOnThisThread(const ClassicNumbersOnThisThread&) = delete;
    ClassicNumbersOnThisThread& operator=(const ClassicNumbersOnThisThread&) = delete;

  private:
    struct Previous;  // the thread's locale as it was
    std::unique_ptr<Previous> previous_;
};

}  // namespace hofblick
