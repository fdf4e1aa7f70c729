#include "SqlServerFixture.h"

#include "platform/db/sql/SqlSettings.h"

#include <cstdio>
#include <fstream>
#include <sys/wait.h>

namespace zv::e2e {

void SqlServerFixture::pointAtTheServer(const ProgramFolder &prog, const std::string &tables,
                                        const std::string &more)
{
    std::ofstream(prog.path() / kSqlSettingsFile, std::ios::binary)
        << "[SQL]\r\nWlaczony=tak\r\nSerwer=" << db.server().host << "\r\nPort=" << db.server().port
        << "\r\nBaza=" << db.name() << "\r\nUzytkownik=" << db.server().user
        << "\r\nHaslo=" << db.server().password << "\r\nFirma=0\r\nTabele=" << tables << "\r\n"
        << more;
}

std::string SqlServerFixture::settingsOf(const ProgramFolder &prog)
{
    return readFile(prog.path() / kSqlSettingsFile);
}

std::string SqlServerFixture::tablesOf(const ProgramFolder &prog)
{
    const std::string s = settingsOf(prog);
    const size_t at = s.find("Tabele=");
    return at == std::string::npos ? std::string() : s.substr(at + 7, s.find('\r', at) - at - 7);
}

std::string SqlServerFixture::one(const std::string &sql)
{
    auto r = own.exec(sql);
    EXPECT_TRUE(r) << sql << ": " << r.status().message();
    return r && r->rows() > 0 ? r->text(0, 0) : std::string("<none>");
}

std::pair<int, std::string> runSqlTool(const ProgramFolder &prog, const std::vector<std::string> &args,
                                       const std::string &faultyFolder)
{
    std::string command = "XDG_CONFIG_HOME='" + (prog.path() / "config").string() + "' ";
    if (!faultyFolder.empty())
        command += "ZV_FAULT_OPEN='" + faultyFolder + "' ";
    command += "'" + (prog.path() / "zv-sql").string() + "'";
    for (const std::string &a : args)
        command += " '" + a + "'";
    std::FILE *tool = ::popen((command + " 2>&1").c_str(), "r");
    if (!tool)
        return {-1, "popen"};
    std::string output;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, tool)) > 0;)
        output.append(buffer, n);
    const int status = ::pclose(tool);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

} // namespace zv::e2e
