#include "platform/db/catalog/Dictionary.h"

#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/FieldValue.h"
#include "platform/db/catalog/FileSwap.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/Text.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace zv {

namespace {

constexpr const char *kDataExtension = ".dbf";
constexpr const char *kNewSuffix = "-new";
constexpr const char *kOldSuffix = "-old";
constexpr const char *kJournalExtension = ".swap";

// The tables looked at for an unfinished update while a RecoveryCheckedOnce
// lives. Structure updates of several tables run at once (updateStructures),
// each forgetting them: the set has a lock.
struct RecoveryChecks {
    std::mutex mutex;
    int scopes = 0;
    std::set<std::string> checked;
};

RecoveryChecks &recoveryChecks()
{
    static RecoveryChecks checks;
    return checks;
}

// A swap of our own may stop half-way: every table is looked at again.
void forgetRecoveryChecks()
{
    RecoveryChecks &checks = recoveryChecks();
    std::lock_guard lock(checks.mutex);
    checks.checked.clear();
}

// recoverTable, once per table while a RecoveryCheckedOnce lives.
Status recoverTableOnce(const std::string &basePath)
{
    RecoveryChecks &checks = recoveryChecks();
    {
        std::lock_guard lock(checks.mutex);
        if (checks.scopes != 0 && checks.checked.contains(basePath))
            return Status::ok();
    }
    Status s = recoverTable(basePath);
    std::lock_guard lock(checks.mutex);
    if (s && checks.scopes != 0)
        checks.checked.insert(basePath);
    return s;
}

std::string dataFile(std::string_view basePath)
{
    return std::string(basePath) + kDataExtension;
}

bool isBlank(std::string_view raw)
{
    for (char c : raw)
        if (c != ' ' && c != '\0')
            return false;
    return true;
}

// A number field holds a number or, when it is N or F, blanks. A number it
// does not hold cannot be carried over: the table is left as it is rather
// than rewritten without it.
Status holdsNumber(const Table &t, int i)
{
    const FieldDef &f = t.fields()[i];
    if ((f.type == FieldType::Numeric || f.type == FieldType::Float) && isBlank(t.raw(i)))
        return Status::ok();
    if (t.number(i))
        return Status::ok();
    return Status::corruption("pole " + f.name + " zawiera \"" + dbf::printable(t.raw(i)) +
                              "\", co nie jest liczbą");
}

// A field's value in its stored text form (FieldValue.h).
Result<std::string> storedValue(const Table &t, int i)
{
    const FieldDef &f = t.fields()[i];
    const std::string_view raw = t.raw(i);
    switch (f.type) {
    case FieldType::Character:
    case FieldType::Varchar:
    case FieldType::Varbinary: return t.getText(i);
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::General:
    case FieldType::Picture: return t.getMemo(i);
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Binary:
    case FieldType::Currency: {
        if (Status s = holdsNumber(t, i); !s)
            return s;
        if (isBlank(raw) && (f.type == FieldType::Numeric || f.type == FieldType::Float))
            return std::string();
        return t.number(i)->toString();
    }
    case FieldType::Date:
    case FieldType::DateTime: return isBlank(raw) ? std::string() : t.getDate(i).toStored();
    case FieldType::Logical:
        if (raw.empty())
            return std::string();
        if (raw[0] == 'T' || raw[0] == 't' || raw[0] == 'Y' || raw[0] == 'y')
            return std::string("T");
        if (raw[0] == 'F' || raw[0] == 'f' || raw[0] == 'N' || raw[0] == 'n')
            return std::string("F");
        return std::string();
    }
    return std::string();
}

// Writes a stored-form value into a blank record; empty stays blank.
Status putValue(Table &t, int i, const std::string &value)
{
    if (value.empty())
        return Status::ok();
    const FieldDef &f = t.fields()[i];
    switch (f.type) {
    case FieldType::Character: return t.setText(i, value);
    case FieldType::Memo: return t.setMemo(i, value);
    case FieldType::Varchar:
    case FieldType::Varbinary:
    case FieldType::Blob:
    case FieldType::General:
    case FieldType::Picture: break; // tables with them are never written
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Binary:
    case FieldType::Currency: {
        std::optional<Decimal> d = Decimal::parse(value);
        if (!d)
            return Status::invalidArgument(f.name + ": \"" + value + "\" nie jest liczbą");
        return t.setNumber(i, *d);
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        auto d = Date::fromStored(value);
        if (!d)
            return d.status();
        return t.setDate(i, *d);
    }
    case FieldType::Logical: return t.setLogical(i, value == "T");
    }
    return Status::notSupported(f.name + ": nieznany typ pola");
}

// Two stored-form values of one field are the same value.
bool sameValue(const FieldDef &f, const std::string &a, const std::string &b)
{
    auto na = convertFieldValue(f, f, a);
    auto nb = convertFieldValue(f, f, b);
    if (!na || !nb)
        return a == b;
    return *na == *nb;
}

bool sameLayout(const FieldDef &a, const FieldDef &b)
{
    return os::sameNameIgnoringCase(a.name, b.name) && a.type == b.type && a.length == b.length &&
           a.decimals == b.decimals;
}

std::string atRecord(const Table &t, uint32_t recno)
{
    return os::baseName(t.path()) + ": rekord " + std::to_string(recno) + ": ";
}

// The same failure, its message prefixed with where it happened.
Status withContext(const std::string &context, const Status &s)
{
    std::string msg = context + s.message();
    switch (s.kind()) {
    case Status::Kind::Ok: return s;
    case Status::Kind::NotFound: return Status::notFound(std::move(msg));
    case Status::Kind::Corruption: return Status::corruption(std::move(msg));
    case Status::Kind::NotSupported: return Status::notSupported(std::move(msg));
    case Status::Kind::InvalidArgument: return Status::invalidArgument(std::move(msg));
    case Status::Kind::IOError: return Status::ioError(std::move(msg));
    case Status::Kind::Busy: return Status::busy(std::move(msg));
    }
    return s;
}

Status appendRows(Table &t, const TableDef &table)
{
    for (const DataRow &row : table.rows) {
        if (Status s = t.append(); !s)
            return s;
        for (const DataPair &pair : row) {
            const int i = t.fieldIndex(pair.field);
            if (i < 0)
                return Status::invalidArgument(table.name + ": built-in row names no field " + pair.field);
            if (Status s = putValue(t, i, pair.value); !s)
                return s;
        }
    }
    return Status::ok();
}

// The records of a built-in table are exactly its built-in rows.
Result<bool> holdsBuiltInRows(Table &t, const TableDef &table)
{
    if (t.recordCount() != table.rows.size())
        return false;
    for (uint32_t r = 1; r <= t.recordCount(); ++r) {
        if (Status s = t.goTo(r); !s)
            return s;
        if (t.isDeleted())
            return false;
        const DataRow &row = table.rows[r - 1];
        for (int i = 0; i < t.fieldCount(); ++i) {
            std::string expected;
            for (const DataPair &p : row)
                if (os::sameNameIgnoringCase(p.field, t.fields()[i].name))
                    expected = p.value;
            auto have = storedValue(t, i);
            if (!have)
                return have.status();
            if (!sameValue(t.fields()[i], *have, expected))
                return false;
        }
    }
    return true;
}

// How the new file is made from the old one.
struct Plan {
    FieldList fields;        // of the new file
    std::vector<int> source; // per new field: the old field's position, or -1 (starts blank)
    bool fromRows = false;   // a built-in table: the rows, not the old records
    std::vector<std::string> kept;
    // Per new field: the old field's bytes mean the same value there (a
    // field of the same type, width and decimals, text in our code page),
    // so they are copied as they are, and bytes that read back equal need
    // no further comparison. Only a number can fail on the way: one the
    // field does not hold.
    std::vector<bool> sameBytes;
    std::vector<int> converted; // the new fields whose values are converted
};

bool holdsSameBytes(const Table &old, const FieldDef &field, int source)
{
    if (source < 0 || !sameLayout(field, old.fields()[source]))
        return false;
    switch (field.type) {
    case FieldType::Character: return old.codePage() == CodePage::Cp852;
    case FieldType::Date:
    case FieldType::Logical: return true;
    // Null flags of another program's table say more than the bytes do.
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Currency:
    case FieldType::DateTime: return old.header().nullFlagsLength == 0;
    default: return false;
    }
}

Result<std::optional<Plan>> makePlan(Table &old, const TableDef &table)
{
    Plan plan;
    plan.fields = table.fields;
    for (const FieldDef &f : plan.fields)
        plan.source.push_back(old.fieldIndex(f.name));

    // Fields the catalogue no longer has: kept when they hold data.
    std::vector<int> dropped;
    for (int i = 0; i < old.fieldCount(); ++i)
        if (!table.field(old.fields()[i].name))
            dropped.push_back(i);
    std::vector<bool> holdsData(dropped.size(), false);
    for (uint32_t r = 1; r <= old.recordCount() && !dropped.empty(); ++r) {
        if (Status s = old.goTo(r); !s)
            return withContext(atRecord(old, r), s);
        for (std::size_t k = 0; k < dropped.size(); ++k) {
            if (holdsData[k])
                continue;
            auto v = storedValue(old, dropped[k]);
            if (!v)
                return withContext(atRecord(old, r), v.status());
            const FieldDef &f = old.fields()[dropped[k]];
            auto normal = convertFieldValue(f, f, *v);
            holdsData[k] = !normal || !normal->empty();
        }
    }
    for (std::size_t k = 0; k < dropped.size(); ++k) {
        if (!holdsData[k])
            continue;
        plan.fields.push_back(old.fields()[dropped[k]]);
        plan.source.push_back(dropped[k]);
        plan.kept.push_back(old.fields()[dropped[k]].name);
    }

    bool layoutMatches = static_cast<int>(plan.fields.size()) == old.fieldCount();
    for (std::size_t j = 0; layoutMatches && j < plan.fields.size(); ++j)
        layoutMatches = sameLayout(plan.fields[j], old.fields()[j]);

    if (table.content == ContentKind::BuiltIn) {
        auto same = layoutMatches ? holdsBuiltInRows(old, table) : Result<bool>(false);
        if (!same)
            return same.status();
        if (*same)
            return std::optional<Plan>();
        plan.fields = table.fields;
        plan.source.assign(plan.fields.size(), -1);
        plan.kept.clear();
        plan.fromRows = true;
        return std::optional<Plan>(plan);
    }
    if (layoutMatches)
        return std::optional<Plan>();
    for (std::size_t j = 0; j < plan.fields.size(); ++j) {
        plan.sameBytes.push_back(holdsSameBytes(old, plan.fields[j], plan.source[j]));
        if (plan.source[j] >= 0 && !plan.sameBytes[j])
            plan.converted.push_back(int(j));
    }

    // Every converted value must come over whole before anything is
    // written; the copied bytes are checked as they are copied.
    for (uint32_t r = 1; !plan.converted.empty() && r <= old.recordCount(); ++r) {
        if (Status s = old.goTo(r); !s)
            return withContext(atRecord(old, r), s);
        for (std::size_t j = 0; j < plan.fields.size(); ++j) {
            if (plan.source[j] < 0 || plan.sameBytes[j])
                continue;
            auto v = storedValue(old, plan.source[j]);
            if (!v)
                return withContext(atRecord(old, r), v.status());
            auto converted = convertFieldValue(old.fields()[plan.source[j]], plan.fields[j], *v);
            if (!converted)
                return withContext(atRecord(old, r), converted.status());
        }
    }
    return std::optional<Plan>(plan);
}

// The value that new field j of record r must hold.
Result<std::string> expectedValue(const Table &old, const Plan &plan, std::size_t j)
{
    if (plan.source[j] < 0)
        return std::string();
    auto v = storedValue(old, plan.source[j]);
    if (!v || (!plan.sameBytes.empty() && plan.sameBytes[j]))
        return v;
    return convertFieldValue(old.fields()[plan.source[j]], plan.fields[j], *v);
}

bool isConverted(const Plan &plan, std::size_t j)
{
    return plan.source[j] >= 0 && !plan.sameBytes[j];
}

// The stored bytes of a new record made from an old one: the new layout's
// blank record with the old record's deleted flag and the bytes of every
// field that comes over unchanged; converted fields stay blank here and are
// written through their values.
class RecordImage {
public:
    // `checkNumbers`: copied N and F fields must hold a number or blanks.
    RecordImage(const Table &old, const dbf::Header &layout, const Plan &plan, bool checkNumbers)
        : m_blank(layout.recordLength), m_bytes(layout.recordLength)
    {
        dbf::blankRecord(layout, m_blank.data());
        uint32_t from = 0; // the bytes before it are fixed by the image
        for (std::size_t j = 0; j < plan.fields.size(); ++j) {
            const uint32_t at = layout.offsets[j], length = uint32_t(plan.fields[j].length);
            if (plan.sameBytes[j]) {
                const FieldDef &f = old.fields()[plan.source[j]];
                const uint32_t oldAt = old.header().offsets[plan.source[j]];
                // Fields that lie side by side in both layouts are one copy.
                if (!m_copies.empty() && m_copies.back().to + m_copies.back().length == at &&
                    m_copies.back().from + m_copies.back().length == oldAt)
                    m_copies.back().length += length;
                else
                    m_copies.push_back({at, oldAt, length});
                if (checkNumbers && (f.type == FieldType::Numeric || f.type == FieldType::Float))
                    m_numbers.push_back({oldAt, length, f.decimals, plan.source[j]});
            } else if (isConverted(plan, j)) {
                m_fixed.push_back({from, at - from});
                from = at + length;
            }
        }
        m_fixed.push_back({from, layout.recordLength - from});
    }

