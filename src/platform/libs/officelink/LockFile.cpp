#include "platform/libs/officelink/LockFile.h"

#include "platform/libs/officelink/FtpsClient.h"
#include "platform/os/Clock.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Process.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/OneLine.h"
#include "platform/runtime/Session.h"
#include "platform/services/Files.h"
#include "platform/services/TempFiles.h"

#include <charconv>
#include <cstdio>
#include <random>

namespace zv {
namespace {

std::string newIdentifier()
{
    std::random_device random;
    const auto word = [&random] { return static_cast<unsigned>(random()); };
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%08x-%04x-%04x-%04x-%04x%08x", word(), word() & 0xffff,
                  (word() & 0x0fff) | 0x4000, (word() & 0x3fff) | 0x8000, word() & 0xffff, word());
    return buffer;
}

std::string serialise(const LockFile &lock)
{
    return "host=" + text::oneLine(lock.host) + "\r\nuuid=" + text::oneLine(lock.uuid) +
           "\r\ndate=" + text::oneLine(lock.date) + "\r\npid=" + text::oneLine(lock.pid) + "\r\n";
}

void parse(const std::string &bytes, LockFile &lock)
{
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto equals = line.find('=');
        if (equals != std::string::npos) {
            const std::string key = line.substr(0, equals);
            const std::string value = line.substr(equals + 1);
            if (key == "host")
                lock.host = value;
            else if (key == "uuid")
                lock.uuid = value;
            else if (key == "date")
                lock.date = value;
            else if (key == "pid")
                lock.pid = value;
        }
        start = end + 1;
    }
}

// Reads a lock path, fetching it first when it is on an FTP server.
Result<std::string> readLock(const std::string &path)
{
    if (!ISFTP(path))
        return os::readWholeFile(path);
    const std::string local = GETTEMPFILENAME();
    FtpsClient client(PATH(path));
    if (!client.download(FILENAME(path), local))
        return client.lastStatus();
    auto bytes = os::readWholeFile(local);
    (void)os::removeFile(local);
    return bytes;
}

} // namespace

Result<std::shared_ptr<LockFile>> LockFile::load(const std::string &path)
{
    if (!ISFTP(path) && !os::fileExists(path))
        return std::shared_ptr<LockFile>();
    auto bytes = readLock(path);
    if (!bytes && bytes.status().kind() == Status::Kind::NotFound)
        return std::shared_ptr<LockFile>();
    if (!bytes)
        return bytes.status();
    auto lock = std::make_shared<LockFile>();
    parse(decode(*bytes, CodePage::Cp1250), *lock);
    lock->m_path = path;
    return lock;
}

std::shared_ptr<LockFile> LockFile::create()
{
    auto lock = std::make_shared<LockFile>();
    auto host = os::hostName();
    lock->host = host ? *host : std::string("?");
    lock->uuid = newIdentifier();
    lock->date = os::timestampText(os::processClock().localNow());
    lock->pid = std::to_string(os::processId());
    return lock;
}

int LockFile::processHere() const
{
    const auto here = os::hostName();
    if (!here || host != *here || pid.empty())
        return 0;
    int process = 0;
    const auto [end, error] = std::from_chars(pid.data(), pid.data() + pid.size(), process);
    if (error != std::errc() || end != pid.data() + pid.size() || process <= 0)
        return 0;
    return process;
}

bool LockFile::leftByEndedRunHere() const
{
    const int process = processHere();
    return process > 0 && !os::processIsRunning(process);
}

bool LockFile::heldByRunningRunHere() const
{
    const int process = processHere();
    return process > 0 && process != os::processId() && os::runsThisProgram(process);
}

Status LockFile::save(const std::string &path)
{
    const std::string bytes = encode(serialise(*this), CodePage::Cp1250).bytes;
    m_path = path;
    if (!ISFTP(path))
        return os::replaceFileAtomically(path, bytes);
    const std::string local = GETTEMPFILENAME();
    if (Status written = os::replaceFileAtomically(local, bytes); !written)
        return written;
    FtpsClient client(PATH(path));
    const bool sent = client.upload(FILENAME(path), local);
    (void)os::removeFile(local);
    return sent ? Status::ok() : client.lastStatus();
}

Status LockFile::remove()
{
    if (m_path.empty())
        return Status::ok();
    if (!ISFTP(m_path))
        return os::removeFile(m_path);
    FtpsClient client(PATH(m_path));
    return client.remove(FILENAME(m_path)) ? Status::ok() : client.lastStatus();
}

} // namespace zv
