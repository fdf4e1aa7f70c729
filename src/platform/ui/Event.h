// One GUI event: a code, two parameters and the widget it is aimed at.
// Codes of the user's input keep the numbers other libraries test for; the
// user events keep the numbers other libraries post by.
#pragma once

#include "platform/ui/EventParam.h"

#include <cstdint>

namespace zv {

using WidgetId = std::uint64_t;
constexpr WidgetId kNoTarget = 0;

namespace ev {

// Input of the user, delivered by a front-end.
constexpr int kKeyboard = 1048580;     // mp1: key code (KeyCodes.h)
constexpr int kActivate = 1048609;     // a push button pressed
constexpr int kItemSelected = 1048977; // a list row activated (Enter, double click)
constexpr int kWheel = 1048599;        // mp2: list, element 2 the wheel distance
constexpr int kSetFocus = 1048628;     // the input focus moved to the target
constexpr int kDragEnter = 1048583;
constexpr int kDragMotion = 1048586;
constexpr int kDrop = 1048598;
constexpr int kClose = 1048588;      // the user asks to close the target window
constexpr int kMove = 1048590;       // mp1: list {x, y} of the window's new lower-left corner
constexpr int kResize = 1048591;     // mp1: list {width, height} of the new size
constexpr int kUserValue = 1048700;  // the user entered mp1 into the target (text, tick, item number)
constexpr int kItemMarked = 1048701; // a list row highlighted; mp1: row number from 1
constexpr int kTabSelect = 1048702;  // mp1: tab number from 1

// User events, posted by number.
constexpr int kUserBase = 134217728;
constexpr int kUserSetPointer = kUserBase + 2;
constexpr int kUserPause = kUserBase + 3;
constexpr int kUserQuit = kUserBase + 4;
constexpr int kUserRefreshBrowse = kUserBase + 5;
constexpr int kUserStartupWindows = kUserBase + 7;
constexpr int kUserRunBlock = kUserBase + 8; // mp1: block, run with mp2

} // namespace ev

struct Event {
    int code = 0;
    EventParam mp1;
    EventParam mp2;
    WidgetId target = kNoTarget;
};

} // namespace zv
