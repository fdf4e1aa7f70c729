#include "platform/libs/fixedassets/BilansOtwarcia.h"

#include "platform/db/Table.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"

#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

namespace zv {
namespace {

namespace fs = std::filesystem;

// The table file at `folder/name` in whatever letter case it has; empty when
// there is none.
fs::path existing(const fs::path &folder, const std::string &name)
{
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (text::upper(file) == name + ".DBF")
            return entry.path();
    }
    return {};
}

std::unique_ptr<Table> openRead(const fs::path &file)
{
    auto opened = Table::open(file.string(), OpenOptions{.readOnly = true});
    return opened ? std::move(opened).value() : nullptr;
}

// Live records of a table.
uint32_t liveRecords(Table &table)
{
    uint32_t n = 0;
    for (uint32_t r = 1; r <= table.recordCount(); ++r)
        if (table.goTo(r).isOk() && !table.eof() && !table.isDeleted())
            ++n;
    return n;
}

Decimal numberOf(const Table &table, int field)
{
    return field >= 0 ? table.getNumber(field) : Decimal();
}

// The working year's depreciation by inventory number.
std::map<std::string, Decimal> depreciation(const fs::path &folder)
{
    std::map<std::string, Decimal> sums;
    const fs::path file = existing(folder, "AMORTYZ");
    if (file.empty())
        return sums;
    auto table = openRead(file);
    if (!table)
        return sums;
    const int number = table->fieldIndex("NR_INW");
    const int amount = table->fieldIndex("KWOTA");
    for (uint32_t r = 1; number >= 0 && amount >= 0 && r <= table->recordCount(); ++r) {
        if (table->goTo(r).isOk() && !table->eof() && !table->isDeleted())
            sums[text::trim(table->getText(number))] += table->getNumber(amount);
    }
    (void)table->close();
    return sums;
}

// Fills `out` from the working year's register; the number of assets written.
Result<uint32_t> carry(Table &from, Table &out, const std::map<std::string, Decimal> &written)
{
    const int number = from.fieldIndex("NR_INW");
    const int openingFrom = from.fieldIndex("UMORZENIE");
    const int openingOut = out.fieldIndex("UMORZENIE");
    uint32_t count = 0;
    for (uint32_t r = 1; r <= from.recordCount(); ++r) {
        if (Status s = from.goTo(r); !s)
            return s;
        if (from.eof() || from.isDeleted())
            continue;
        if (Status s = out.append(); !s)
            return s;
        for (int f = 0; f < out.fieldCount(); ++f) {
            if (f == openingOut)
                continue;
            const int src = from.fieldIndex(out.fields()[static_cast<std::size_t>(f)].name);
            if (src < 0)
                continue;
            if (Status s = out.set(f, from.get(src)); !s)
                return s;
        }
        if (openingOut >= 0) {
            Decimal total = numberOf(from, openingFrom);
            if (number >= 0)
                if (auto it = written.find(text::trim(from.getText(number))); it != written.end())
                    total += it->second;
            if (Status s = out.setNumber(openingOut, total); !s)
                return s;
        }
        ++count;
    }
    if (Status s = out.flush(); !s)
        return s;
    return count;
}

} // namespace

Status BILANSOTWARCIASRODKOWTRWALYCH(bool /*pytaj*/)
{
    const Globals &g = globals();
    const int year = static_cast<int>(g.integer("RokKsiegowy"));
    const fs::path baseFolder = g.text("KatalogDanych");
    const fs::path nextFolder = fs::path(g.text("KatalogKorzenia")) / std::to_string(year + 1);
    const TableDef *def = XDLTABLE("SRODKI");
    if (!def)
        return Status::notFound("SRODKI");

    const fs::path baseFile = existing(baseFolder, "SRODKI");
    if (baseFile.empty())
        return Status::ok();
    std::error_code ec;
    if (!fs::is_directory(nextFolder, ec))
        return Status::notFound(nextFolder.string());

    fs::path target = existing(nextFolder, "SRODKI");
    if (!target.empty()) {
        auto present = openRead(target);
        if (!present)
            return Status::ioError("SRODKI: " + target.string());
        const uint32_t live = liveRecords(*present);
        (void)present->close();
        if (live > 0)
            return Status::busy(target.string());
    }

    auto from = openRead(baseFile);
    if (!from)
        return Status::ioError("SRODKI: " + baseFile.string());
    const std::map<std::string, Decimal> written = depreciation(baseFolder);

    // Written beside the table, read back, synced and only then renamed
    // into place (its memo file with it), the folder synced: a crash or a
    // power cut leaves the register as it was or whole.
    if (target.empty())
        target = nextFolder / "SRODKI.dbf";
    Status built = Table::build(target.string(), def->fields, Flavor::DBase, [&](Table &out) -> Status {
        Result<uint32_t> count = carry(*from, out, written);
        if (!count)
            return count.status();
        // What was written must read back whole before it replaces anything.
        if (liveRecords(out) != *count)
            return Status::corruption("SRODKI: " + target.string());
        return Status::ok();
    });
    (void)from->close(); // read only: nothing of it to lose
    return built;
}

} // namespace zv
