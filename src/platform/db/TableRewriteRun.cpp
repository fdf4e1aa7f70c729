// A run of rewrites: a table held alone reads its records in blocks kept in
// memory and writes the changed ones a span at a time (HeldRecords.h),
// before any other Table on the file in this process reads it and when the
// run ends, then syncs them once.
#include "platform/db/Table.h"

#include "platform/db/TableInternal.h"

#include <cstring>

namespace zv {

using namespace tablefile;

Status Table::beginRewriteRun(std::chrono::milliseconds wait)
{
    if (m_failed)
        return refusedAfterFailure();
    if (m_readOnly)
        return readOnlyError();
    Impl &im = *m_impl;
    if (im.rewriteRun)
        return Status::ok();
    if (!canWrite()) {
        if (Status s = lockFile(wait); !s)
            return s;
        im.rewriteRunTookFile = true;
    }
    // What the window holds changed is written; the window goes, since the
    // blocks are the one copy of the records meanwhile.
    if (Status s = flush(); !s)
        return s;
    if (inWindow(m_current)) {
        std::memcpy(m_record.data(), m_current, m_header.recordLength);
        m_current = m_record.data();
    }
    dropWindow();
    im.held = std::make_unique<HeldRecords>(m_header.recordOffset(1), m_header.recordLength, fileName());
    im.rewriteRun = true;
    return Status::ok();
}

Status Table::endRewriteRun()
{
    Impl &im = *m_impl;
    if (!im.rewriteRun)
        return Status::ok();
    // A run that changed nothing has nothing to sync.
    Status s = m_failed ? refusedAfterFailure() : hasUnsyncedWrites() ? sync() : Status::ok();
    dropHeldRecords();
    im.rewriteRun = false;
    if (im.rewriteRunTookFile) {
        im.rewriteRunTookFile = false;
        s = keepFirst(std::move(s), unlockFile());
    }
    return s;
}

Result<const uint8_t *> Table::heldRecordBytes(uint32_t recno)
{
    Impl &im = *m_impl;
    if (const uint8_t *held = im.held->find(recno, m_header.recordCount))
        return held;
    if (Status s = im.held->makeRoom(im.file, recno); !s)
        return fail(s);
    auto read = im.held->read(im.file, recno, m_header.recordCount);
    if (!read)
        return read.status();
    return *read;
}

Status Table::writeHeldChanges()
{
    Impl &im = *m_impl;
    if (!im.held || !im.held->hasChanges())
        return Status::ok();
    if (m_failed) {
        // Nothing more is written: others read what the file holds.
        if (m_shared->heldChanges == this)
            m_shared->heldChanges = nullptr;
        return Status::ok();
    }
    if (Status s = im.held->writeChanges(im.file); !s)
        return fail(s);
    if (m_shared->heldChanges == this)
        m_shared->heldChanges = nullptr;
    if (Status s = writeDate(); !s)
        return s;
    noteRewrite();
    return Status::ok();
}

Status Table::writeHeldChangesOfFile()
{
    Table *holder = m_shared ? m_shared->heldChanges : nullptr;
    return holder ? holder->writeHeldChanges() : Status::ok();
}

void Table::dropHeldRecords()
{
    m_impl->held.reset();
    if (m_shared && m_shared->heldChanges == this)
        m_shared->heldChanges = nullptr;
}

} // namespace zv
