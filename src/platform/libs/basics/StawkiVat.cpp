#include "platform/libs/basics/StawkiVat.h"

#include "platform/db/Table.h"
#include "platform/db/TableWalk.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"

#include <algorithm>

namespace zv {

namespace {

struct VatCache {
    std::vector<ZestawStawekVat> sets;
    int reads = 0;
};

VatCache &cache()
{
    return session().component<VatCache>();
}

} // namespace

void STAWKIVAT::Wczytaj()
{
    VatCache &c = cache();
    ++c.reads;
    c.sets.clear();
    TablePool &pool = tablePool();
    const int previous = pool.current();
    if (OTWORZZBIOR("STVAT") < 0) {
        pool.select(previous);
        return;
    }
    Status walked = Status::ok();
    if (Table *t = pool.table()) {
        static const char *const kRates[] = {"PTU_A", "PTU_B", "PTU_C", "PTU_D", "PTU_E"};
        static const char *const kTexts[] = {"PTU_A_N", "PTU_B_N", "PTU_C_N", "PTU_D_N"};
        walked = walkTable(*t, [&] {
            ZestawStawekVat set;
            const Value date = t->get("DATA");
            set.data = date.isDate() ? date.asDate() : Date();
            for (std::size_t i = 0; i < 5; ++i) {
                const Value v = t->get(kRates[i]);
                set.stawki[i] = v.isNumber() ? v.asNumber() : Decimal();
            }
            for (std::size_t i = 0; i < 4; ++i) {
                const Value v = t->get(kTexts[i]);
                set.opisy[i] = v.isText() ? text::trim(v.asText()) : std::string();
            }
            const Value p = t->get("OKRES_P");
            set.okresPrzejsciowy = p.isLogical() && p.asLogical();
            c.sets.push_back(std::move(set));
        });
        std::stable_sort(c.sets.begin(), c.sets.end(),
                         [](const ZestawStawekVat &a, const ZestawStawekVat &b) { return a.data < b.data; });
    }
    ZAMKNIJZBIOR();
    pool.select(previous);
    if (!walked) {
        // Rates read in part would price documents wrongly.
        c.sets.clear();
        throw RuntimeError("Nie można odczytać stawek VAT: " + walked.message());
    }
}

const std::vector<ZestawStawekVat> &STAWKIVAT::zestawy()
{
    return cache().sets;
}

int STAWKIVAT::iloscWczytan()
{
    return cache().reads;
}

} // namespace zv
