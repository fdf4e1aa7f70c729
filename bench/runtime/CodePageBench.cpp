// Code-page conversion of 100 MB of table text: 852 -> UTF-8 and back, and
// Windows-1250 -> UTF-8 and back. Text is Polish prose with digits and
// blanks, as table fields hold.
#include "platform/runtime/CodePage.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr std::size_t kSize = 100u * 1024 * 1024;

const std::string &sampleUtf8()
{
    static const std::string text = [] {
        const std::string sentence =
            "Zażółć gęślą jaźń, Łódź 2025-03-31; kwota 1234.56 zł, NIP 123-456-78-90.  ";
        std::string out;
        out.reserve(kSize + sentence.size());
        while (out.size() < kSize)
            out += sentence;
        return out;
    }();
    return text;
}

const std::string &sampleBytes(zv::CodePage page)
{
    static const std::string k852 = zv::encode(sampleUtf8(), zv::CodePage::Cp852).bytes;
    static const std::string k1250 = zv::encode(sampleUtf8(), zv::CodePage::Cp1250).bytes;
    return page == zv::CodePage::Cp852 ? k852 : k1250;
}

void decodeBench(benchmark::State &state, zv::CodePage page)
{
    const std::string &bytes = sampleBytes(page);
    std::string out;
    for (auto _ : state) {
        out.clear();
        zv::decodeAppend(bytes, page, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void encodeBench(benchmark::State &state, zv::CodePage page)
{
    const std::string &utf8 = sampleUtf8();
    std::string out;
    for (auto _ : state) {
        out.clear();
        std::size_t unmappable = zv::encodeAppend(utf8, page, out);
        benchmark::DoNotOptimize(unmappable);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(utf8.size()));
}

} // namespace

BENCHMARK_CAPTURE(decodeBench, cp852_to_utf8, zv::CodePage::Cp852)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encodeBench, utf8_to_cp852, zv::CodePage::Cp852)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeBench, cp1250_to_utf8, zv::CodePage::Cp1250)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encodeBench, utf8_to_cp1250, zv::CodePage::Cp1250)->Unit(benchmark::kMillisecond);
