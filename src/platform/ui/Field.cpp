#include "platform/ui/Field.h"

namespace zv {

bool Field::handleEvent(int code, const EventParam &mp1, const EventParam &mp2)
{
    if (code == ev::kUserValue) {
        if (isUsable())
            userInput(mp1);
        return true;
    }
    return Widget::handleEvent(code, mp1, mp2);
}

} // namespace zv
