// The list of keyboard shortcuts: bindings are added, edited, tried out and
// deleted here.
#pragma once

#include "platform/ui/Plan.h"

namespace zv {

class PlanSkrotow : public Plan {
public:
    explicit PlanSkrotow(Window *parent = nullptr) : m_parent(parent) {}
    std::string_view className() const override { return "PLANSKROTOW"; }

    bool init() override;
    void nowy();
    void edycja();
    void usun();
    void Uruchom();

    static constexpr const char *kPytanieUsun =
        "Czy jesteś pewien, że chcesz usunąć wybrany skrót klawiszowy?";

private:
    Window *m_parent;
};

} // namespace zv
