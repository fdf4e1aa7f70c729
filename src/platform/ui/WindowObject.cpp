#include "platform/ui/WindowObject.h"

#include "platform/runtime/Session.h"
#include "platform/ui/Window.h"

namespace zv {

const ClassInfo &WindowObject::info()
{
    static const ClassInfo k = ClassBuilder<WindowObject>("Okno")
                                   .method("title", &WindowObject::title)
                                   .method("show", &WindowObject::show)
                                   .method("destroy", &WindowObject::destroy)
                                   .build();
    return k;
}

std::string WindowObject::title() const
{
    return m_window->title();
}

void WindowObject::show()
{
    m_window->show();
}

void WindowObject::destroy()
{
    if (!m_window->isDestroyed())
        m_window->destroy();
}

Window *mainWindow()
{
    const Value *v = globals().find("GOkno");
    if (!v)
        return nullptr;
    auto object = v->objectAs<WindowObject>();
    return object ? &object->window() : nullptr;
}

} // namespace zv
