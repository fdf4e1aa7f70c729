#include "platform/services/ZipOutputFile.h"

#include "platform/services/ZipErrorText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zv::archive {

ZipOutputFile::ZipOutputFile(std::filesystem::path path) : m_path(std::move(path))
{
    zip_error_init(&m_error);
}

ZipOutputFile::~ZipOutputFile()
{
    zip_error_fini(&m_error);
}

zip_t *ZipOutputFile::create(std::string &why)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_function_create(&ZipOutputFile::callback, this, &error);
    zip_t *za = source ? zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
    if (!za) {
        why = zipErrorText(&error);
        if (source)
            zip_source_free(source);
    }
    zip_error_fini(&error);
    return za;
}

zip_int64_t ZipOutputFile::callback(void *self, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    return static_cast<ZipOutputFile *>(self)->handle(data, len, cmd);
}

zip_int64_t ZipOutputFile::handle(void *data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    switch (cmd) {
    case ZIP_SOURCE_BEGIN_WRITE: return begin();
    case ZIP_SOURCE_WRITE:
        return write(static_cast<const unsigned char *>(data), static_cast<std::size_t>(len));
    case ZIP_SOURCE_SEEK_WRITE: return seek(data, len);
    case ZIP_SOURCE_TELL_WRITE: return static_cast<zip_int64_t>(m_position);
    case ZIP_SOURCE_COMMIT_WRITE: return commit();
    // After a failure: a close that fails too is told with it.
    case ZIP_SOURCE_ROLLBACK_WRITE:
        m_block.clear();
        m_writeStatus = keepFirst(std::move(m_writeStatus), m_file.close());
        return 0;
    case ZIP_SOURCE_REMOVE: {
        m_writeStatus = keepFirst(std::move(m_writeStatus), m_file.close());
        std::error_code ec;
        std::filesystem::remove(m_path, ec);
        return 0;
    }
    case ZIP_SOURCE_STAT: {
        // A new archive: there is nothing to read.
        auto *st = static_cast<zip_stat_t *>(data);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE;
        st->size = 0;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_TELL: return 0;
    case ZIP_SOURCE_SEEK: return 0;
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&m_error, data, len);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
            ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE,
            ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_COMMIT_WRITE,
            ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_REMOVE, -1);
    default: zip_error_set(&m_error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

zip_int64_t ZipOutputFile::begin()
{
    Result<os::File> opened = os::File::open(m_path.string(), os::OpenMode::CreateTruncate);
    if (!opened)
        return fail(ZIP_ER_OPEN, opened.status());
    m_file = std::move(opened).value();
    m_block.clear();
    m_block.reserve(kBlockSize);
    m_blockStart = m_position = m_end = 0;
    return 0;
}

zip_int64_t ZipOutputFile::write(const unsigned char *data, std::size_t len)
{
    const std::uint64_t blockEnd = m_blockStart + m_block.size();
    const bool fits =
        m_position >= m_blockStart && m_position <= blockEnd && m_position + len - m_blockStart <= kBlockSize;
    if (!fits) {
        if (!flush())
            return -1;
        m_blockStart = m_position;
    }
    if (len >= kBlockSize && m_block.empty()) {
        if (Status s = m_file.writeAt(m_position, data, len); !s.isOk())
            return fail(ZIP_ER_WRITE, s);
        m_file.startWriteback(m_position, len);
    } else {
        const std::size_t at = static_cast<std::size_t>(m_position - m_blockStart);
        if (at + len > m_block.size())
            m_block.resize(at + len);
        std::memcpy(m_block.data() + at, data, len);
    }
    m_position += len;
    m_end = std::max(m_end, m_position);
    return static_cast<zip_int64_t>(len);
}

zip_int64_t ZipOutputFile::seek(void *data, zip_uint64_t len)
{
    const zip_int64_t to = zip_source_seek_compute_offset(m_position, m_end, data, len, &m_error);
    if (to < 0)
        return -1;
    m_position = static_cast<std::uint64_t>(to);
    return 0;
}

zip_int64_t ZipOutputFile::commit()
{
    if (!flush())
        return -1;
    if (Status s = m_file.close(); !s.isOk())
        return fail(ZIP_ER_WRITE, s);
    return 0;
}

bool ZipOutputFile::flush()
{
    if (m_block.empty())
        return true;
    Status s = m_file.writeAt(m_blockStart, m_block.data(), m_block.size());
    if (!s.isOk()) {
        m_block.clear();
        fail(ZIP_ER_WRITE, s);
        return false;
    }
    // The disk works while the next blocks are made: the sync before the
    // archive replaces an older one waits for less.
    m_file.startWriteback(m_blockStart, m_block.size());
    m_block.clear();
    return true;
}

zip_int64_t ZipOutputFile::fail(int zipError, Status why)
{
    zip_error_set(&m_error, zipError, EIO);
    m_writeStatus = std::move(why);
    return -1;
}

} // namespace zv::archive
