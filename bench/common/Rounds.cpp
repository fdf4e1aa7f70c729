#include "Rounds.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace zv::bench {

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

Rounds::Rounds(std::string title, std::string floorName, std::function<void()> floor)
    : m_title(std::move(title)), m_floor{std::move(floorName), std::move(floor), {}, {}, {}}
{}

void Rounds::add(std::string name, std::function<void()> work, std::function<void()> prepare)
{
    m_contenders.push_back({std::move(name), std::move(work), std::move(prepare), {}, {}});
}

void Rounds::run(int rounds)
{
    const auto timed = [](Contender &c) {
        if (c.prepare)
            c.prepare();
        double start = wallSeconds();
        c.work();
        double took = wallSeconds() - start;
        c.seconds.push_back(took);
        return took;
    };
    m_floor.work(); // warms the page cache and the buffers
    for (int r = 0; r < rounds; ++r) {
        double floor = timed(m_floor);
        for (Contender &c : m_contenders)
            c.ratios.push_back(timed(c) / floor);
    }
    std::printf("\n%s (%d rounds; ratio = time / floor time of the same round)\n", m_title.c_str(), rounds);
    std::printf("%-48s %10s %8s %8s %8s\n", "work", "median s", "x floor", "lowest", "highest");
    std::printf("%-48s %10.4f %8s\n", m_floor.name.c_str(), median(m_floor.seconds), "1.00");
    for (const Contender &c : m_contenders) {
        auto [lo, hi] = std::minmax_element(c.ratios.begin(), c.ratios.end());
        std::printf("%-48s %10.4f %8.2f %8.2f %8.2f\n", c.name.c_str(), median(c.seconds), median(c.ratios),
                    *lo, *hi);
    }
    std::fflush(stdout);
}

const Rounds::Contender *Rounds::find(const std::string &name) const
{
    for (const Contender &c : m_contenders)
        if (c.name == name)
            return &c;
    return nullptr;
}

double Rounds::ratio(const std::string &name) const
{
    const Contender *c = find(name);
    return c ? median(c->ratios) : 0;
}

std::vector<double> Rounds::sameRoundRatios(const std::string &a, const std::string &b) const
{
    const Contender *first = find(a), *second = find(b);
    std::vector<double> ratios;
    if (!first || !second)
        return ratios;
    for (size_t r = 0; r < first->seconds.size() && r < second->seconds.size(); ++r)
        ratios.push_back(first->seconds[r] / second->seconds[r]);
    return ratios;
}

} // namespace zv::bench
