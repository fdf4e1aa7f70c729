#include "platform/os/FileJournal.h"

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zv::os {

namespace {

int openJournal(const char *path)
{
    return path && *path ? ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644) : -1;
}

// The record's file, opened first from the environment; -1 when off.
std::atomic<int> &journalDescriptor()
{
    static std::atomic<int> fd{openJournal(std::getenv("ZV_FILE_JOURNAL"))};
    return fd;
}

int journalFd()
{
    return journalDescriptor().load(std::memory_order_relaxed);
}

std::string absolute(std::string_view path)
{
    std::filesystem::path p{std::string(path)};
    if (p.is_relative()) {
        std::error_code ec;
        p = std::filesystem::current_path(ec) / p;
    }
    std::string out = p.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

uint64_t inodeOf(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? uint64_t(st.st_ino) : 0;
}

// One entry: its fields, then the bytes after the line.
void record(std::initializer_list<std::string> fields, std::string_view bytes = {})
{
    const int fd = journalFd();
    if (fd < 0)
        return;
    std::string entry;
    for (const std::string &field : fields)
        entry += field + "\t";
    entry += std::to_string(bytes.size()) + "\n";
    entry.append(bytes);
    // One append keeps the entry whole beside other threads' and processes'.
    size_t done = 0;
    while (done < entry.size()) {
        const ssize_t put = ::write(fd, entry.data() + done, entry.size() - done);
        if (put <= 0)
            return; // the record is the test's: a failure here shows there
        done += size_t(put);
    }
}

} // namespace

void recordFileChanges(std::string_view file)
{
    const int opened = openJournal(std::string(file).c_str());
    if (const int previous = journalDescriptor().exchange(opened); previous >= 0)
        ::close(previous);
}

bool fileJournalOn()
{
    return journalFd() >= 0;
}

void noteInFileJournal(std::string_view text)
{
    if (fileJournalOn())
        record({"note", std::to_string(::getpid())}, text);
}

namespace journal {

void created(int fd, std::string_view path)
{
    if (fileJournalOn())
        record({"create", std::to_string(inodeOf(fd)), absolute(path)});
}

void opened(int fd, std::string_view path)
{
    if (fileJournalOn())
        record({"open", std::to_string(inodeOf(fd)), absolute(path)});
}

void wrote(int fd, uint64_t offset, const void *data, size_t n)
{
    if (fileJournalOn())
        record({"write", std::to_string(inodeOf(fd)), std::to_string(offset)},
               std::string_view(static_cast<const char *>(data), n));
}

void truncated(int fd, uint64_t size)
{
    if (fileJournalOn())
        record({"truncate", std::to_string(inodeOf(fd)), std::to_string(size)});
}

void synced(int fd)
{
    if (fileJournalOn())
        record({"sync", std::to_string(inodeOf(fd))});
}

void folderSynced(std::string_view folder)
{
    if (fileJournalOn())
        record({"syncfolder", absolute(folder)});
}

void renamed(std::string_view from, std::string_view to)
{
    if (fileJournalOn())
        record({"rename", absolute(from), absolute(to)});
}

void removed(std::string_view path)
{
    if (fileJournalOn())
        record({"remove", absolute(path)});
}

void folderMade(std::string_view path)
{
    if (fileJournalOn())
        record({"mkdir", absolute(path)});
}

void folderRemoved(std::string_view path)
{
    if (fileJournalOn())
        record({"rmdir", absolute(path)});
}

} // namespace journal

} // namespace zv::os
