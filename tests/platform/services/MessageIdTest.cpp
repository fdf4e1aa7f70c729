#include "platform/services/Smtp.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace zv {
namespace {

TEST(MessageId, EachMessageGetsItsOwnIdentifierInTheSendersDomain)
{
    const struct {
        const char *from;
        const char *domain; // where the identifier points
    } cases[] = {
        {"biuro@example.com", "example.com"},
        {"jan.nowak@poczta.firma-zolw.pl", "poczta.firma-zolw.pl"},
        {"bez-domeny", "localhost"},
        {"zle@dom>ena", "localhost"},
        {"x@przyklad.pl\r\nBcc: y@z", "localhost"}, // nothing of it reaches the header
    };
    std::set<std::string> seen;
    for (const auto &c : cases) {
        for (int i = 0; i < 3; ++i) {
            const std::string id = messageId(c.from);
            EXPECT_TRUE(std::regex_match(
                id, std::regex("<[0-9a-f]{32}\\.[0-9]+@" +
                               std::regex_replace(c.domain, std::regex("\\."), "\\.") + ">")))
                << c.from << " -> " << id;
            EXPECT_TRUE(seen.insert(id).second) << "repeated: " << id;
        }
    }
}

} // namespace
} // namespace zv
