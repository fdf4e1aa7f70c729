// python3-dbfread as an outside reader of our tables: what it reads back is
// what other programs will read.
#pragma once

#include "TestDir.h"

#include <cstdio>
#include <memory>
#include <string>

namespace zv::test {

// The output of a shell command, stderr included when the command asks.
inline std::string run(const std::string &command)
{
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return "popen failed";
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0)
        out.append(buf, n);
    return out;
}

// Every record of the table as python3-dbfread reads it, one line each:
// "value|value|...", texts without trailing blanks, numbers without
// trailing zeros, dates ISO ("2020-01-02", "2020-01-02 10:30:15.250"),
// logicals T/F, no value empty; live records first, then the deleted ones
// with a leading '*'.
inline std::string dbfreadRows(const TestDir &dir, const std::string &table)
{
    static const char *kScript = R"PY(
import sys, datetime, decimal, dbfread
t = dbfread.DBF(sys.argv[1], load=True, char_decode_errors='strict')
def show(v):
    if v is None: return ''
    if isinstance(v, bool): return 'T' if v else 'F'
    if isinstance(v, datetime.datetime):
        return v.strftime('%Y-%m-%d %H:%M:%S.') + '%03d' % (v.microsecond // 1000)
    if isinstance(v, datetime.date): return v.isoformat()
    if isinstance(v, int): return str(v)
    if isinstance(v, float): v = decimal.Decimal(repr(v))
    if isinstance(v, decimal.Decimal):
        s = format(v.normalize(), 'f')
        return '0' if s in ('-0', '0') else s
    return v.rstrip(' \0').replace('\r', '\\r').replace('\n', '\\n')
for r in t.records: print('|'.join(show(v) for v in r.values()))
for r in t.deleted: print('*' + '|'.join(show(v) for v in r.values()))
)PY";
    writeBytes(dir / "dbfread_rows.py", kScript);
    return run("/usr/bin/python3 " + (dir / "dbfread_rows.py") + " " + table + " 2>&1");
}

} // namespace zv::test
