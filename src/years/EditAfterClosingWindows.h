// The launchers the module libraries create by name to edit the working
// year's ROK record (the tax scale, the flat-rate layout): with the user's
// consent the other windows close first, then the year's record is made
// sure of and the editor opens on a query result positioned on it. The
// editor keeps its launcher until it ends, however it ends; the launcher's
// end closes that query result.
#pragma once

#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/Object.h"
#include "platform/ui/Gui.h"
#include "years/OknaRoku.h"

#include <memory>
#include <optional>

namespace zv {

// `Launcher` names the question (kPytanie) and the editor's title
// (kTytulOkna); `Editor` is the record editor it opens.
template <class Launcher, class Editor>
class EditAfterClosingWindows : public Object {
public:
    // Null when the user keeps the other windows open.
    static std::shared_ptr<Launcher> utworz()
    {
        const std::optional<int> area = rekordRokuKsiegowego(Launcher::kPytanie);
        if (!area)
            return nullptr;
        auto launcher = std::make_shared<Launcher>();
        if (*area > 0) {
            launcher->m_area = *area;
            Table *t = tablePool().table();
            launcher->oOknoEdycji = gui().open<Editor>(Launcher::kTytulOkna, *area, long(t->recno()));
            if (launcher->oOknoEdycji)
                launcher->oOknoEdycji->bNaKoniec = [launcher] { launcher->destroy(); };
            else
                launcher->destroy();
        }
        return launcher;
    }

    void destroy()
    {
        zamknijWynikZapytania(m_area);
        m_area = 0;
        oOknoEdycji.reset();
    }

    std::shared_ptr<Editor> oOknoEdycji;

private:
    int m_area = 0; // the query result on the year's record
};

} // namespace zv
