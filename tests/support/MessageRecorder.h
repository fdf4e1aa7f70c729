// A front-end that records the texts of the messages shown and answers none
// of them; a test that waits for input has gone wrong.
#pragma once

#include "platform/ui/FrontEnd.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace zv::testing {

class MessageRecorder : public FrontEnd {
public:
    std::vector<std::string> shown;
    Answer show(const Message &m) override
    {
        shown.push_back(m.text);
        return {};
    }
    void waitForInput(EventQueue &) override { throw std::logic_error("no input"); }
};

} // namespace zv::testing
