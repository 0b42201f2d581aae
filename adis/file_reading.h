// Reading input files whole or in blocks.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

// Reads the whole file into `bytes`. False when it cannot be opened; throws ConversionError on a
// read error after opening.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Hands the file to `consume` in blocks of about `blockSize` bytes, in order. False when it cannot
// be opened; throws ConversionError on a read error. `consume` returns false to stop early.
bool ReadFileInBlocks(const std::string& path, std::size_t blockSize,
                      const std::function<bool(std::string_view)>& consume);
