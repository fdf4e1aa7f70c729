#include "Floor.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace zv::bench {

namespace {

constexpr size_t kChunk = 1 << 20;

int openOrDie(const std::string &path, int flags)
{
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    return fd;
}

} // namespace

uint64_t sumBytes(const uint8_t *bytes, size_t count)
{
    uint64_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return sum;
}

uint64_t readFloor(const std::string &path)
{
    static std::vector<uint8_t> buffer(kChunk);
    int fd = openOrDie(path, O_RDONLY);
    uint64_t sum = 0;
    for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
        sum += sumBytes(buffer.data(), size_t(got));
    ::close(fd);
    return sum;
}

void writeFloor(const std::string &source, const std::string &target)
{
    static std::vector<uint8_t> buffer(kChunk);
    int in = openOrDie(source, O_RDONLY);
    int out = openOrDie(target, O_WRONLY | O_CREAT | O_TRUNC);
    for (ssize_t got; (got = ::read(in, buffer.data(), buffer.size())) > 0;)
        if (::write(out, buffer.data(), size_t(got)) != got) {
            std::perror(target.c_str());
            std::exit(1);
        }
    ::close(in);
    ::close(out);
}

} // namespace zv::bench
