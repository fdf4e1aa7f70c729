// Record and file locks: byte-range locks on the data file past any real
// data (kLockBase + record number; the whole span for a file lock), taken
// with a wait and released one by one or all at once.
#include "platform/db/Table.h"

#include "platform/db/TableInternal.h"

#include <algorithm>

namespace zv {

using namespace tablefile;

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

Status Table::goToLocked(uint32_t recno, std::chrono::milliseconds wait)
{
    if (Status s = storeCurrent(); !s)
        return s;
    if (recno == 0 || recno > recordCount())
        return Status::invalidArgument(fileName() + ": no record " + std::to_string(recno) + " to lock");
    const bool held = isLocked(recno);
    if (!held) {
        if (Status s = m_impl->file.lock(kLockBase + recno, 1, os::LockKind::Exclusive, wait); !s)
            return Status::busy(fileName() + ": rekord " + std::to_string(recno) +
                                " jest zablokowany przez innego użytkownika");
        m_locks.push_back(recno);
    }
    m_bof = false;
    // Another process may have written it before we got the lock.
    return loadCurrent(recno, /*fromDisk=*/!held);
}

Status Table::unlockRecord(uint32_t recno)
{
    if (recno == 0)
        recno = m_recno;
    auto it = std::find(m_locks.begin(), m_locks.end(), recno);
    // Keeps invariant (1): the record is on disk before its lock goes. In a
    // run of rewrites its lock is the file's, which stays: the record stays
    // in its block, to be written with its neighbours.
    if (recno == m_recno)
        if (Status s = m_impl->held && it == m_locks.end() ? storeCurrent() : flush(); !s)
            return s;
    if (it == m_locks.end())
        return Status::ok();
    m_locks.erase(it);
    return m_impl->file.unlock(kLockBase + recno, 1);
}

Status Table::unlockAll()
{
    // A run of appends still going ends here: its records are counted.
    m_impl->appendRun = m_impl->appendRunTookFile = false;
    Status first = m_failed ? Status::ok() : flush();
    if (first)
        first = countOwnRecords();
    // So does a run of rewrites, whose blocks the flush wrote.
    dropHeldRecords();
    m_impl->rewriteRun = m_impl->rewriteRunTookFile = false;
    for (uint32_t r : m_locks) {
        Status s = m_impl->file.unlock(kLockBase + r, 1);
        if (first && !s)
            first = s;
    }
    m_locks.clear();
    if (m_fileLocked) {
        settleOwedSignature(); // before another workstation may write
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
    // The record locks give way to the file's; one that does not go stays
    // ours and noted, and its failure is the answer.
    Status unlocked;
    std::erase_if(m_locks, [&](uint32_t r) {
        Status s = m_impl->file.unlock(kLockBase + r, 1);
        unlocked = keepFirst(std::move(unlocked), s);
        return s.isOk();
    });
    if (!unlocked)
        return unlocked;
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
    m_impl->appendRun = m_impl->appendRunTookFile = false; // the file goes: so does a run
    Status s = flush();
    if (s)
        s = countOwnRecords();
    dropHeldRecords(); // others may write once the file goes: so does a run of rewrites
    m_impl->rewriteRun = m_impl->rewriteRunTookFile = false;
    settleOwedSignature(); // before another workstation may write
    m_fileLocked = false;
    Status u = m_impl->file.unlock(kLockBase, kLockSpan);
    return s ? u : s;
}

} // namespace zv
