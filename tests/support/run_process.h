// Runs a program with arguments (no shell) and collects its exit status and output.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kh::test {

struct ProcessResult {
    int status = -1; // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

// `env` entries are added to (or replace in) the current environment.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env = {}, const std::string& input = {});

} // namespace kh::test
