// A script's lines, split into words.
#pragma once

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv::driver {

// Why a line could not be carried out.
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Words = std::vector<std::string>;

struct Line {
    int number = 0;
    std::string text;
};

// Without the blank lines and the comments.
std::vector<Line> ReadScript(std::istream& input);

// As a shell does, with its quotes, backslashes and "#".
Words SplitWords(const std::string& text);

bool IsNumber(const std::string& word);
int NumberOf(const std::string& word);

}  // namespace kv::driver
