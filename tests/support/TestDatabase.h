// A database of its own for one test on the tests' PostgreSQL server
// (Postgres.h), dropped at the end.
#pragma once

#include "support/Postgres.h"

#include "platform/db/sql/PgConnection.h"
#include "platform/db/sql/SqlSettings.h"

#include <atomic>
#include <stdexcept>
#include <string>

namespace zv::testing {

class TestDatabase {
public:
    TestDatabase() : m_server(testPostgres())
    {
        static std::atomic<int> counter{0};
        m_name = "zvt_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        // The name is made of letters, digits and "_" only: safe to write into the statement.
        adminRun("CREATE DATABASE " + m_name);
    }
    ~TestDatabase()
    {
        try {
            adminRun("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
        } catch (...) {
        }
    }
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const std::string &name() const { return m_name; }
    const PgServer &server() const { return m_server; }
    PgParams params() const
    {
        return {m_server.host, m_server.port, m_name, m_server.user, m_server.password};
    }

    // Settings that point the program at this database, switched on.
    SqlSettings settings(int company = 0) const
    {
        SqlSettings s;
        s.enabled = true;
        s.host = m_server.host;
        s.port = m_server.port;
        s.database = m_name;
        s.user = m_server.user;
        s.password = m_server.password;
        s.company = company;
        return s;
    }

private:
    void adminRun(const std::string &sql) const
    {
        PgConnection c;
        PgParams admin{m_server.host, m_server.port, "postgres", m_server.user, m_server.password};
        if (Status s = c.open(admin); !s)
            throw std::runtime_error("cannot connect to the test server: " + s.message());
        if (auto r = c.exec(sql); !r)
            throw std::runtime_error(sql + ": " + r.status().message());
    }

    const PgServer &m_server;
    std::string m_name;
};

} // namespace zv::testing
