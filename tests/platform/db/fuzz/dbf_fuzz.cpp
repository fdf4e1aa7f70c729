// Feeds arbitrary bytes to the table and memo readers: they must refuse
// damage with a Status and never crash.
#include "platform/db/Table.h"

#include "FuzzFolder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string folder = zv::test::fuzzFolder("zvfuzz-");
    // Two bytes give the table's length; the table's bytes follow, then its
    // memo file's (tried as both flavours).
    if (size < 2)
        return 0;
    size_t split = std::min(size - 2, size_t(data[0] | data[1] << 8));
    data += 2;
    size -= 2;
    std::string dbf = folder + "/F.DBF";
    for (const char *memoName : {"/F.DBT", "/F.FPT"}) {
        std::FILE *f = std::fopen(dbf.c_str(), "wb");
        std::fwrite(data, 1, split, f);
        std::fclose(f);
        f = std::fopen((folder + memoName).c_str(), "wb");
        std::fwrite(data + split, 1, size - split, f);
        std::fclose(f);
        zv::OpenOptions options;
        options.readOnly = true;
        auto t = zv::Table::open(dbf, options);
        if (!t)
            continue;
        zv::Table &table = **t;
        table.setShowDeleted(true);
        int steps = 0;
        for (zv::Status s = table.goTop(); s && !table.eof() && steps < 64; s = table.skip(), ++steps) {
            for (int i = 0; i < table.fieldCount(); ++i) {
                (void)table.getText(i);
                (void)table.getNumber(i);
                (void)table.getDate(i);
                (void)table.getMemo(i);
            }
        }
        std::remove((folder + memoName).c_str());
    }
    return 0;
}