    // Makes in `out` the new record from record `recno` of the old table; a
    // copied number field that holds no number fails when checked.
    Status fill(Table &old, uint32_t recno, uint8_t *out) const
    {
        auto record = old.recordBytes(recno);
        if (!record)
            return record.status();
        const uint8_t *oldRecord = *record;
        for (const Number &n : m_numbers)
            if (!dbf::holdsNumberOrBlanks(oldRecord + n.from, int(n.length), n.decimals)) {
                Status s = old.goTo(recno);
                return s ? holdsNumber(old, n.field) : s;
            }
        std::memcpy(out, m_blank.data(), m_blank.size());
        out[0] = oldRecord[0] == dbf::kDeletedFlag ? dbf::kDeletedFlag : dbf::kLiveFlag;
        for (const Copy &c : m_copies)
            std::memcpy(out + c.to, oldRecord + c.from, c.length);
        return Status::ok();
    }

    // The same into the image's own buffer.
    Status fill(Table &old, uint32_t recno) { return fill(old, recno, m_bytes.data()); }

    std::string_view bytes() const
    {
        return {reinterpret_cast<const char *>(m_bytes.data()), m_bytes.size()};
    }

    // The written record holds the image's bytes wherever the image fixes them.
    bool matches(const uint8_t *written) const
    {
        for (const auto &[at, length] : m_fixed)
            if (std::memcmp(written + at, m_bytes.data() + at, length) != 0)
                return false;
        return true;
    }

private:
    struct Copy {
        uint32_t to, from, length;
    };
    struct Number {
        uint32_t from, length;
        int decimals;
        int field; // in the old table
    };
    std::vector<uint8_t> m_blank;
    std::vector<uint8_t> m_bytes;
    std::vector<Copy> m_copies;
    std::vector<Number> m_numbers;                      // checked to hold a number or blanks
    std::vector<std::pair<uint32_t, uint32_t>> m_fixed; // {offset, length}
};

// Records made in blocks of about this size, each one write of the new file.
constexpr std::size_t kBlockBytes = 1 << 20;

// Every field comes over as its bytes or starts blank: the records are made
// whole in blocks and appended a block at a time.
Status copyRecordsInBlocks(Table &old, Table &nw, const Plan &plan)
{
    RecordImage image(old, nw.header(), plan, true);
    const std::size_t length = nw.header().recordLength;
    const uint32_t perBlock = uint32_t(std::max<std::size_t>(1, kBlockBytes / length));
    // Kept from table to table: the fresh pages of a new buffer cost more
    // than making the records that fill them.
    static thread_local std::vector<uint8_t> block;
    block.resize(std::max(block.size(), std::size_t(perBlock) * length));
    const uint32_t count = old.recordCount();
    for (uint32_t first = 1; first <= count; first += perBlock) {
        const uint32_t n = std::min(perBlock, count - first + 1);
        for (uint32_t i = 0; i < n; ++i)
            if (Status s = image.fill(old, first + i, block.data() + std::size_t(i) * length); !s)
                return withContext(atRecord(old, first + i), s);
        const std::string_view records(reinterpret_cast<const char *>(block.data()), std::size_t(n) * length);
        if (Status s = nw.appendRecords(records); !s)
            return withContext(atRecord(old, first), s);
    }
    return Status::ok();
}

// Some fields are converted: each record is appended with its copied bytes,
// then the converted values are written into it.
Status copyRecordsConverting(Table &old, Table &nw, const Plan &plan)
{
    RecordImage image(old, nw.header(), plan, true);
    for (uint32_t r = 1; r <= old.recordCount(); ++r) {
        Status s = image.fill(old, r);
        if (s)
            s = nw.appendRecord(image.bytes());
        if (!s)
            return withContext(atRecord(old, r), s);
        if (old.recno() != r)
            if (Status moved = old.goTo(r); !moved)
                return withContext(atRecord(old, r), moved);
        for (int j : plan.converted) {
            auto value = expectedValue(old, plan, std::size_t(j));
            s = value ? putValue(nw, j, *value) : value.status();
            if (!s)
                return withContext(atRecord(old, r), s);
        }
    }
    return Status::ok();
}

Status verifyNewTable(Table &old, const TableDef &table, const Plan &plan, const std::string &written);

Status writeNewTable(Table &old, const TableDef &table, const Plan &plan, const std::string &newBase,
                     std::string &newMemoName)
{
    bool memo = false;
    for (const FieldDef &f : plan.fields)
        memo = memo || f.type == FieldType::Memo;
    newMemoName =
        memo ? os::baseName(newBase) + (old.flavor() == Flavor::Fox ? ".fpt" : ".dbt") : std::string();
    // Written, read back, synced and only then named: the swap never meets a
    // half-written file. The sync waits on the disk, the check on the
    // processor: they run at once (the check reads through a table of its
    // own; nothing touches `nw` until the sync is back), and the build's own
    // sync after them finds nothing left to wait for.
    return Table::build(newBase, plan.fields, old.flavor(), [&](Table &nw) -> Status {
        Status s = plan.fromRows            ? appendRows(nw, table)
                   : plan.converted.empty() ? copyRecordsInBlocks(old, nw, plan)
                                            : copyRecordsConverting(old, nw, plan);
        if (s)
            s = nw.flush();
        if (!s)
            return s;
        std::future<Status> synced = std::async(std::launch::async, [&nw] { return nw.sync(); });
        Status checked = verifyNewTable(old, table, plan, nw.path());
        Status durable = synced.get();
        return checked ? durable : checked;
    });
}

// Reads the new file `written` back and compares it, record by record, with
// what it must hold: the copied bytes as bytes, the converted fields as values.
Status verifyNewTable(Table &old, const TableDef &table, const Plan &plan, const std::string &written)
{
    OpenOptions readOnly;
    readOnly.readOnly = true;
    auto opened = Table::open(written, readOnly);
    if (!opened)
        return opened.status();
    Table &nw = **opened;
    nw.setShowDeleted(true);
    const uint32_t expectedCount = plan.fromRows ? uint32_t(table.rows.size()) : old.recordCount();
    if (nw.recordCount() != expectedCount)
        return Status::corruption(os::baseName(old.path()) + ": zapisano " +
                                  std::to_string(nw.recordCount()) + " z " + std::to_string(expectedCount) +
                                  " rekordów");
    if (plan.fromRows) {
        auto same = holdsBuiltInRows(nw, table);
        if (!same)
            return same.status();
        return *same ? Status::ok()
                     : Status::corruption(os::baseName(old.path()) +
                                          ": zapisane wiersze różnią się od oryginału");
    }
    RecordImage image(old, nw.header(), plan, false); // checked as they were written
    const bool converted = !plan.converted.empty();
    for (uint32_t r = 1; r <= expectedCount; ++r) {
        if (Status s = image.fill(old, r); !s)
            return withContext(atRecord(old, r), s);
        auto after = nw.recordBytes(r);
        if (!after)
            return withContext(atRecord(nw, r), after.status());
        if (!image.matches(*after))
            return Status::corruption(atRecord(old, r) + "zapisane dane różnią się od oryginału");
        if (!converted)
            continue;
        if (Status s = old.goTo(r); !s)
            return withContext(atRecord(old, r), s);
        if (Status s = nw.goTo(r); !s)
            return withContext(atRecord(nw, r), s);
        for (int j : plan.converted) {
            auto want = expectedValue(old, plan, std::size_t(j));
            auto have = storedValue(nw, j);
            if (!want)
                return withContext(atRecord(old, r), want.status());
            if (!have)
                return withContext(atRecord(nw, r), have.status());
            if (!sameValue(plan.fields[j], *have, *want))
                return Status::corruption(atRecord(old, r) + "pole " + plan.fields[j].name +
                                          " po zapisaniu \"" + *want + "\" zawiera \"" + *have + "\"");
        }
    }
    return Status::ok();
}

std::string stemOf(const std::string &fileName)
{
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

std::string extensionOf(const std::string &fileName)
{
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

// The renames that put the "-new" files in the place of the old ones, which
// go aside as "-old" and are removed after the renames.
void planSwap(FileSwap &swap, const std::string &stem, const std::string &dataName,
              const std::string &oldMemoName, const std::string &newMemoName, bool hadOld)
{
    if (hadOld) {
        swap.renames.emplace_back(dataName, stem + kOldSuffix + extensionOf(dataName));
        if (!oldMemoName.empty())
            swap.renames.emplace_back(oldMemoName, stem + kOldSuffix + extensionOf(oldMemoName));
    }
    swap.renames.emplace_back(stem + kNewSuffix + kDataExtension, dataName);
    if (!newMemoName.empty())
        swap.renames.emplace_back(newMemoName,
                                  oldMemoName.empty() ? stem + extensionOf(newMemoName) : oldMemoName);
    for (const auto &rename : swap.renames)
        if (rename.second.find(kOldSuffix) != std::string::npos)
            swap.removals.push_back(rename.second);
}

} // namespace

Status createTable(std::string_view basePath, const TableDef &table, Flavor flavor)
{
    if (os::fileExists(dataFile(basePath)))
        return Status::ok();
    if (Status s = os::makeFolders(os::parentPath(basePath)); !s)
        return s;
    // Made beside, filled, synced and renamed: a crash never leaves a half-made
    // table under the name, and a table another process made meanwhile stays.
    auto fill = [&](Table &t) {
        return table.content == ContentKind::BuiltIn ? appendRows(t, table) : Status::ok();
    };
    return Table::build(basePath, table.fields, flavor, fill, /*replace=*/false);
}

Status createIndexes(std::string_view basePath, const TableDef &table)
{
    OpenOptions options;
    options.readOnly = true;
    for (const IndexDef &index : table.indexes)
        options.indexKeys.push_back(index.key);
    auto opened = Table::open(basePath, options);
    if (!opened)
        return opened.status();
    return (*opened)->close();
}

Status recoverTable(std::string_view basePath)
{
    const std::string folder = os::parentPath(basePath);
    const std::string journal = os::baseName(basePath) + kJournalExtension;
    if (!os::fileExists(os::joinPath(folder, journal)))
        return Status::ok();
    return FileSwap::recover(folder, journal);
}

RecoveryCheckedOnce::RecoveryCheckedOnce()
{
    RecoveryChecks &checks = recoveryChecks();
    std::lock_guard lock(checks.mutex);
    ++checks.scopes;
}

RecoveryCheckedOnce::~RecoveryCheckedOnce()
{
    RecoveryChecks &checks = recoveryChecks();
    std::lock_guard lock(checks.mutex);
    if (--checks.scopes == 0)
        checks.checked.clear();
}

Result<StructureUpdateResult> updateStructure(std::string_view basePath, const TableDef &table,
                                              const StructureUpdateOptions &options)
{
    forgetRecoveryChecks();
    if (Status s = recoverTable(basePath); !s)
        return s;
    if (!os::fileExists(dataFile(basePath))) {
        if (!options.createMissing)
            return Status::notFound(dataFile(basePath) + ": brak pliku tabeli");
        if (Status s = createTable(basePath, table); !s)
            return s;
        return StructureUpdateResult{};
    }

    OpenOptions exclusive;
    exclusive.exclusive = true;
    auto opened = Table::open(basePath, exclusive);
    if (!opened)
        return opened.status();
    Table &old = **opened;
    old.setShowDeleted(true);
    StructureUpdateResult result;
    if (options.finishCutAppends && old.tail().wholeRecords > 0) {
        // An append of the run being finished, left between its records and
        // their count: finished now, so that no later append is refused for it.
        // Bytes after them that hold something are no whole record and
        // may be another program's: they stay for the repair, which tells.
        auto repaired = old.repairTail(TailCut::HoldingNothing);
        if (!repaired)
            return repaired.status();
        result.recordsCounted = repaired->recordsCounted;
    }
    result.uncountedRecords = old.tail().wholeRecords;
    result.cutRecordBytes = old.tail().partialBytes;
    if (old.tail().holdsData())
        result.bytesLeft = old.tail().partialBytes + old.tail().otherBytes;
    auto damaged = old.damagedRecords();
    if (!damaged)
        return damaged.status();
    result.damagedRecords = std::move(*damaged);

    auto planned = makePlan(old, table);
    if (!planned)
        return planned.status();
    if (!*planned)
        return result;
    const Plan &plan = **planned;
    // The new files carry the counted records alone: what follows them
    // would be lost with the old file.
    if (Status s = old.checkNothingAfterCount("nie zmieniono struktury tabeli, aby ich nie stracić"); !s)
        return s;

    // The new files go beside the old ones, under the old file's own spelling.
    const std::string folder = os::parentPath(old.path());
    const std::string dataName = os::baseName(old.path());
    const std::string stem = stemOf(dataName);
    const std::string oldMemoName = old.memoPath().empty() ? std::string() : os::baseName(old.memoPath());
    const std::string newBase = os::joinPath(folder, stem + kNewSuffix);
    const std::string memoExtension = old.flavor() == Flavor::Fox ? ".fpt" : ".dbt";

    // The journal's name reaches the disk with the new file's: Table::build
    // syncs the folder once it has named it.
    FileSwap swap(folder, stem + kJournalExtension);
    swap.newFiles = {stem + kNewSuffix + kDataExtension, stem + kNewSuffix + memoExtension};
    if (Status s = swap.beginWriting(); !s)
        return s;

    std::string newMemoName;
    Status written = writeNewTable(old, table, plan, newBase, newMemoName);
    if (!written) {
        written = keepFirst(std::move(written), old.close());
        return keepFirst(std::move(written), swap.abandon());
    }
    if (Status s = old.close(); !s)
        return keepFirst(std::move(s), swap.abandon());

    planSwap(swap, stem, dataName, oldMemoName, newMemoName, true);
    // A code page file named the old table's page; the new one is ours, 852.
    bool codePageFile = false;
    const std::string cpgPath = os::resolvePath(os::joinPath(folder, stem + ".cpg"), codePageFile);
    if (codePageFile) {
        swap.renames.emplace_back(os::baseName(cpgPath), stem + kOldSuffix + ".cpg");
        swap.removals.push_back(stem + kOldSuffix + ".cpg");
    }
    swap.stopAfterSteps(options.stopSwapAfterSteps);
    if (Status s = swap.commit(); !s)
        return withContext(dataName + ": ", s);

    result.rewritten = true;
    result.keptFields = plan.kept;
    return result;
}

namespace {

// At most this many updates run at once: enough for the disk to take the
// syncs of several together, few enough to keep the memory of each small.
constexpr std::size_t kUpdatesAtOnce = 8;

Result<StructureUpdateResult> updateGuarded(const TableToUpdate &t, const StructureUpdateOptions &options)
{
    try {
        return updateStructure(t.basePath, *t.table, options);
    } catch (const std::exception &e) {
        return Status::ioError(t.basePath + kDataExtension + ": " + e.what());
    }
}

} // namespace

std::vector<Result<StructureUpdateResult>> updateStructures(const std::vector<TableToUpdate> &tables,
                                                            const StructureUpdateOptions &options)
{
    // A table named twice is updated once: two updates of one file at once
    // would each take it for their own.
    std::vector<std::size_t> firstOf(tables.size());
    std::vector<std::size_t> distinct;
    std::map<std::string, std::size_t> byPath;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const auto [first, isNew] = byPath.try_emplace(text::lower(tables[i].basePath), i);
        firstOf[i] = first->second;
        if (isNew)
            distinct.push_back(i);
    }
    std::vector<std::optional<Result<StructureUpdateResult>>> done(tables.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t n; (n = next.fetch_add(1)) < distinct.size();)
            done[distinct[n]].emplace(updateGuarded(tables[distinct[n]], options));
    };
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < std::min(kUpdatesAtOnce, distinct.size()); ++i)
        helpers.emplace_back(work);
    work();
    for (std::thread &t : helpers)
        t.join();
    std::vector<Result<StructureUpdateResult>> results;
    results.reserve(tables.size());
    for (std::size_t i = 0; i < tables.size(); ++i)
        results.push_back(*done[firstOf[i]]);
    return results;
}

