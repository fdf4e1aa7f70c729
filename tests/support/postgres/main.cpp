// The ctest fixtures that start and stop the PostgreSQL server of a test run:
//   pg_cluster start   starts it, watched by a process that stops it when
//                      ctest ends, and writes <build>/tests/postgres.txt
//   pg_cluster stop    stops it and removes that file
#include "support/Postgres.h"

#include <cstdio>
#include <cstring>
#include <exception>

int main(int argc, char **argv)
{
    using namespace zv::testing;
    const std::string file = sharedServerFile();
    try {
        if (argc == 2 && std::strcmp(argv[1], "start") == 0) {
            PgServer old;
            if (readServerFile(file, old))
                stopPostgres(old);
            PgServer server = startPostgres(::getppid());
            writeServerFile(file, server);
            std::printf("PostgreSQL on %s:%s, data in %s\n", server.host.c_str(), server.port.c_str(),
                        server.folder.c_str());
            return 0;
        }
        if (argc == 2 && std::strcmp(argv[1], "stop") == 0) {
            PgServer server;
            if (readServerFile(file, server))
                stopPostgres(server);
            std::remove(file.c_str());
            return 0;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: pg_cluster start|stop\n");
    return 2;
}
