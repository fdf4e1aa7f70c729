// Feeds arbitrary table and memo files to the write paths: append with a
// memo, a record rewrite, the tail repair, pack and the structure update.
// Whatever the files hold, nothing crashes, and a counted record that read
// back before a write reads back the same after it.
#include "platform/db/Table.h"
#include "platform/db/catalog/Dictionary.h"

#include "FuzzFolder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace zv;

std::string gFolder;

void writeFile(const std::string &path, const uint8_t *data, size_t size)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    std::fwrite(data, 1, size, f);
    std::fclose(f);
}

// A record whose stored bytes could not be read, and a memo that could not.
const std::string kUnreadable = "\x01unreadable";
const std::string kUnreadableMemo = "\x01unreadable memo";

// The stored bytes and memo texts of the first counted records; a memo that
// cannot be read is noted as such, so that it must stay unreadable: a write
// that made it readable would show a text nobody wrote for it.
std::vector<std::string> snapshot(Table &t, uint32_t count)
{
    std::vector<std::string> out;
    for (uint32_t r = 1; r <= std::min<uint32_t>(count, 64); ++r) {
        auto rec = t.recordBytes(r);
        if (!rec || !t.goTo(r)) {
            out.push_back(kUnreadable);
            continue;
        }
        std::string image(reinterpret_cast<const char *>(*rec), t.header().recordLength);
        for (int i = 0; i < t.fieldCount(); ++i)
            if (dbf::isMemoType(t.fields()[size_t(i)].type)) {
                auto memo = t.getMemo(i);
                image += "|" + (memo ? *memo : kUnreadableMemo);
            }
        out.push_back(image);
    }
    return out;
}

// Every record reads back as before, its memos included: a readable memo
// with the same text, an unreadable one still unreadable (no memo made up).
bool keptAsTheyWere(const std::vector<std::string> &before, const std::vector<std::string> &after,
                    size_t from)
{
    for (size_t r = from; r < before.size(); ++r)
        if (before[r] != kUnreadable && after[r] != before[r])
            return false;
    return true;
}

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// Appends a record and fills its fields, then rewrites record 1.
void appendAndRewrite(Table &t)
{
    const uint32_t before = t.recordCount();
    const std::vector<std::string> old = snapshot(t, before);
    if (!t.append(std::chrono::milliseconds(0)))
        return;
    for (int i = 0; i < t.fieldCount(); ++i) {
        switch (t.fields()[size_t(i)].type) {
        case FieldType::Character: (void)t.setText(i, "Zażółć"); break;
        case FieldType::Memo: (void)t.setMemo(i, std::string(600, 'm') + "ąę"); break;
        case FieldType::Date: (void)t.setDate(i, Date::fromYmd(2024, 2, 29)); break;
        case FieldType::Logical: (void)t.setLogical(i, true); break;
        default: (void)t.setNumber(i, Decimal::fromUnits(125, 1)); break;
        }
    }
    if (!t.unlockRecord())
        return;
    check(t.recordCount() == before + 1, "append counts one record");
    check(keptAsTheyWere(old, snapshot(t, before), 0), "append left the counted records as they were");
    if (before == 0 || !t.goTo(1) || !t.lockRecord(1))
        return;
    for (int i = 0; i < t.fieldCount(); ++i)
        if (t.fields()[size_t(i)].type == FieldType::Memo)
            (void)t.setMemo(i, "krótko");
    (void)t.unlockRecord(1);
    check(keptAsTheyWere(old, snapshot(t, before), 1), "a rewrite of record 1 left the others as they were");
}

void packAndRepair(Table &t)
{
    if (!t.lockFile())
        return;
    uint32_t live = 0;
    t.setShowDeleted(true);
    for (Status s = t.goTop(); s && !t.eof(); s = t.skip())
        live += t.isDeleted() ? 0 : 1;
    auto repaired = t.repairTail();
    uint32_t counted = repaired ? repaired->recordsCounted : 0;
    if (t.pack()) {
        // Records the repair counted may be deleted ones; never fewer live.
        check(t.recordCount() >= live && t.recordCount() <= live + counted, "pack keeps every live record");
    }
    (void)t.unlockFile();
}

void structureUpdate(const std::string &base, const FieldList &fields)
{
    TableDef def;
    def.name = "F";
    for (const FieldDef &f : fields)
        if (f.name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") == std::string::npos &&
            f.name.size() <= 10)
            def.fields.push_back(f);
    def.fields.push_back({"NOWE_POLE", FieldType::Character, 5, 0});
    (void)updateStructure(base, def);
    // Whatever happened, the table still opens or says why; never a crash.
    OpenOptions readOnly;
    readOnly.readOnly = true;
    (void)Table::open(base, readOnly);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (gFolder.empty()) {
        gFolder = test::fuzzFolder("zvfuzzw-");
        Table::setForceWait(std::chrono::milliseconds(0));
    }
    // Two bytes give the table's length and one the memo flavour; the table's
    // bytes follow, then its memo file's.
    if (size < 3)
        return 0;
    size_t split = std::min(size - 3, size_t(data[0] | data[1] << 8));
    const char *memoName = data[2] & 1 ? "/F.fpt" : "/F.dbt";
    data += 3;
    size -= 3;
    const std::string base = gFolder + "/F";
    for (const char *name :
         {"/F.dbf", "/F.dbt", "/F.fpt", "/F.swap", "/F-new.dbf", "/F-new.dbt", "/F-new.fpt"})
        std::remove((gFolder + name).c_str());
    writeFile(base + ".dbf", data, split);
    writeFile(gFolder + memoName, data + split, size - split);
    FieldList fields;
    {
        auto t = Table::open(base);
        if (!t)
            return 0;
        fields = (*t)->fields();
        appendAndRewrite(**t);
        packAndRepair(**t);
        (void)(*t)->close();
    }
    structureUpdate(base, fields);
    return 0;
}
