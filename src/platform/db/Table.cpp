#include "platform/db/Table.h"

#include "platform/db/MemoFile.h"
#include "platform/db/SharedFileState.h"
#include "platform/os/File.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/os/ReadAhead.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/Session.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>

namespace zv {

namespace {

// Records are read and buffered appends written in blocks of about this size.
constexpr size_t kWindowBytes = 1 << 20;
constexpr size_t kJumpBytes = 4096;

char upperAsciiChar(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

std::string upperAscii(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = upperAsciiChar(c);
    return out;
}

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

std::string replaceExtension(const std::string &path, std::string_view ext)
{
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    std::string stem = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                           ? path.substr(0, dot)
                           : path;
    return stem + std::string(ext);
}

// What the user reads when the table cannot be used as asked; the file's
// name goes before each.
constexpr const char *kInUse = "tabela jest używana przez innego użytkownika";

std::string countChanged(uint32_t from, uint32_t to, uint32_t unwritten)
{
    return "liczba rekordów zmieniła się z " + std::to_string(from) + " na " + std::to_string(to) +
           " w czasie, gdy tabela była zablokowana; nie zapisano nowych rekordów: " +
           std::to_string(unwritten);
}

std::string notInCodePage(CodePage page)
{
    return "zawiera znaki, których nie można zapisać w stronie kodowej " + std::string(codePageName(page));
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

// ---- Impl ----

struct Table::Impl {
    os::File file;
    // The window after the current one, read while a walk goes through this
    // one (dropped before the file closes: declared after it).
    os::ReadAhead ahead;
    MemoFile memo;
    std::string memoPath;
    // Changed records inside the window not yet written (exclusive or
    // file-locked tables only): [dirtyFrom, dirtyTo], 0 when none.
    uint32_t dirtyFrom = 0;
    uint32_t dirtyTo = 0;
    // Buffered appends: records header.recordCount + 1 ... (exclusive or
    // file-locked tables only).
    std::vector<uint8_t> pending;
    uint32_t pendingCount = 0;
    bool dateWritten = false; // today's date is in the header
    // What a fresh open of the same file would have to match (reopen()).
    bool openedReadOnly = false;
    bool codePageFile = false;                                      // a ".cpg" file was found beside
    size_t openWarnings = 0;                                        // warnings the open itself gave
    os::FileStamp opened;                                           // the data file at the open
    uint32_t openedCount = 0;                                       // records counted then
    std::vector<std::pair<int, std::shared_ptr<IndexData>>> orders; // order number -> cache
    // Table::mend()'s open: a count beyond the end of the file and a missing
    // memo file are let through, for it to mend.
    bool mending = false;
    uint32_t countOnDisk = 0; // the header's count as read
    std::string missingMemo;  // the memo file that was not there
};

Table::~Table()
{
    if (m_impl && m_impl->file.isOpen())
        (void)close();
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

std::string memoExtension(Flavor flavor)
{
    return flavor == Flavor::Fox ? ".fpt" : ".dbt";
}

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

// The tail is read up to this size; what lies beyond is never records.
constexpr uint64_t kMaxTailRead = 8u << 20;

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
    std::vector<uint8_t> image(*headerLength);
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
            "jej plik strony kodowej wskazuje \"" + unknownPage +
            "\", stronę kodową, której program nie zna (tekst jest pokazywany w stronie " +
            std::string(codePageName(m_header.codePage)) + ")";
    if (!m_header.readOnlyReason.empty()) {
        if (options.exclusive)
            return readOnlyError();
        m_readOnly = true;
    }
    if (Status s = readTail(size); !s)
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
    return goTop();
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

Status Table::readTail(uint64_t fileSize)
{
    m_tail = {};
    const uint64_t end = m_header.dataEnd();
    if (fileSize <= end)
        return Status::ok();
    std::vector<uint8_t> after(size_t(std::min(fileSize - end, kMaxTailRead)));
    auto got = m_impl->file.readAt(end, after.data(), after.size());
    if (!got)
        return got.status();
    after.resize(*got);
    m_tail = dbf::describeTail(m_header, after);
    m_tail.otherBytes += fileSize - end - after.size();
    if (m_tail.wholeRecords != 0)
        warn(fileName() + ": " + std::to_string(m_tail.wholeRecords) +
             " whole record(s) after the last counted one are not counted (an append cut short); they are "
             "ignored until the table is repaired");
    if (m_tail.partialBytes != 0)
        warn(fileName() + ": " + std::to_string(m_tail.partialBytes) +
             " bytes of a record cut short follow the records; they are ignored until the table is repaired");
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
    auto discard = [&](Status s) {
        (void)os::removeFile(tempData);
        if (header->hasMemo())
            (void)os::removeFile(tempMemo);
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
        // Another process made the table meanwhile: its table stays.
        (void)discard(Status::ok());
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
    Status first = release();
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

// The last-update date, written once a day per handle: rewriting a record
// never writes the count, which another process may have moved on.
Status Table::writeDate()
{
    dbf::Date3 now = today();
    if (m_impl->dateWritten && now.year == m_header.lastUpdate.year &&
        now.month == m_header.lastUpdate.month && now.day == m_header.lastUpdate.day)
        return Status::ok();
    m_header.lastUpdate = now;
    uint8_t date[3];
    dbf::encodeDate(now, date);
    if (Status s = m_impl->file.writeAt(1, date, sizeof date); !s)
        return fail(s);
    m_impl->dateWritten = true;
    return Status::ok();
}

// The date and the count in one write. Callers hold the append lock (or the
// file) and computed `count` from the count the file holds.
Status Table::writeCount(uint32_t count)
{
    dbf::Date3 now = today();
    uint8_t bytes[7];
    dbf::encodeDate(now, bytes);
    dbf::encodeCount(count, bytes + 3);
    if (Status s = m_impl->file.writeAt(1, bytes, sizeof bytes); !s)
        return fail(s);
    m_header.lastUpdate = now;
    m_header.recordCount = count;
    m_impl->dateWritten = true;
    return Status::ok();
}

// Appended records written past the count that the count will not follow
// (its write, or the end mark's, failed) go again: the file is cut back to
// the counted records and their end mark, so that no repair counts records
// the caller was told were not saved. Under the lock the append holds; best
// effort, since the table is marked failed already and is opened again
// before its next write. Returns `failed`.
Status Table::cutAppended(Status failed)
{
    const uint64_t end = m_header.dataEnd();
    if (m_impl->file.truncate(end)) {
        const uint8_t mark = dbf::kEndOfFile;
        (void)m_impl->file.writeAt(end, &mark, 1); // best effort: the failure is told already
        m_tail = {};
    }
    return failed;
}

// writeCount after appended records; a failure takes them away again.
Status Table::writeCountOfAppended(uint32_t count)
{
    Status s = writeCount(count);
    return s ? s : cutAppended(s);
}

Status Table::readCountFromDisk(uint32_t *count)
{
    uint8_t bytes[4];
    auto got = m_impl->file.readAt(4, bytes, sizeof bytes);
    if (!got)
        return got.status();
    if (*got < sizeof bytes)
        return Status::corruption(fileName() + ": " + dbf::shorterThanHeader());
    *count = dbf::decodeCount(bytes);
    return Status::ok();
}

// Notes our own write so other Tables on the file drop their windows while
// ours stays, and records the file's new signature.
static void noteOwnWrite(SharedFileState &shared, uint64_t &ourGeneration, const dbf::Header &header,
                         const os::File &file)
{
    ++shared.writeGeneration;
    ourGeneration = shared.writeGeneration;
    FileSignature sig;
    sig.recordCount = header.recordCount;
    sig.date[0] = uint8_t(header.lastUpdate.year >= 1900 ? header.lastUpdate.year - 1900 : 0);
    sig.date[1] = uint8_t(header.lastUpdate.month);
    sig.date[2] = uint8_t(header.lastUpdate.day);
    if (auto stamp = file.stamp())
        sig.stamp = *stamp;
    shared.known = sig;
    shared.knownValid = true;
}

// ---- Record buffers ----

Result<const uint8_t *> Table::recordBytes(uint32_t recno)
{
    Impl &im = *m_impl;
    if (recno == 0 || recno > recordCount())
        return Status::invalidArgument(fileName() + ": no record " + std::to_string(recno));
    if (recno > m_header.recordCount)
        return im.pending.data() + size_t(recno - m_header.recordCount - 1) * m_header.recordLength;
    if (m_window.generation != m_shared->writeGeneration && im.dirtyFrom == 0)
        m_window.count = 0;
    if (m_window.count && recno >= m_window.first && recno < m_window.first + m_window.count)
        return m_window.bytes.data() + size_t(recno - m_window.first) * m_header.recordLength;
    if (im.dirtyFrom != 0) {
        if (Status s = flushAppends(); !s)
            return s;
    }
    // Walking on from the window reads a large block; a jump (goTo, seek,
    // the top of a table just opened) reads a small one, so that opening a
    // table to look one record up costs no more than that record's page.
    bool forward = m_window.count && recno == m_window.first + m_window.count;
    bool backward = m_window.count && recno + 1 == m_window.first;
    size_t bytes = forward || backward ? kWindowBytes : kJumpBytes;
    uint32_t per = std::max<uint32_t>(1, uint32_t(bytes / m_header.recordLength));
    uint32_t first = recno;
    // Walking backwards: put the record at the end of the window.
    if (backward)
        first = recno >= per ? recno - per + 1 : 1;
    uint32_t count = std::min(per, m_header.recordCount - first + 1);
    if (inWindow(m_current)) { // the window is about to be replaced
        std::memcpy(m_record.data(), m_current, m_header.recordLength);
        m_current = m_record.data();
    }
    const uint64_t offset = m_header.recordOffset(first);
    const size_t length = size_t(count) * m_header.recordLength;
    auto got = readWindowBytes(offset, length, forward);
    if (!got) {
        m_window.count = 0;
        return got.status();
    }
    if (*got != length) {
        m_window.count = 0;
        return Status::corruption(fileName() + ": " +
                                  dbf::endsInsideRecord(first + uint32_t(*got / m_header.recordLength)));
    }
    if (forward && first + count <= m_header.recordCount) {
        const uint32_t next = std::min(count, m_header.recordCount - (first + count) + 1);
        im.ahead.start(im.file, offset + length, size_t(next) * m_header.recordLength,
                       m_shared->writeGeneration);
    }
    m_window.first = first;
    m_window.count = count;
    m_window.generation = m_shared->writeGeneration;
    return m_window.bytes.data() + size_t(recno - first) * m_header.recordLength;
}

// Forgets the window and the one read ahead: they may no longer be what the
// file holds.
void Table::dropWindow()
{
    m_window.count = 0;
    m_impl->ahead.cancel();
}

// The window's bytes: read ahead while the walk went through the window
// before, unless anything was written since; from the file otherwise.
Result<size_t> Table::readWindowBytes(uint64_t offset, size_t length, bool forward)
{
    Impl &im = *m_impl;
    if (forward)
        if (auto got = im.ahead.take(offset, length, m_shared->writeGeneration, m_window.bytes))
            return *got;
    im.ahead.cancel();
    m_window.bytes.resize(length);
    return im.file.readAt(offset, m_window.bytes.data(), length);
}

Status Table::loadCurrent(uint32_t recno, bool fromDisk)
{
    if (Status s = storeCurrent(); !s)
        return s;
    if (recno == 0 || recno > recordCount()) {
        m_recno = recordCount() + 1;
        m_current = m_blank.data();
        m_eof = true;
        return Status::ok();
    }
    m_eof = false;
    m_recno = recno;
    if (fromDisk && recno <= m_header.recordCount && m_impl->dirtyFrom == 0) {
        m_window.count = 0;
        std::vector<uint8_t> fresh(m_header.recordLength);
        auto got = m_impl->file.readAt(m_header.recordOffset(recno), fresh.data(), fresh.size());
        if (!got)
            return got.status();
        if (*got != fresh.size())
            return Status::corruption(fileName() + ": " + dbf::endsInsideRecord(recno));
        std::memcpy(m_record.data(), fresh.data(), fresh.size());
        m_current = m_record.data();
        return Status::ok();
    }
    auto rec = recordBytes(recno);
    if (!rec)
        return rec.status();
    showRecord(recno, *rec);
    return Status::ok();
}

bool Table::inWindow(const uint8_t *bytes) const
{
    const std::vector<uint8_t> &window = m_window.bytes;
    return !window.empty() && bytes >= window.data() && bytes < window.data() + window.size();
}

void Table::showRecord(uint32_t recno, const uint8_t *bytes)
{
    m_recno = recno;
    m_eof = false;
    if (inWindow(bytes)) {
        m_current = bytes;
    } else {
        std::memcpy(m_record.data(), bytes, m_header.recordLength);
        m_current = m_record.data();
    }
}

uint8_t *Table::writableRecord()
{
    if (m_current != m_record.data()) {
        std::memcpy(m_record.data(), m_current, m_header.recordLength);
        m_current = m_record.data();
    }
    return m_record.data();
}

Status Table::storeCurrent()
{
    if (!m_dirty)
        return Status::ok();
    // Keeps invariant (4): a record changed before a write failed is not
    // written when the table moves on; the failure is told again.
    if (m_failed) {
        m_dirty = false;
        return flush();
    }
    Impl &im = *m_impl;
    m_dirty = false;
    const uint32_t len = m_header.recordLength;
    if (m_recno > m_header.recordCount) {
        m_shared->update(m_recno, m_record.data());
        std::memcpy(im.pending.data() + size_t(m_recno - m_header.recordCount - 1) * len, m_record.data(),
                    len);
    } else if (canWrite() && m_window.count && m_recno >= m_window.first &&
               m_recno < m_window.first + m_window.count) {
        // Exclusive: keep it in the window and write the changed span later.
        m_shared->update(m_recno, m_record.data());
        std::memcpy(m_window.bytes.data() + size_t(m_recno - m_window.first) * len, m_record.data(), len);
        im.dirtyFrom = im.dirtyFrom ? std::min(im.dirtyFrom, m_recno) : m_recno;
        im.dirtyTo = std::max(im.dirtyTo, m_recno);
    } else {
        // The date goes first, so that the record is either written whole or
        // left as it was when a write fails; the record's one write is last.
        if (Status s = writeDate(); !s)
            return s;
        if (Status s = im.file.writeAt(m_header.recordOffset(m_recno), m_record.data(), len); !s)
            return fail(s);
        m_shared->update(m_recno, m_record.data());
        if (m_window.count && m_recno >= m_window.first && m_recno < m_window.first + m_window.count)
            std::memcpy(m_window.bytes.data() + size_t(m_recno - m_window.first) * len, m_record.data(), len);
        noteOwnWrite(*m_shared, m_window.generation, m_header, im.file);
    }
    return Status::ok();
}

Status Table::flushAppends()
{
    Impl &im = *m_impl;
    const uint32_t len = m_header.recordLength;
    bool wrote = false;
    if (im.dirtyFrom != 0) {
        uint32_t from = im.dirtyFrom, to = im.dirtyTo;
        im.dirtyFrom = im.dirtyTo = 0;
        const uint8_t *src = m_window.bytes.data() + size_t(from - m_window.first) * len;
        if (Status s = im.file.writeAt(m_header.recordOffset(from), src, size_t(to - from + 1) * len); !s)
            return fail(s);
        wrote = true;
    }
    if (im.pendingCount != 0) {
        // We hold the file, so the count on disk is ours; a different one
        // means the file changed under us and nothing may be written over it.
        uint32_t onDisk = 0;
        if (Status s = readCountFromDisk(&onDisk); !s)
            return fail(s);
        if (onDisk != m_header.recordCount)
            return fail(Status::ioError(fileName() + ": " +
                                        countChanged(m_header.recordCount, onDisk, im.pendingCount)));
        // Keeps invariant (2): the records first, then the count.
        im.pending.push_back(dbf::kEndOfFile);
        Status s = im.file.writeAt(m_header.recordOffset(m_header.recordCount + 1), im.pending.data(),
                                   im.pending.size());
        im.pending.pop_back();
        if (!s)
            return fail(s);
        if (Status c = writeCountOfAppended(m_header.recordCount + im.pendingCount); !c)
            return c;
        m_tail = {};
        im.pendingCount = 0;
        im.pending.clear();
        wrote = false;
        noteOwnWrite(*m_shared, m_window.generation, m_header, im.file);
    }
    if (wrote) {
        if (Status s = writeDate(); !s)
            return s;
        noteOwnWrite(*m_shared, m_window.generation, m_header, im.file);
    }
    return Status::ok();
}

Status Table::flush()
{
    if (m_failed)
        return refusedAfterFailure();
    if (Status s = storeCurrent(); !s)
        return s;
    return flushAppends();
}

Status Table::discardChanges()
{
    Impl &im = *m_impl;
    m_dirty = false;
    if (im.pendingCount != 0) {
        // The appended records' keys went into the shared caches.
        im.pending.clear();
        im.pendingCount = 0;
        m_shared->dropIndexes();
    }
    if (m_recno > m_header.recordCount)
        return loadCurrent(0);
    return loadCurrent(m_recno, /*fromDisk=*/true);
}

Status Table::sync()
{
    if (Status s = flush(); !s)
        return s;
    if (m_readOnly)
        return Status::ok();
    if (m_impl->memo.isOpen())
        if (Status s = m_impl->memo.sync(); !s)
            return fail(s);
    if (Status s = m_impl->file.sync(); !s)
        return fail(s);
    return Status::ok();
}

// Whole-file writes (pack, repair) need a writable layout and the table to
// ourselves, with everything pending written first.
Status Table::beginWholeFileWrite(const char *what)
{
    if (m_readOnly)
        return readOnlyError();
    if (!canWrite())
        return Status::invalidArgument(fileName() + ": " + what + " needs the table to itself");
    return flush();
}

Status Table::pack()
{
    if (Status s = beginWholeFileWrite("packing"); !s)
        return s;
    Impl &im = *m_impl;
    const uint32_t len = m_header.recordLength;
    const uint32_t count = m_header.recordCount;
    // Live records move down in blocks; reading stays ahead of writing, so
    // a record is never overwritten before it has been read.
    std::vector<uint8_t> out;
    uint32_t kept = 0;
    uint64_t writeAt = m_header.recordOffset(1);
    for (uint32_t r = 1; r <= count; ++r) {
        auto rec = recordBytes(r);
        if (!rec)
            return rec.status();
        if ((*rec)[0] == dbf::kDeletedFlag)
            continue;
        out.insert(out.end(), *rec, *rec + len);
        ++kept;
        if (out.size() >= kWindowBytes) {
            if (Status s = im.file.writeAt(writeAt, out.data(), out.size()); !s)
                return fail(s);
            writeAt += out.size();
            out.clear();
            dropWindow(); // the window may hold bytes we just moved
        }
    }
    out.push_back(dbf::kEndOfFile);
    if (Status s = im.file.writeAt(writeAt, out.data(), out.size()); !s)
        return fail(s);
    if (Status s = writeCount(kept); !s)
        return s;
    // The pack also ends whatever followed the records.
    if (Status s = im.file.truncate(m_header.dataEnd() + 1); !s)
        return fail(s);
    m_tail = {};
    dropWindow();
    m_shared->dropIndexes();
    noteOwnWrite(*m_shared, m_window.generation, m_header, im.file);
    return goTop();
}

// ---- Navigation ----

bool Table::visible() const
{
    return m_showDeleted || m_current[0] != dbf::kDeletedFlag;
}

Status Table::goTo(uint32_t recno)
{
    if (Status s = storeCurrent(); !s)
        return s;
    if (recno > recordCount())
        if (Status s = refresh(); !s)
            return s;
    m_bof = false;
    return loadCurrent(recno);
}

Status Table::goTop()
{
    if (Status s = storeCurrent(); !s)
        return s;
    if (Status s = refresh(); !s)
        return s;
    m_bof = false;
    if (m_order != 0) {
        if (recordCount() == 0)
            return loadCurrent(0);
        bool found = false;
        return seekKey(std::string(), SeekMode::Prefix, &found);
    }
    if (Status s = loadCurrent(1); !s)
        return s;
    if (!m_eof && !visible())
        return skipForward(1);
    if (m_eof)
        m_bof = true;
    return Status::ok();
}

Status Table::goBottom()
{
    if (Status s = storeCurrent(); !s)
        return s;
    if (Status s = refresh(); !s)
        return s;
    m_bof = false;
    uint32_t count = recordCount();
    if (count == 0)
        return loadCurrent(0);
    if (m_order != 0) {
        auto &data = *m_impl->orders[size_t(m_order - 1)].second;
        if (!data.built)
            if (Status s = data.build(*this); !s)
                return s;
        if (Status s = loadCurrent(data.recnoAt(data.last())); !s)
            return s;
    } else if (Status s = loadCurrent(count); !s) {
        return s;
    }
    if (!visible())
        return skipBackward(1);
    return Status::ok();
}

Status Table::skipSteps(long n)
{
    if (n > 0)
        return skipForward(n);
    if (n < 0)
        return skipBackward(-n);
    // skip(0) rereads the current record.
    return loadCurrent(m_recno);
}

Status Table::skipForward(long n)
{
    m_bof = false;
    if (m_eof)
        return Status::ok();
    if (m_order != 0) {
        auto &data = *m_impl->orders[size_t(m_order - 1)].second;
        if (!data.built)
            if (Status s = data.build(*this); !s)
                return s;
        if (Status s = storeCurrent(); !s)
            return s;
        IndexData::Position pos = data.positionOf(m_recno);
        while (n > 0) {
            if (!data.atEnd(pos))
                pos = data.next(pos);
            if (data.atEnd(pos))
                return loadCurrent(0);
            if (Status s = loadCurrent(data.recnoAt(pos)); !s)
                return s;
            if (visible())
                --n;
        }
        return Status::ok();
    }
    // Each record is fetched once: the one we stop on becomes current where
    // it lies.
    if (Status s = storeCurrent(); !s)
        return s;
    uint32_t r = m_recno;
    if (m_showDeleted && n > 1) {
        r += uint32_t(std::min<long>(n - 1, long(recordCount()) + 1 - long(r)));
        n = 1;
    }
    const uint8_t *rec = nullptr;
    while (n > 0) {
        ++r;
        if (r > recordCount())
            return loadCurrent(0);
        auto bytes = recordBytes(r);
        if (!bytes)
            return bytes.status();
        rec = *bytes;
        if (m_showDeleted || rec[0] != dbf::kDeletedFlag)
            --n;
    }
    showRecord(r, rec);
    return Status::ok();
}

Status Table::skipBackward(long n)
{
    if (m_order != 0) {
        auto &data = *m_impl->orders[size_t(m_order - 1)].second;
        if (!data.built)
            if (Status s = data.build(*this); !s)
                return s;
        if (Status s = storeCurrent(); !s)
            return s;
        IndexData::Position pos = m_eof ? data.end() : data.positionOf(m_recno);
        while (n > 0) {
            if (!data.previous(pos)) {
                m_bof = true;
                if (Status s = goTop(); !s)
                    return s;
                m_bof = true;
                return Status::ok();
            }
            if (Status s = loadCurrent(data.recnoAt(pos)); !s)
                return s;
            if (visible())
                --n;
        }
        return Status::ok();
    }
    uint32_t r = m_eof ? recordCount() + 1 : m_recno;
    uint32_t last = m_recno;
    bool moved = false;
    while (n > 0) {
        if (r <= 1) {
            // Before the first record: stay on the first visible one.
            if (Status s = moved ? loadCurrent(last) : goTop(); !s)
                return s;
            m_bof = true;
            return Status::ok();
        }
        --r;
        auto rec = recordBytes(r);
        if (!rec)
            return rec.status();
        if (m_showDeleted || (*rec)[0] != dbf::kDeletedFlag) {
            --n;
            last = r;
            moved = true;
        }
    }
    m_bof = false;
    return loadCurrent(r);
}

// ---- Orders ----

int Table::addOrder(std::string_view keyExpression)
{
    auto expr = KeyExpression::compile(keyExpression, m_header);
    if (!expr) {
        m_lastError = Status::invalidArgument(fileName() + ": " + expr.status().message());
        return 0;
    }
    // A file replaced by one of another layout keeps no key of the old one.
    std::string id = upperAscii(keyExpression);
    id += layoutId();
    auto &slot = m_shared->indexes[id];
    if (!slot) {
        slot = std::make_shared<IndexData>();
        slot->expr = std::move(*expr);
    }
    m_orderKeys.emplace_back(keyExpression);
    int number = int(m_orderKeys.size());
    m_impl->orders.emplace_back(number, slot);
    return number;
}

Status Table::setOrder(int order)
{
    if (order < 0 || order > int(m_orderKeys.size()))
        return Status::invalidArgument(fileName() + ": no order " + std::to_string(order));
    m_order = order;
    return Status::ok();
}

Status Table::seekKey(const std::string &key, SeekMode mode, bool *found)
{
    *found = false;
    if (m_order == 0)
        return Status::invalidArgument(fileName() + ": seek needs an order");
    if (Status s = storeCurrent(); !s)
        return s;
    if (Status s = refresh(); !s)
        return s;
    auto &data = *m_impl->orders[size_t(m_order - 1)].second;
    if (!data.built || data.keys.size() / size_t(data.keyLength()) != recordCount())
        if (Status s = data.build(*this); !s)
            return s;
    m_bof = false;
    size_t n = std::min(key.size(), size_t(data.keyLength()));
    const uint8_t *k = reinterpret_cast<const uint8_t *>(key.data());
    for (IndexData::Position pos = data.lowerBound(k, n); !data.atEnd(pos); pos = data.next(pos)) {
        uint32_t recno = data.recnoAt(pos);
        const uint8_t *stored = data.keyOf(recno);
        if (std::memcmp(stored, k, n) != 0)
            break;
        if (mode == SeekMode::Exact) {
            bool rest = true;
            for (int i = int(n); i < data.keyLength(); ++i)
                rest = rest && stored[i] == ' ';
            if (!rest)
                continue;
        }
        auto rec = recordBytes(recno);
        if (!rec)
            return rec.status();
        if (!m_showDeleted && (*rec)[0] == dbf::kDeletedFlag)
            continue;
        *found = true;
        return loadCurrent(recno);
    }
    return loadCurrent(0);
}

std::string Table::layoutId() const
{
    std::string id;
    for (const FieldDef &f : m_header.fields)
        id += '|' + f.name + char(f.type) + std::to_string(f.length) + '.' + std::to_string(f.decimals);
    return id;
}

Result<std::vector<uint32_t>> Table::recordsHolding(const std::vector<int> &fields,
                                                    const std::vector<Value> &values)
{
    if (!ValueIndex::indexable(m_header, fields) || values.size() != fields.size())
        return Status::notSupported(fileName() + ": no lookup index on these fields");
    if (Status s = storeCurrent(); !s)
        return s;
    if (Status s = refresh(); !s)
        return s;
    std::string id;
    for (int f : fields)
        id += std::to_string(f) + ',';
    auto &slot = m_shared->valueIndexes[id + layoutId()];
    if (!slot)
        slot = std::make_shared<ValueIndex>(m_header, fields);
    if (!slot->built || slot->recordCount() != recordCount())
        if (Status s = slot->build(*this); !s)
            return s;
    auto found = slot->lookup(values);
    if (!found)
        return Status::notSupported(fileName() + ": no lookup index for these values");
    return std::move(*found);
}

const KeyExpression *Table::orderExpression() const
{
    return m_order == 0 ? nullptr : &m_impl->orders[size_t(m_order - 1)].second->expr;
}

std::string Table::currentKey() const
{
    const KeyExpression *expr = orderExpression();
    if (!expr)
        return {};
    std::string key(size_t(expr->length()), ' ');
    expr->evaluate(m_current, reinterpret_cast<uint8_t *>(key.data()));
    return key;
}

Result<bool> Table::seek(std::string_view key, SeekMode mode)
{
    Encoded bytes = encode(key, m_header.codePage);
    bool found = false;
    if (Status s = seekKey(bytes.bytes, mode, &found); !s)
        return s;
    return found;
}

// ---- Field access ----

namespace {

// Clipper's memo editor breaks long lines with 0x8D 0x0A, a "soft" break
// that is no part of the text: it becomes the blank it stands for.
std::string withoutSoftBreaks(std::string bytes)
{
    size_t at = bytes.find("\x8D\x0A");
    if (at == std::string::npos)
        return bytes;
    std::string out;
    out.reserve(bytes.size());
    size_t from = 0;
    for (; at != std::string::npos; at = bytes.find("\x8D\x0A", from)) {
        out.append(bytes, from, at - from);
        from = at + 2;
        bool blankBefore = out.empty() || out.back() == ' ';
        bool blankAfter = from >= bytes.size() || bytes[from] == ' ';
        if (!blankBefore && !blankAfter)
            out += ' ';
    }
    out.append(bytes, from, std::string::npos);
    return out;
}

} // namespace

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

bool Table::isDeleted() const
{
    return !m_eof && m_current[0] == dbf::kDeletedFlag;
}

std::string_view Table::raw(int field) const
{
    assert(field >= 0 && field < fieldCount() && "field index out of range");
    return {reinterpret_cast<const char *>(m_current) + m_header.offsets[size_t(field)],
            size_t(m_header.fields[size_t(field)].length)};
}

bool Table::isNull(int field) const
{
    if (m_header.nullFlagsLength == 0)
        return false;
    int bit = m_header.extra[size_t(field)].nullBit;
    if (bit < 0 || m_eof)
        return false;
    return (m_current[m_header.nullFlagsOffset + uint32_t(bit / 8)] >> (bit % 8)) & 1;
}

std::string Table::getText(int field) const
{
    std::string out;
    getText(field, out);
    return out;
}

void Table::readText(int field, std::string &out) const
{
    std::string_view bytes = raw(field);
    const dbf::FieldExtra &extra = m_header.extra[size_t(field)];
    if (extra.varLengthBit >= 0 && !m_eof &&
        ((m_current[m_header.nullFlagsOffset + uint32_t(extra.varLengthBit / 8)] >>
          (extra.varLengthBit % 8)) &
         1))
        bytes = bytes.substr(0, std::min<size_t>(uint8_t(bytes.back()), bytes.size() - 1));
    decodeInto(bytes, m_header.codePage, out);
}

std::optional<Decimal> Table::number(int field) const
{
    // The form our own writes leave, as getNumber() reads it (such a field
    // holds no null); any other through the general reader and its warnings.
    if (const Slot &fast = m_slots[size_t(field)]; fast.fast == FastRead::Number) {
        Decimal value;
        if (dbf::readNumberInSixteen(m_current + fast.sixteen, fast.shape, fast.decimals, value))
            return value;
    }
    const FieldDef &f = m_header.fields[size_t(field)];
    const uint8_t *slot = m_current + m_header.offsets[size_t(field)];
    if (isNull(field))
        return std::nullopt;
    auto noValue = [&](const char *why) -> std::optional<Decimal> {
        warn(fileName() + ": record " + std::to_string(m_recno) + " field " + f.name + ": '" +
             decode(raw(field), m_header.codePage) + "' " + why + "; read as no value");
        return std::nullopt;
    };
    switch (f.type) {
    case FieldType::Numeric:
    case FieldType::Float: {
        Decimal value;
        switch (dbf::readNumeric(slot, f.length, f.decimals, value)) {
        case dbf::NumericState::Overflow: return noValue("holds a number that did not fit the field");
        case dbf::NumericState::Junk: return noValue("is no number");
        case dbf::NumericState::TooLarge: return noValue("is too large a number");
        default: return value;
        }
    }
    case FieldType::Integer: return Decimal(dbf::getInt32(slot));
    case FieldType::Currency: return Decimal::fromUnits(dbf::getInt64(slot), 4);
    case FieldType::Binary: {
        double d = dbf::getDouble(slot);
        if (!std::isfinite(d))
            return noValue("is no number");
        if (std::fabs(d) >= 1e25)
            return noValue("is too large a number");
        // Values too small for the ten decimals a double keeps here are 0.
        if (std::fabs(d) < 1e-12)
            return Decimal();
        return Decimal::fromDouble(d);
    }
    default: return std::nullopt;
    }
}

void Table::noteSlots()
{
    m_slots.clear();
    m_text = dbf::FieldText::forPage(m_header.codePage);
    const bool plain = m_header.nullFlagsLength == 0; // no field may hold null
    for (size_t i = 0; i < m_header.fields.size(); ++i) {
        const FieldDef &f = m_header.fields[i];
        const uint32_t offset = m_header.offsets[i], end = offset + uint32_t(f.length);
        Slot slot{offset,
                  uint16_t(f.length),
                  uint8_t(f.decimals),
                  FastRead::None,
                  0,
                  {},
                  m_text != nullptr && m_header.extra[i].varLengthBit < 0};
        if (plain && (f.type == FieldType::Numeric || f.type == FieldType::Float) &&
            dbf::NumberShape::fits(f.length, f.decimals) && m_header.recordLength >= 16) {
            // The sixteen bytes ending with the slot, or the record's first sixteen.
            slot.fast = FastRead::Number;
            slot.sixteen = end >= 16 ? end - 16 : 0;
            slot.shape = dbf::NumberShape::of(f.length, f.decimals, end >= 16 ? 0 : int(16 - end));
        } else if (plain && f.type == FieldType::Date) {
            slot.fast = FastRead::Date;
        }
        m_slots.push_back(slot);
    }
}

Decimal Table::readNumber(int field) const
{
    // Other forms straight, the rest (and the warnings) through number().
    const FieldDef &f = m_header.fields[size_t(field)];
    Decimal value;
    if (!(f.type == FieldType::Numeric || f.type == FieldType::Float) || m_header.nullFlagsLength != 0 ||
        !dbf::hasValue(
            dbf::readNumeric(m_current + m_header.offsets[size_t(field)], f.length, f.decimals, value)))
        value = numberOrZero(field);
    return value;
}

Decimal Table::numberOrZero(int field) const
{
    return number(field).value_or(Decimal());
}

DateTime Table::getDateTime(int field) const
{
    const FieldDef &f = m_header.fields[size_t(field)];
    const uint8_t *slot = m_current + m_header.offsets[size_t(field)];
    if (isNull(field))
        return {};
    dbf::Date3 d;
    int32_t ms = 0;
    if (f.type == FieldType::Date) {
        d = dbf::parseDate(slot);
    } else if (f.type == FieldType::DateTime) {
        d = dbf::fromJulianDay(dbf::getInt32(slot));
        ms = dbf::getInt32(slot + 4);
        if (ms < 0 || ms >= 86400000)
            ms = 0;
    } else {
        return {};
    }
    if (!d.year)
        return {};
    return {Date::fromYmd(d.year, d.month, d.day), ms};
}

Result<std::string> Table::getMemo(int field) const
{
    const FieldDef &f = m_header.fields[size_t(field)];
    if (!dbf::isMemoType(f.type))
        return Status::invalidArgument(fileName() + ": field " + f.name + " is no memo");
    if (isNull(field))
        return std::string();
    bool ok = true;
    uint32_t block = dbf::memoBlock(m_current + m_header.offsets[size_t(field)], f.length, &ok);
    if (!ok)
        return Status::corruption(fileName() + ": " +
                                  dbf::damaged("rekord " + std::to_string(m_recno) + ", pole " + f.name +
                                               ": brak numeru bloku z tekstem"));
    if (block == 0)
        return std::string();
    auto bytes = m_impl->memo.read(block);
    if (!bytes)
        return bytes.status();
    const bool text = f.type == FieldType::Memo && !(m_header.extra[size_t(field)].flags & dbf::kFieldBinary);
    if (text && m_header.codePage != CodePage::Utf8)
        return decode(withoutSoftBreaks(std::move(*bytes)), m_header.codePage);
    return decode(*bytes, m_header.codePage);
}

Status Table::checkWritable(int field)
{
    if (field < 0 || field >= fieldCount())
        return Status::invalidArgument(fileName() + ": no field " + std::to_string(field + 1));
    if (m_failed)
        return refusedAfterFailure();
    if (m_readOnly)
        return readOnlyError();
    if (m_eof)
        return Status::invalidArgument(fileName() + ": no current record to write " +
                                       m_header.fields[size_t(field)].name);
    if (!canWrite() && !isLocked(m_recno))
        return Status::invalidArgument(fileName() + ": record " + std::to_string(m_recno) +
                                       " is not locked for writing " + m_header.fields[size_t(field)].name);
    return Status::ok();
}

Status Table::setDeleted(bool deleted)
{
    if (Status s = checkWritable(0); !s)
        return s;
    writableRecord()[0] = deleted ? dbf::kDeletedFlag : dbf::kLiveFlag;
    m_dirty = true;
    return Status::ok();
}

Status Table::setText(int field, std::string_view utf8)
{
    if (Status s = checkWritable(field); !s)
        return s;
    const FieldDef &f = m_header.fields[size_t(field)];
    if (f.type == FieldType::Memo)
        return setMemo(field, utf8);
    if (f.type != FieldType::Character)
        return Status::invalidArgument(fileName() + ": field " + f.name + " holds no text");
    Encoded bytes = encode(utf8, m_header.codePage);
    if (!bytes.isExact())
        return Status::invalidArgument(fileName() + ": pole " + f.name + ": tekst \"" + dbf::printable(utf8) +
                                       "\" " + notInCodePage(m_header.codePage));
    uint8_t *slot = writableRecord() + m_header.offsets[size_t(field)];
    size_t n = std::min(bytes.bytes.size(), size_t(f.length));
    std::memcpy(slot, bytes.bytes.data(), n);
    std::memset(slot + n, ' ', size_t(f.length) - n);
    m_dirty = true;
    return Status::ok();
}

Status Table::setNumber(int field, const Decimal &value)
{
    if (Status s = checkWritable(field); !s)
        return s;
    const FieldDef &f = m_header.fields[size_t(field)];
    uint8_t *slot = writableRecord() + m_header.offsets[size_t(field)];
    switch (f.type) {
    case FieldType::Numeric:
    case FieldType::Float: {
        std::string text = value.toString(f.decimals);
        if (text.size() > size_t(f.length))
            return Status::invalidArgument(fileName() + ": pole " + f.name + ": liczba " + text +
                                           " nie mieści się w polu (długość " + std::to_string(f.length) +
                                           ", miejsca po przecinku " + std::to_string(f.decimals) + ")");
        std::memset(slot, ' ', size_t(f.length) - text.size());
        std::memcpy(slot + (size_t(f.length) - text.size()), text.data(), text.size());
        break;
    }
    case FieldType::Integer: {
        Decimal r = value.rounded(0);
        if (r < Decimal(INT32_MIN) || r > Decimal(INT32_MAX))
            return Status::invalidArgument(fileName() + ": pole " + f.name + ": liczba " + r.toString() +
                                           " nie mieści się w polu liczb całkowitych");
        dbf::putInt32(slot, int32_t(r.toInteger()));
        break;
    }
    case FieldType::Currency: {
        Decimal r = value.rounded(4);
        Decimal units = r * Decimal(10000);
        if (units < Decimal(INT64_MIN / 2) || units > Decimal(INT64_MAX / 2))
            return Status::invalidArgument(fileName() + ": pole " + f.name + ": liczba " + r.toString() +
                                           " jest za duża");
        dbf::putInt64(slot, units.toInteger());
        break;
    }
    case FieldType::Binary: dbf::putDouble(slot, value.toDouble()); break;
    default: return Status::invalidArgument(fileName() + ": field " + f.name + " holds no number");
    }
    m_dirty = true;
    return Status::ok();
}

Status Table::setDate(int field, Date value)
{
    return setDateTime(field, {value, 0});
}

Status Table::setDateTime(int field, DateTime value)
{
    if (Status s = checkWritable(field); !s)
        return s;
    const FieldDef &f = m_header.fields[size_t(field)];
    uint8_t *slot = writableRecord() + m_header.offsets[size_t(field)];
    const Date date = value.date;
    dbf::Date3 d{date.year(), date.month(), date.day()};
    if (f.type == FieldType::Date) {
        dbf::formatDate(d, slot);
    } else if (f.type == FieldType::DateTime) {
        if (value.milliseconds < 0 || value.milliseconds >= 86400000)
            return Status::invalidArgument(fileName() + ": field " + f.name + ": " +
                                           std::to_string(value.milliseconds) + " ms is no time of a day");
        dbf::putInt32(slot, date.isEmpty() ? 0 : dbf::julianDay(d));
        dbf::putInt32(slot + 4, date.isEmpty() ? 0 : value.milliseconds);
    } else {
        return Status::invalidArgument(fileName() + ": field " + f.name + " holds no date");
    }
    m_dirty = true;
    return Status::ok();
}

Status Table::setLogical(int field, bool value)
{
    if (Status s = checkWritable(field); !s)
        return s;
    const FieldDef &f = m_header.fields[size_t(field)];
    if (f.type != FieldType::Logical)
        return Status::invalidArgument(fileName() + ": field " + f.name + " is no logical");
    writableRecord()[m_header.offsets[size_t(field)]] = value ? 'T' : 'F';
    m_dirty = true;
    return Status::ok();
}

Status Table::setMemo(int field, std::string_view utf8)
{
    if (Status s = checkWritable(field); !s)
        return s;
    const FieldDef &f = m_header.fields[size_t(field)];
    if (f.type != FieldType::Memo)
        return Status::invalidArgument(fileName() + ": field " + f.name + " is no memo");
    Encoded bytes = encode(utf8, m_header.codePage);
    if (!bytes.isExact())
        return Status::invalidArgument(fileName() + ": pole " + f.name + ": tekst " +
                                       notInCodePage(m_header.codePage));
    uint8_t *slot = writableRecord() + m_header.offsets[size_t(field)];
    uint32_t block = 0;
    if (!bytes.bytes.empty()) {
        auto written = m_impl->memo.write(bytes.bytes);
        if (!written)
            return written.status().kind() == Status::Kind::InvalidArgument ? written.status()
                                                                            : fail(written.status());
        block = *written;
    }
    dbf::putMemoBlock(slot, f.length, block);
    m_dirty = true;
    return Status::ok();
}

// ---- Append ----

Status Table::append(std::chrono::milliseconds wait)
{
    if (m_failed)
        return refusedAfterFailure();
    if (m_readOnly)
        return readOnlyError();
    if (Status s = storeCurrent(); !s)
        return s;
    Impl &im = *m_impl;
    const uint32_t len = m_header.recordLength;
    if (canWrite()) {
        if (im.pending.size() + len > kWindowBytes)
            if (Status s = flushAppends(); !s)
                return s;
        // One block for every buffered append (and the end-of-file mark).
        if (im.pending.capacity() == 0)
            im.pending.reserve(kWindowBytes + 1);
        im.pending.insert(im.pending.end(), m_blank.begin(), m_blank.end());
        ++im.pendingCount;
        uint32_t recno = recordCount();
        m_shared->update(recno, m_blank.data());
        m_recno = recno;
        m_record = m_blank;
        m_current = m_record.data();
        m_eof = m_bof = false;
        return Status::ok();
    }
    // Shared: the header append lock serialises appending processes and
    // handles; the count is taken from the file under it.
    if (Status s = im.file.lock(kLockBase, 1, os::LockKind::Exclusive, wait); !s)
        return Status::busy(fileName() + ": " + kInUse + "; nie dopisano rekordu");
    bool changed = false;
    Status s = readHeaderFromDisk(&changed);
    uint32_t recno = m_header.recordCount + 1;
    if (s) {
        std::vector<uint8_t> image(m_blank);
        image.push_back(dbf::kEndOfFile);
        s = im.file.writeAt(m_header.recordOffset(recno), image.data(), image.size());
        s = s ? writeCountOfAppended(recno) : fail(s);
    }
    // The new record is ours before anyone else may append after it.
    if (s)
        s = im.file.lock(kLockBase + recno, 1, os::LockKind::Exclusive);
    Status unlocked = im.file.unlock(kLockBase, 1);
    if (!s)
        return s;
    m_locks.push_back(recno);
    if (!unlocked)
        return unlocked;
    m_tail = {};
    m_shared->update(recno, m_blank.data());
    noteOwnWrite(*m_shared, m_window.generation, m_header, im.file);
    m_recno = recno;
    m_record = m_blank;
    m_current = m_record.data();
    m_eof = m_bof = false;
    return Status::ok();
}

// A copied record's memo fields must point at no block: a block number from
// another file would name the wrong text.
Status Table::checkCopiedRecord(const uint8_t *bytes) const
{
    for (int i = 0; m_header.hasMemo() && i < fieldCount(); ++i) {
        const FieldDef &f = m_header.fields[size_t(i)];
        bool ok = true;
        if (dbf::isMemoType(f.type) &&
            (dbf::memoBlock(bytes + m_header.offsets[size_t(i)], f.length, &ok) != 0 || !ok))
            return Status::invalidArgument(fileName() + ": field " + f.name +
                                           " of a copied record points into another memo file");
    }
    return Status::ok();
}

Status Table::appendRecord(std::string_view record, std::chrono::milliseconds wait)
{
    if (record.size() != m_header.recordLength)
        return Status::invalidArgument(fileName() + ": a record holds " +
                                       std::to_string(m_header.recordLength) + " bytes, not " +
                                       std::to_string(record.size()));
    const auto *bytes = reinterpret_cast<const uint8_t *>(record.data());
    if (Status s = checkCopiedRecord(bytes); !s)
        return s;
    if (Status s = append(wait); !s)
        return s;
    std::memcpy(writableRecord(), bytes, record.size());
    m_dirty = true;
    return Status::ok();
}

Status Table::appendRecords(std::string_view records)
{
    const uint32_t len = m_header.recordLength;
    if (records.size() % len != 0)
        return Status::invalidArgument(fileName() + ": " + std::to_string(records.size()) +
                                       " bytes are no whole number of records of " + std::to_string(len) +
                                       " bytes");
    if (m_failed)
        return refusedAfterFailure();
    if (m_readOnly)
        return readOnlyError();
    if (!canWrite())
        return Status::invalidArgument(fileName() + ": records go in blocks only into a table held alone");
    const auto *bytes = reinterpret_cast<const uint8_t *>(records.data());
    const uint32_t count = uint32_t(records.size() / len);
    if (count == 0)
        return Status::ok();
    for (uint32_t i = 0; m_header.hasMemo() && i < count; ++i)
        if (Status s = checkCopiedRecord(bytes + size_t(i) * len); !s)
            return s;
    // What is pending goes first, then the block as flushAppends() writes
    // one: on the count this process holds, records first, then the count.
    if (Status s = flush(); !s)
        return s;
    Impl &im = *m_impl;
    uint32_t onDisk = 0;
    if (Status s = readCountFromDisk(&onDisk); !s)
        return fail(s);
    if (onDisk != m_header.recordCount)
        return fail(Status::ioError(fileName() + ": " + countChanged(m_header.recordCount, onDisk, count)));
    const uint64_t at = m_header.recordOffset(m_header.recordCount + 1);
    const uint8_t endMark = dbf::kEndOfFile;
    if (Status s = im.file.writeAt(at, bytes, records.size()); !s)
        return fail(s);
    if (Status s = im.file.writeAt(at + records.size(), &endMark, 1); !s)
        return cutAppended(fail(s));
    // A block of a file being filled: on its way to the disk while the
    // next one is made, so the sync at the end waits for little.
    im.file.startWriteback(at, records.size());
    const uint32_t first = m_header.recordCount + 1;
    if (Status s = writeCountOfAppended(m_header.recordCount + count); !s)
        return s;
    m_tail = {};
    for (uint32_t i = 0; i < count; ++i)
        m_shared->update(first + i, bytes + size_t(i) * len);
    noteOwnWrite(*m_shared, m_window.generation, m_header, im.file);
    showRecord(m_header.recordCount, bytes + size_t(count - 1) * len);
    m_bof = false;
    return Status::ok();
}

Result<TailRepair> Table::repairTail()
{
    if (Status s = beginWholeFileWrite("repairing"); !s)
        return s;
    Impl &im = *m_impl;
    auto size = im.file.size();
    if (!size)
        return size.status();
    if (Status s = readTail(*size); !s)
        return s;
    TailRepair done;
    if (m_tail.wholeRecords != 0) {
        done.recordsCounted = m_tail.wholeRecords;
        if (Status s = writeCount(m_header.recordCount + m_tail.wholeRecords); !s)
            return s;
    }
    if (m_tail.partialBytes != 0) {
        done.bytesCut = m_tail.partialBytes;
        const uint8_t end = dbf::kEndOfFile;
        if (Status s = im.file.truncate(m_header.dataEnd()); !s)
            return fail(s);
        if (Status s = im.file.writeAt(m_header.dataEnd(), &end, 1); !s)
            return fail(s);
    }
    if (done.changed()) {
        if (Status s = sync(); !s)
            return s;
        dropWindow();
        m_shared->dropIndexes();
        noteOwnWrite(*m_shared, m_window.generation, m_header, im.file);
        m_warnings.clear();
        auto now = im.file.size();
        if (!now)
            return now.status();
        if (Status s = readTail(*now); !s)
            return s;
    }
    return done;
}

Result<TableMend> Table::mend(std::string_view path)
{
    std::unique_ptr<Table> t(new Table);
    t->m_impl = std::make_unique<Impl>();
    t->m_impl->mending = true;
    OpenOptions exclusive;
    exclusive.exclusive = true;
    if (Status s = t->openFiles(path, exclusive); !s)
        return s;
    auto done = t->mendOpened();
    if (Status s = t->close(); done && !s)
        return s;
    return done;
}

Result<TableMend> Table::mendOpened()
{
    Impl &im = *m_impl;
    TableMend done;
    done.countWas = im.countOnDisk;
    done.countNow = m_header.recordCount;
    // What the open read before it had the table to itself must still hold.
    uint32_t onDisk = 0;
    if (Status s = readCountFromDisk(&onDisk); !s)
        return s;
    if (onDisk != im.countOnDisk || (!im.missingMemo.empty() && os::fileExists(im.missingMemo)))
        return Status::busy(fileName() +
                            ": tabela zmieniła się w czasie naprawiania; należy ją naprawić ponownie");
    auto size = im.file.size();
    if (!size)
        return size.status();
    if (Status s = readTail(*size); !s)
        return s;
    bool changed = false;
    if (!im.missingMemo.empty()) {
        // The fields first: a memo file made while a record still names a
        // block of the lost one would show that record another's text.
        auto emptied = emptyMemoFields(m_header.recordCount + m_tail.wholeRecords);
        if (!emptied)
            return emptied.status();
        done.memosEmptied = *emptied;
        if (Status s = im.file.sync(); !s)
            return fail(s);
        if (Status s = makeMissingMemo(); !s)
            return s;
        done.memoMade = dbf::printable(os::baseName(im.memoPath));
        changed = true;
    }
    if (done.countMended()) {
        if (Status s = writeCount(m_header.recordCount); !s)
            return s;
        if (Status s = im.file.sync(); !s)
            return fail(s);
        changed = true;
    }
    if (changed) {
        dropWindow();
        m_shared->dropIndexes();
        noteOwnWrite(*m_shared, m_window.generation, m_header, im.file);
    }
    auto tail = repairTail();
    if (!tail)
        return tail.status();
    done.tail = *tail;
    return done;
}

Result<uint32_t> Table::emptyMemoFields(uint32_t records)
{
    Impl &im = *m_impl;
    const uint32_t len = m_header.recordLength;
    constexpr uint32_t kBlock = 1024; // records read and written at once
    std::vector<uint8_t> block;
    uint32_t emptied = 0;
    for (uint32_t first = 1; first <= records; first += kBlock) {
        const uint32_t count = std::min(kBlock, records - first + 1);
        block.resize(size_t(count) * len);
        auto got = im.file.readAt(m_header.recordOffset(first), block.data(), block.size());
        if (!got)
            return got.status();
        if (*got != block.size())
            return Status::corruption(fileName() + ": " +
                                      dbf::endsInsideRecord(first + uint32_t(*got / len)));
        bool write = false;
        for (uint32_t r = 0; r < count; ++r) {
            uint8_t *record = block.data() + size_t(r) * len;
            bool any = false;
            for (int i = 0; i < fieldCount(); ++i) {
                const FieldDef &f = m_header.fields[size_t(i)];
                if (!dbf::isMemoType(f.type))
                    continue;
                uint8_t *slot = record + m_header.offsets[size_t(i)];
                bool ok = true;
                if (dbf::memoBlock(slot, f.length, &ok) != 0 || !ok) {
                    dbf::putMemoBlock(slot, f.length, 0);
                    any = true;
                }
            }
            emptied += any;
            write = write || any;
        }
        if (write)
            if (Status s = im.file.writeAt(m_header.recordOffset(first), block.data(), block.size()); !s)
                return fail(s);
    }
    return emptied;
}

Status Table::makeMissingMemo()
{
    Impl &im = *m_impl;
    const std::string extension = memoExtension(m_header.flavor);
    // Written beside under a temporary name and renamed into place whole.
    const std::string temp = os::newFilesBase(im.file.path()) + extension;
    {
        auto memo = MemoFile::create(temp, m_header.flavor);
        Status s = memo ? memo->sync() : memo.status();
        if (memo)
            if (Status c = memo->close(); s && !c)
                s = c;
        if (s)
            s = os::renamePath(temp, im.missingMemo);
        if (s)
            s = os::syncFolder(os::parentPath(im.missingMemo));
        if (!s) {
            (void)os::removeFile(temp);
            return fail(s);
        }
    }
    auto memo = MemoFile::open(im.missingMemo, m_header.memoKind, false);
    if (!memo)
        return memo.status();
    im.memo = std::move(*memo);
    im.memoPath = im.memo.path();
    im.missingMemo.clear();
    return Status::ok();
}

std::string TailRepair::describe() const
{
    if (!changed())
        return "nothing to do";
    std::string text;
    if (recordsCounted != 0)
        text = std::to_string(recordsCounted) + " uncounted record(s) counted";
    if (bytesCut != 0)
        text += std::string(text.empty() ? "" : ", ") + std::to_string(bytesCut) +
                " bytes of a record cut short removed";
    return text;
}

// ---- Locks ----

bool Table::isLocked(uint32_t recno) const
{
    return m_fileLocked || m_exclusive || std::find(m_locks.begin(), m_locks.end(), recno) != m_locks.end();
}

Status Table::lockRecord(uint32_t recno, std::chrono::milliseconds wait)
{
    if (recno == 0)
        recno = m_recno;
    if (recno == 0 || recno > recordCount())
        return Status::invalidArgument(fileName() + ": no record " + std::to_string(recno) + " to lock");
    if (isLocked(recno))
        return Status::ok();
    if (Status s = m_impl->file.lock(kLockBase + recno, 1, os::LockKind::Exclusive, wait); !s)
        return Status::busy(fileName() + ": rekord " + std::to_string(recno) +
                            " jest zablokowany przez innego użytkownika");
    m_locks.push_back(recno);
    if (recno == m_recno && !m_dirty) {
        // Another process may have written it before we got the lock.
        if (Status s = loadCurrent(recno, /*fromDisk=*/true); !s)
            return s;
    }
    return Status::ok();
}

Status Table::unlockRecord(uint32_t recno)
{
    if (recno == 0)
        recno = m_recno;
    // Keeps invariant (1): the record is on disk before its lock goes.
    if (recno == m_recno)
        if (Status s = flush(); !s)
            return s;
    auto it = std::find(m_locks.begin(), m_locks.end(), recno);
    if (it == m_locks.end())
        return Status::ok();
    m_locks.erase(it);
    return m_impl->file.unlock(kLockBase + recno, 1);
}

Status Table::unlockAll()
{
    Status first = m_failed ? Status::ok() : flush();
    for (uint32_t r : m_locks) {
        Status s = m_impl->file.unlock(kLockBase + r, 1);
        if (first && !s)
            first = s;
    }
    m_locks.clear();
    if (m_fileLocked) {
        m_fileLocked = false;
        Status s = m_impl->file.unlock(kLockBase, kLockSpan);
        if (first && !s)
            first = s;
    }
    return first;
}

Status Table::lockFile(std::chrono::milliseconds wait)
{
    if (m_fileLocked || m_exclusive)
        return Status::ok();
    if (Status s = flush(); !s)
        return s;
    for (uint32_t r : m_locks)
        (void)m_impl->file.unlock(kLockBase + r, 1);
    m_locks.clear();
    if (Status s = m_impl->file.lock(kLockBase, kLockSpan, os::LockKind::Exclusive, wait); !s)
        return Status::busy(fileName() + ": " + kInUse);
    m_fileLocked = false;
    // Reread what others wrote before we held the file.
    if (Status s = refresh(); !s)
        return s;
    m_fileLocked = true;
    dropWindow();
    if (!m_eof)
        return loadCurrent(m_recno, /*fromDisk=*/true);
    return Status::ok();
}

Status Table::unlockFile()
{
    if (!m_fileLocked)
        return Status::ok();
    Status s = flush();
    m_fileLocked = false;
    Status u = m_impl->file.unlock(kLockBase, kLockSpan);
    return s ? u : s;
}

} // namespace zv