Status replaceTable(std::string_view basePath, const TableDef &table, const TableFiller &fill)
{
    forgetRecoveryChecks();
    if (Status s = recoverTable(basePath); !s)
        return s;
    if (Status s = os::makeFolders(os::parentPath(basePath)); !s)
        return s;
    // The old files under their own spelling; none when the table is new.
    std::string folder = os::parentPath(basePath);
    std::string dataName = os::baseName(basePath) + kDataExtension;
    std::string oldMemoName;
    Flavor flavor = Flavor::DBase;
    bool hadOld = false;
    if (os::fileExists(dataFile(basePath))) {
        OpenOptions exclusive;
        exclusive.exclusive = true;
        auto opened = Table::open(basePath, exclusive);
        if (!opened)
            return opened.status();
        Table &old = **opened;
        folder = os::parentPath(old.path());
        dataName = os::baseName(old.path());
        oldMemoName = old.memoPath().empty() ? std::string() : os::baseName(old.memoPath());
        flavor = old.flavor();
        hadOld = true;
        if (Status s = old.close(); !s)
            return s;
    }
    const std::string stem = stemOf(dataName);
    const std::string memoExtension = flavor == Flavor::Fox ? ".fpt" : ".dbt";
    FileSwap swap(folder, stem + kJournalExtension);
    swap.newFiles = {stem + kNewSuffix + kDataExtension, stem + kNewSuffix + memoExtension};
    if (Status s = swap.beginWriting(); !s)
        return s;

    // Made, synced and named with a sync of the folder, which takes the
    // journal's name to the disk too.
    auto created = Table::create(os::joinPath(folder, stem + kNewSuffix), table.fields, flavor);
    if (!created)
        return keepFirst(created.status(), swap.abandon());
    Table &nw = **created;
    const std::string newMemoName = nw.memoPath().empty() ? std::string() : os::baseName(nw.memoPath());
    // The filled table reaches the disk before the swap may name it.
    Status filled = fill(nw);
    if (filled)
        filled = nw.sync();
    Status closed = nw.close();
    if (!filled || !closed)
        return keepFirst(keepFirst(std::move(filled), closed), swap.abandon());

    planSwap(swap, stem, dataName, oldMemoName, newMemoName, hadOld);
    if (Status s = swap.commit(); !s)
        return withContext(dataName + ": ", s);
    return Status::ok();
}

