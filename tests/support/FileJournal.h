// Reads the record of file changes that the file layer writes
// (platform/os/FileJournal.h): the power-loss replay rebuilds disks from it,
// and unit tests check the order of a writer's syncs in it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace zv::testing {

// One change of the record.
struct FileChange {
    std::string op; // as the record names it: "write", "rename", ...
    uint64_t inode = 0;
    std::string path, to;
    uint64_t number = 0; // a write's offset, a truncation's size, a note's process
    std::string bytes;   // a write's data, a note's text
};

// The record's changes, in order.
inline std::vector<FileChange> readFileJournal(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    std::vector<FileChange> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos)
            throw std::runtime_error(file.string() + ": an entry cut short at " + std::to_string(at));
        std::vector<std::string> fields;
        for (size_t from = at; from <= end;) {
            const size_t tab = std::min(text.find('\t', from), end);
            fields.push_back(text.substr(from, tab - from));
            from = tab + 1;
        }
        const size_t length = std::stoull(fields.back());
        fields.pop_back();
        FileChange c;
        c.op = fields.at(0);
        c.bytes = text.substr(end + 1, length);
        at = end + 1 + length;
        auto number = [&](size_t i) { return uint64_t(std::stoull(fields.at(i))); };
        if (c.op == "create" || c.op == "open") {
            c.inode = number(1);
            c.path = fields.at(2);
        } else if (c.op == "write" || c.op == "truncate") {
            c.inode = number(1);
            c.number = number(2);
        } else if (c.op == "sync") {
            c.inode = number(1);
        } else if (c.op == "rename") {
            c.path = fields.at(1);
            c.to = fields.at(2);
        } else if (c.op == "note") {
            c.number = number(1);
        } else {
            c.path = fields.at(1); // syncfolder, remove, mkdir, rmdir
        }
        out.push_back(std::move(c));
    }
    return out;
}

} // namespace zv::testing
