// Contenders measured in interleaved rounds against a floor: each round runs
// the floor and then every contender once, so all of them see the same load
// on a shared machine. What counts is each contender's ratio to the floor of
// its own round; the report gives the median of those ratios (and the range),
// never a single time.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zv::bench {

class Rounds {
public:
    Rounds(std::string title, std::string floorName, std::function<void()> floor);
    // `prepare`, when given, runs right before `work` in each round, untimed.
    void add(std::string name, std::function<void()> work, std::function<void()> prepare = {});
    // Runs the rounds and prints one line per contender:
    // name, median seconds, median ratio to the floor, lowest and highest ratio.
    void run(int rounds);
    // The median ratio of a contender after run().
    double ratio(const std::string &name) const;
    // Contender `a`'s time over `b`'s, round by round, after run().
    std::vector<double> sameRoundRatios(const std::string &a, const std::string &b) const;

private:
    struct Contender;
    const Contender *find(const std::string &name) const;

    struct Contender {
        std::string name;
        std::function<void()> work;
        std::function<void()> prepare;
        std::vector<double> seconds;
        std::vector<double> ratios;
    };
    std::string m_title;
    Contender m_floor;
    std::vector<Contender> m_contenders;
};

double median(std::vector<double> values);
double wallSeconds();

} // namespace zv::bench