TableResolver makeTableResolver(DictionaryContext context)
{
    return [context](std::string_view name, int year) -> Result<TableLocation> {
        const int theYear = year != 0 ? year : (context.currentYear ? context.currentYear() : 0);
        auto resolved = resolveTable(name, context.dataRoot ? context.dataRoot() : std::string(), theYear);
        if (!resolved)
            return resolved.status();
        const std::string base = resolved->basePath.string();
        if (Status s = recoverTableOnce(base); !s)
            return s;
        if (context.lazy) {
            if (const TableDef *pending = context.lazy->pending(base)) {
                // A year whose folder is gone (removed, by another workstation
                // too) is not brought back as empty tables.
                if (pending->kind == TableKind::PerYear && !os::folderExists(os::parentPath(base)) &&
                    !(context.keptOnServer && context.keptOnServer(pending->name)))
                    return Status::notFound(os::parentPath(base) + ": nie ma danych tego roku");
                if (Status s = createTable(base, *pending, context.flavor); !s)
                    return s;
                context.lazy->remove(base);
            }
        }
        TableLocation location;
        location.path = base;
        if (const TableDef *table = resolved->table) {
            for (const IndexDef &index : table->indexes)
                location.indexKeys.push_back(index.key);
            location.perYear = table->kind == TableKind::PerYear;
        }
        return location;
    };
}

} // namespace zv
