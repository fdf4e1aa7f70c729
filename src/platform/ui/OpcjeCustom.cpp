#include "platform/ui/OpcjeCustom.h"

namespace zv {

OpcjeCustom::OpcjeCustom(Widget *parent, Point pos, Size size) : WdgStaticScalable(parent, pos, size) {}

} // namespace zv
