#include "Floor.h"

#include <cstdio>
#include <cstdlib>
#include <emmintrin.h>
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
    // psadbw adds sixteen bytes into two 64-bit lanes in one instruction:
    // the least work per byte this processor offers.
    __m128i lanes[4] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 64 <= count; i += 64)
        for (int k = 0; k < 4; ++k) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i + 16 * size_t(k)));
            lanes[k] = _mm_add_epi64(lanes[k], _mm_sad_epu8(v, zero));
        }
    __m128i all = _mm_add_epi64(_mm_add_epi64(lanes[0], lanes[1]), _mm_add_epi64(lanes[2], lanes[3]));
    uint64_t sum =
        uint64_t(_mm_cvtsi128_si64(all)) + uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(all, all)));
    for (; i < count; ++i)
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

void writeFloor(const std::string &source, const std::string &target, bool synced)
{
    static std::vector<uint8_t> buffer(kChunk);
    int in = openOrDie(source, O_RDONLY);
    int out = openOrDie(target, O_WRONLY | O_CREAT | O_TRUNC);
    for (ssize_t got; (got = ::read(in, buffer.data(), buffer.size())) > 0;)
        if (::write(out, buffer.data(), size_t(got)) != got) {
            std::perror(target.c_str());
            std::exit(1);
        }
    if (synced && ::fsync(out) != 0) {
        std::perror(target.c_str());
        std::exit(1);
    }
    ::close(in);
    ::close(out);
}

} // namespace zv::bench
