// A table file opened or made: the open (header, code page, memo file,
// tail, exclusive lock, orders asked for), the creation of a new file whole
// or not at all, the close, the header read again when another process may
// have written, and what names the table (file, alias, fields). Reading,
// writing, memo fields, locks and recovery each have a file of their own
// (TableReading.cpp, TableWriting.cpp, TableMemo.cpp, TableLocks.cpp,
// TableRecovery.cpp); TableInternal.h holds what they share.
#include "platform/db/Table.h"

#include "platform/db/TableInternal.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/Session.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>

namespace zv {

using namespace tablefile;

namespace {

// Whether `stored` is `name` with its ASCII letters in capitals: compared
// in place, since walks look their fields up by name for every record.
bool isUpperAsciiOf(std::string_view stored, std::string_view name)
{
    if (stored.size() != name.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (stored[i] != upperAsciiChar(name[i]))
            return false;
    return true;
}

bool hasExtension(std::string_view path)
{
    std::string base = os::baseName(path);
    return base.find('.') != std::string::npos;
}

} // namespace

// ---- Shared state registry ----

std::shared_ptr<SharedFileState> SharedFileState::forPath(const std::string &path)
{
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<SharedFileState>> registry;
    std::lock_guard lock(mutex);
    for (auto it = registry.begin(); it != registry.end();) {
        if (it->second.expired())
            it = registry.erase(it);
        else
            ++it;
    }
    auto &slot = registry[path];
    auto state = slot.lock();
    if (!state) {
        state = std::make_shared<SharedFileState>();
        state->path = path;
        slot = state;
    }
    // The files opened last keep their state, and so their built indexes,
    // after their tables close: a walk that opens a table once per item
    // finds the index built. The signature checked at open tells whether
    // another process wrote meanwhile.
    static std::deque<std::shared_ptr<SharedFileState>> recent;
    std::erase(recent, state);
    recent.push_front(state);
    if (recent.size() > kRecentFiles)
        recent.pop_back();
    return state;
}

namespace {

std::chrono::milliseconds gForceWait{10000};
}

std::chrono::milliseconds Table::forceWait()
{
    return gForceWait;
}

void Table::setForceWait(std::chrono::milliseconds wait)
{
    gForceWait = wait;
}

Table::~Table()
{
    // A table let go without its close (left by an error whose report goes
    // on up): a close that fails is recorded.
    if (m_impl && m_impl->file.isOpen())
        reportDroppedFailure(close());
}

std::string Table::fileName() const
{
    return dbf::printable(os::baseName(m_impl->file.path()));
}

const std::string &Table::path() const
{
    return m_impl->file.path();
}

const std::string &Table::memoPath() const
{
    return m_impl->memoPath;
}

std::string Table::alias() const
{
    std::string base = os::baseName(m_impl->file.path());
    size_t dot = base.find('.');
    if (dot != std::string::npos)
        base.resize(dot);
    return upperAscii(base);
}

int Table::fieldIndex(std::string_view name) const
{
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    FieldHint &hint = m_fieldHints[(reinterpret_cast<uintptr_t>(name.data()) * 0x9E3779B97F4A7C15ull) >> 60];
    if (hint.name == name.data() && size_t(hint.field) < m_header.fields.size() &&
        isUpperAsciiOf(m_header.fields[size_t(hint.field)].name, name))
        return hint.field;
    for (size_t i = 0; i < m_header.fields.size(); ++i)
        if (isUpperAsciiOf(m_header.fields[i].name, name)) {
            hint = {name.data(), int(i)};
            return int(i);
        }
    // Names with national letters (other programs' tables) in any case.
    const std::string wanted = upperAscii(name);
    for (size_t i = 0; i < m_header.fields.size(); ++i)
        if (os::sameNameIgnoringCase(m_header.fields[i].name, wanted))
            return int(i);
    return -1;
}

dbf::Date3 Table::today() const
{
    Date d = zv::today(); // the session's clock, which tests set
    return {d.year(), d.month(), d.day()};
}

Status Table::fail(Status s)
{
    if (!s && !m_failed) {
        m_failed = true;
        m_failure = s.message();
    }
    return s;
}

Status Table::refusedAfterFailure() const
{
    // The first failure's reason goes with every refusal: the user may
    // first hear of the failure here.
    return Status::ioError(fileName() + ": wcześniejszy zapis do tabeli nie powiódł się (" + m_failure +
                           "); tabelę trzeba otworzyć ponownie");
}

// ---- Open and create ----

Result<std::unique_ptr<Table>> Table::open(std::string_view path, const OpenOptions &options)
{
    std::unique_ptr<Table> t(new Table);
    t->m_impl = std::make_unique<Impl>();
    if (Status s = t->openFiles(path, options); !s)
        return s;
    return t;
}

namespace {

// A ".cpg" file beside the table names its code page (GIS and spreadsheet
// exports write one). Nothing when there is none or it is empty; `unknown`
// holds its text when it names a page we do not know; `found` whether
// there is such a file at all.
std::optional<CodePage> codePageFile(const std::string &dataPath, std::string &unknown, bool &found)
{
    const std::string path = os::resolvePath(replaceExtension(dataPath, ".cpg"), found);
    if (!found)
        return std::nullopt;
    auto text = os::readWholeFile(path);
    if (!text || text->size() > 256)
        return std::nullopt;
    std::string name = dbf::printable(*text);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\r' || name.back() == '\n'))
        name.pop_back();
    if (name.empty())
        return std::nullopt;
    if (auto page = codePageFromName(name))
        return page;
    unknown = name;
    return std::nullopt;
}

// "ANSI" tables (language driver 0x57) are in the Windows page of the
// computer that wrote them: 1250 for Polish users unless ZV_ANSI_CODE_PAGE
// names another ("1252"). `unknown` holds a name we do not know.
std::optional<CodePage> ansiCodePage(std::string &unknown)
{
    auto name = os::environmentVariable("ZV_ANSI_CODE_PAGE");
    if (!name || name->empty())
        return std::nullopt;
    if (auto page = codePageFromName(*name))
        return page;
    unknown = dbf::printable(*name);
    return std::nullopt;
}

// A table whose language driver names no page (0) is read in 852, as ours
// were written. One whose first records hold text that reads there as
// box-drawing characters is in another page (Big5, for one): it is read in
// 852, but not written, and says so.
Status noteForeignText(const os::File &file, dbf::Header &h)
{
    constexpr size_t kLookedAt = 32 * 1024;
    const size_t records = std::min<size_t>(h.recordCount, std::max<size_t>(1, kLookedAt / h.recordLength));
    std::vector<uint8_t> bytes(records * h.recordLength);
    auto got = file.readAt(h.headerLength, bytes.data(), bytes.size());
    if (!got)
        return got.status();
    bytes.resize(*got / h.recordLength * h.recordLength);
    const int field = dbf::fieldWithForeignText(h, bytes);
    if (field >= 0)
        h.readOnlyReason =
            "jej oznaczenie języka 0x00 nie wskazuje strony kodowej, a tekst pola " +
            h.fields[size_t(field)].name +
            " nie wygląda na zapisany w stronie 852 (tekst jest pokazywany w tej stronie; stronę "
            "kodową wskaże plik " +
            dbf::printable(os::baseName(replaceExtension(file.path(), ".cpg"))) + ")";
    return Status::ok();
}

} // namespace

Status Table::openFiles(std::string_view pathIn, const OpenOptions &options)
{
    const std::string path = dataFilePath(pathIn);
    m_readOnly = options.readOnly;
    m_impl->openedReadOnly = options.readOnly;
    auto file = os::File::open(path, m_readOnly ? os::OpenMode::Read : os::OpenMode::ReadWrite);
    if (!file)
        return file.status();
    m_impl->file = std::move(*file);
    std::string name = fileName();

    uint8_t first[dbf::kFileHeaderSize] = {};
    auto got = m_impl->file.readAt(0, first, sizeof first);
    if (!got)
        return got.status();
    auto headerLength = dbf::headerLengthFrom(std::span<const uint8_t>(first, *got), name);
    if (!headerLength)
        return headerLength.status();
    // A header that says its length is 0 is read as far as its descriptors could go.
    std::vector<uint8_t> image(*headerLength != 0 ? *headerLength : dbf::kLongestHeader);
    got = m_impl->file.readAt(0, image.data(), image.size());
    if (!got)
        return got.status();
    image.resize(*got);
    // The size after the header: another process appending writes its
    // records before their count, so the count never outruns this size.
    auto stamp = m_impl->file.stamp();
    if (!stamp)
        return stamp.status();
    m_impl->opened = *stamp;
    const uint64_t size = stamp->size;
    std::string unknownPage;
    std::optional<CodePage> page = codePageFile(m_impl->file.path(), unknownPage, m_impl->codePageFile);
    if (!page && unknownPage.empty() && first[29] == dbf::kLanguageDriverAnsi)
        page = ansiCodePage(unknownPage);
    auto header = dbf::parseHeader(image, size, name, page, m_impl->mending);
    if (!header)
        return header.status();
    m_header = std::move(*header);
    m_impl->countOnDisk = m_header.recordCount;
    if (m_impl->mending && m_header.dataEnd() > size) {
        // The whole records the file holds; a slot at the end that does not
        // start like a record (the end mark, bytes after it) is none.
        uint32_t whole = uint32_t((size - m_header.headerLength) / m_header.recordLength);
        for (; whole != 0; --whole) {
            uint8_t flag = 0;
            auto read = m_impl->file.readAt(m_header.recordOffset(whole), &flag, 1);
            if (!read)
                return read.status();
            if (*read == 1 && (flag == dbf::kLiveFlag || flag == dbf::kDeletedFlag))
                break;
        }
        m_header.recordCount = whole;
    }
    noteSlots();
    if (!unknownPage.empty() && m_header.readOnlyReason.empty())
        m_header.readOnlyReason =
            "jej plik strony kodowej lub ZV_ANSI_CODE_PAGE wskazuje \"" + unknownPage +
            "\", stronę kodową, której program nie zna (tekst jest pokazywany w stronie " +
            std::string(codePageName(m_header.codePage)) + ")";
    if (Status s = readTail(size); !s)
        return s;
    if (!page && unknownPage.empty() && m_header.languageDriver == 0 && m_header.readOnlyReason.empty())
        if (Status s = noteForeignText(m_impl->file, m_header); !s)
            return s;

    if (m_header.hasMemo()) {
        std::string memoPath = replaceExtension(m_impl->file.path(), memoExtension(m_header.flavor));
        auto memo = MemoFile::open(memoPath, m_header.memoKind, options.readOnly);
        if (memo) {
            m_impl->memo = std::move(*memo);
            m_impl->memoPath = m_impl->memo.path();
        } else if (memo.status().kind() != Status::Kind::NotFound) {
            return memo.status();
        } else if (m_impl->mending && m_header.memoKind != dbf::MemoKind::DBase4) {
            // Made anew by mend(), in the layouts we write.
            m_impl->missingMemo = memoPath;
        } else {
            return Status::corruption(name + ": brakuje należącego do tabeli pliku " +
                                      dbf::printable(os::baseName(memoPath)));
        }
        if (m_header.readOnlyReason.empty())
            m_header.readOnlyReason = m_impl->memo.readOnlyReason();
    }
    if (!m_header.readOnlyReason.empty()) {
        if (options.exclusive)
            return readOnlyError();
        m_readOnly = true;
    }

    m_shared = SharedFileState::forPath(m_impl->file.path());
    m_writeGeneration = &m_shared->writeGeneration;
    // Whatever another process wrote since we last knew the file makes the
    // cached keys stale (checked before an exclusive lock skips the check).
    uint8_t prefix[8];
    bool changed = false;
    if (Status s = readSignature(prefix, &changed); !s)
        return s;
    m_blank.resize(m_header.recordLength);
    dbf::blankRecord(m_header, m_blank.data());
    m_record = m_blank;
    m_current = m_blank.data();

    if (options.exclusive) {
        if (m_readOnly)
            return Status::invalidArgument(name + ": a read-only table cannot be opened exclusively");
        Status s = m_impl->file.lock(kLockBase, kLockSpan, os::LockKind::Exclusive);
        if (!s)
            return Status::busy(name + ": " + kInUse);
        m_exclusive = true;
    }
    for (const std::string &key : options.indexKeys) {
        if (addOrder(key) == 0)
            return m_lastError;
    }
    m_impl->openWarnings = m_warnings.size();
    m_impl->openedCount = m_header.recordCount;
    if (Status s = goTop(); !s)
        return s;
    noteZerosInText();
    return Status::ok();
}

std::string Table::dataFilePath(std::string_view path)
{
    std::string out(path);
    if (!hasExtension(out))
        out += ".dbf";
    return out;
}

bool Table::canBeKept() const
{
    // A memo file and a code page file are read at open and not checked
    // again, so such a table always opens afresh.
    return !m_failed && !m_exclusive && !m_impl->memo.isOpen() && !m_impl->codePageFile;
}

Status Table::release()
{
    Status first = m_failed ? Status::ok() : flush();
    Status unlocked = unlockAll();
    return first ? unlocked : first;
}

Status Table::reopen(const OpenOptions &options)
{
    if (!canBeKept() || options.exclusive || options.readOnly != m_impl->openedReadOnly ||
        options.indexKeys != m_orderKeys || m_fileLocked || !m_locks.empty())
        return Status::notSupported(fileName() + ": not open as asked for");
    dropWindow(); // records are read from the disk again
    m_showDeleted = false;
    m_order = 0;
    m_lastError = Status::ok();
    m_warnings.resize(m_impl->openWarnings);
    if (Status s = goTop(); !s)
        return s;
    // goTop read the file's count and stamp again. Records added, cut or
    // counted since the open change what the open read after the records.
    if (m_header.recordCount != m_impl->openedCount || m_shared->known.stamp.size != m_impl->opened.size)
        return Status::notSupported(fileName() + ": records were added or cut since it was opened");
    return Status::ok();
}

Result<std::string> Table::buildFiles(std::string_view pathIn, const FieldList &fields, Flavor flavor,
                                      const std::function<Status(Table &)> &fill, bool replace)
{
    std::string path(pathIn);
    if (!hasExtension(path))
        path += ".dbf";
    auto header = dbf::makeHeader(fields, flavor, os::baseName(path));
    if (!header)
        return header.status();
    header->lastUpdate = Table().today();
    const std::string target = os::resolvePath(path);
    const std::string memoTarget = os::resolvePath(replaceExtension(target, memoExtension(flavor)));
    // Written beside the table and renamed into place once whole.
    const std::string base = os::newFilesBase(target);
    const std::string tempData = base + ".dbf";
    const std::string tempMemo = base + memoExtension(flavor);
    // A file beside the table that does not go is told with the failure.
    auto discard = [&](Status s) {
        s = keepFirst(std::move(s), os::removeFile(tempData));
        if (header->hasMemo())
            s = keepFirst(std::move(s), os::removeFile(tempMemo));
        return s;
    };
    {
        auto file = os::File::open(tempData, os::OpenMode::CreateNew);
        if (!file)
            return file.status();
        std::vector<uint8_t> image = dbf::encodeHeader(*header);
        image.push_back(dbf::kEndOfFile);
        Status s = file->writeAt(0, image.data(), image.size());
        // Filled files are synced once, after the fill.
        if (s && header->hasMemo()) {
            auto memo = MemoFile::create(tempMemo, flavor);
            s = memo ? (fill ? Status::ok() : memo->sync()) : memo.status();
            if (memo && s)
                s = memo->close();
        }
        if (s && !fill)
            s = file->sync();
        if (Status c = file->close(); s && !c)
            s = c;
        if (!s)
            return discard(s);
    }
    if (fill) {
        OpenOptions exclusive;
        exclusive.exclusive = true;
        auto opened = open(tempData, exclusive);
        if (!opened)
            return discard(opened.status());
        Status s = fill(**opened);
        if (s)
            s = (*opened)->sync();
        if (Status c = (*opened)->close(); s && !c)
            s = c;
        if (!s)
            return discard(s);
    }
    if (!replace && os::fileExists(target)) {
        // Another process made the table meanwhile: its table stays, and
        // our files beside it that do not go are recorded.
        reportDroppedFailure(discard(Status::ok()));
        return target;
    }
    // The memo file first: a table file never stands without its memo file.
    if (header->hasMemo())
        if (Status s = os::renamePath(tempMemo, memoTarget); !s)
            return discard(s);
    if (Status s = os::renamePath(tempData, target); !s)
        return discard(s);
    if (Status s = os::syncFolder(os::parentPath(target)); !s)
        return s;
    // Whatever an earlier file of that name left in the index cache is stale.
    if (auto shared = SharedFileState::forPath(target)) {
        shared->indexes.clear();
        shared->valueIndexes.clear();
        shared->knownValid = false;
        ++shared->writeGeneration;
    }
    return target;
}

Status Table::build(std::string_view path, const FieldList &fields, Flavor flavor,
                    const std::function<Status(Table &)> &fill, bool replace)
{
    auto built = buildFiles(path, fields, flavor, fill, replace);
    return built ? Status::ok() : built.status();
}

Result<std::unique_ptr<Table>> Table::create(std::string_view path, const FieldList &fields, Flavor flavor,
                                             const OpenOptions &options)
{
    auto built = buildFiles(path, fields, flavor, nullptr, true);
    if (!built)
        return built.status();
    OpenOptions o = options;
    o.exclusive = true;
    o.readOnly = false;
    return open(*built, o);
}

Status Table::close()
{
    if (!m_impl || !m_impl->file.isOpen())
        return Status::ok();
    // Invariant (2a): a shared table that was written is synced as it
    // closes, so that a save reported after the close survives a power cut.
    const bool syncNow = !m_failed && !m_readOnly && !m_exclusive && hasUnsyncedWrites();
    Status first = syncNow ? sync() : Status::ok();
    if (Status released = release(); first && !released)
        first = released;
    dropWindow();
    if (m_impl->memo.isOpen()) {
        Status s = m_impl->memo.close();
        if (first && !s)
            first = s;
    }
    Status s = m_impl->file.close();
    if (first && !s)
        first = s;
    return first;
}

// ---- Header and refresh ----

uint32_t Table::recordCount() const
{
    return m_header.recordCount + m_impl->pendingCount;
}

Status Table::readSignature(uint8_t (&prefix)[8], bool *changed)
{
    auto got = m_impl->file.readAt(0, prefix, sizeof prefix);
    if (!got)
        return got.status();
    if (*got < sizeof prefix)
        return Status::corruption(fileName() + ": " + dbf::shorterThanHeader());
    FileSignature sig;
    sig.recordCount = dbf::decodeCount(prefix + 4);
    std::memcpy(sig.date, prefix + 1, 3);
    if (auto stamp = m_impl->file.stamp())
        sig.stamp = *stamp;
    if (!m_shared->knownValid || !(sig == m_shared->known)) {
        if (m_shared->knownValid) {
            // Another process wrote: every cached key and window is stale.
            m_shared->dropIndexes();
            ++m_shared->writeGeneration;
        }
        m_shared->known = sig;
        m_shared->knownValid = true;
        *changed = true;
    }
    return Status::ok();
}

Status Table::readHeaderFromDisk(bool *changed)
{
    *changed = false;
    if (canWrite())
        return Status::ok(); // nobody else can have written
    uint8_t prefix[8];
    if (Status s = readSignature(prefix, changed); !s)
        return s;
    uint32_t count = dbf::decodeCount(prefix + 4);
    if (count != m_header.recordCount) {
        auto size = m_impl->file.size();
        if (!size)
            return size.status();
        uint64_t end = m_header.headerLength + uint64_t(count) * m_header.recordLength;
        if (*size < end)
            return Status::corruption(fileName() + ": " + dbf::recordCountMismatch(count, *size));
        m_header.recordCount = count;
        *changed = true;
    }
    m_header.lastUpdate = {prefix[1] ? 1900 + prefix[1] : 0, prefix[2], prefix[3]};
    return Status::ok();
}

Status Table::refresh()
{
    bool changed = false;
    if (Status s = readHeaderFromDisk(&changed); !s)
        return s;
    if (m_window.generation != m_shared->writeGeneration || changed) {
        if (m_impl->dirtyFrom == 0)
            dropWindow();
    }
    return Status::ok();
}

void Table::warn(std::string text) const
{
    if (m_warnings.size() >= kMaxWarnings ||
        std::find(m_warnings.begin(), m_warnings.end(), text) != m_warnings.end())
        return;
    if (auto diagnostics = Diagnostyka::instance(); diagnostics && diagnostics->wlaczona)
        diagnostics->trace("! " + text);
    m_warnings.push_back(std::move(text));
}

Status Table::readOnlyError() const
{
    if (!m_header.readOnlyReason.empty())
        return Status::notSupported(fileName() + ": program odczytuje tę tabelę, ale jej nie zapisuje, bo " +
                                    m_header.readOnlyReason + "; jest otwarta tylko do odczytu");
    return Status::invalidArgument(fileName() + ": tabela jest otwarta tylko do odczytu");
}

} // namespace zv
