#include "platform/runtime/Diagnostyka.h"

#include "platform/runtime/Session.h"

namespace zv {

namespace {

struct DiagnostykaSlot {
    std::shared_ptr<Diagnostyka> instance = std::make_shared<Diagnostyka>();
};

} // namespace

std::shared_ptr<Diagnostyka> Diagnostyka::instance()
{
    return session().component<DiagnostykaSlot>().instance;
}

const ClassInfo &Diagnostyka::info()
{
    static const ClassInfo k = ClassBuilder<Diagnostyka>("Diagnostyka")
                                   .member("wlaczona", &Diagnostyka::wlaczona)
                                   .method("trace", &Diagnostyka::trace)
                                   .method("raportujBlad",
                                           [](Diagnostyka &d, const Args &args) {
                                               d.raportujBlad(RuntimeError(
                                                   args.empty() ? std::string("Error") : args[0].describe()));
                                               return Value();
                                           })
                                   .method("zakoncz", &Diagnostyka::zakoncz)
                                   .build();
    return k;
}

void trace(std::string_view line)
{
    std::shared_ptr<Diagnostyka> diagnostics = Diagnostyka::instance();
    if (diagnostics->wlaczona)
        diagnostics->trace(line);
}

void reportDroppedFailure(const Status &why)
{
    if (!why.isOk())
        Diagnostyka::instance()->raportujBlad(RuntimeError(why.message()));
}

void Diagnostyka::trace(std::string_view cText)
{
    write(std::string(cText));
}

void Diagnostyka::raportujBlad(const RuntimeError &oError)
{
    {
        std::lock_guard lock(m_mutex);
        ++m_errors;
    }
    write("! " + oError.describe());
}

void Diagnostyka::raportujBlad(const std::exception &oError)
{
    raportujBlad(RuntimeError(oError.what()));
}

void Diagnostyka::zakoncz()
{
    std::lock_guard lock(m_mutex);
    if (m_out.is_open())
        m_out.close();
}

void Diagnostyka::enter(std::string_view name)
{
    if (wlaczona)
        write("+" + std::string(name));
}

void Diagnostyka::leave(std::string_view name)
{
    if (wlaczona)
        write("-" + std::string(name));
}

void Diagnostyka::step(std::string_view name)
{
    if (wlaczona)
        write("* " + std::string(name));
}

std::filesystem::path Diagnostyka::defaultFile(const std::filesystem::path &dataRoot)
{
    return dataRoot / kDefaultFolder / kDefaultFileName;
}

Status Diagnostyka::setFile(const std::filesystem::path &path)
{
    std::lock_guard lock(m_mutex);
    if (m_out.is_open())
        m_out.close();
    m_path = path;
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    m_out.open(path, std::ios::app | std::ios::binary);
    if (!m_out)
        return Status::ioError(path.string() + ": cannot open the trace file");
    for (std::size_t i = m_lines.size() - m_pending; i < m_lines.size(); ++i)
        m_out << m_lines[i] << '\n';
    m_out.flush();
    m_pending = 0;
    return Status::ok();
}

void Diagnostyka::write(std::string line)
{
    std::lock_guard lock(m_mutex);
    if (m_out.is_open()) {
        m_out << line << '\n';
        m_out.flush();
        if (m_lines.size() >= kMaxKeptLines)
            m_lines.erase(m_lines.begin(), m_lines.begin() + kMaxKeptLines / 2);
    } else {
        ++m_pending;
    }
    m_lines.push_back(std::move(line));
}

std::vector<std::string> Diagnostyka::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

std::size_t Diagnostyka::errorCount() const
{
    std::lock_guard lock(m_mutex);
    return m_errors;
}

TraceScope::TraceScope(std::string name)
    : m_name(std::move(name)), m_active(Diagnostyka::instance()->wlaczona)
{
    if (m_active)
        Diagnostyka::instance()->enter(m_name);
}

TraceScope::~TraceScope()
{
    if (m_active)
        Diagnostyka::instance()->write("-" + m_name);
}

} // namespace zv
