// Arbitrary bytes as a settings file, an XML document and an archive entry
// name: nothing may crash, and what we write must read back the same.
#include "platform/services/Archive.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/XmlDocument.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);

    const zv::SettingsStore store = zv::SettingsStore::fromBytes(bytes);
    const std::string written = store.toBytes();
    if (zv::SettingsStore::fromBytes(written).toBytes() != written)
        std::abort();

    zv::Result<zv::XmlDocument> doc = zv::XmlDocument::loadText(bytes);
    if (doc) {
        (void)doc->select("/Wersja/@wersja");
        if (!zv::XmlDocument::loadText(doc->toText()))
            std::abort();
    }

    const std::string name(bytes);
    if (zv::isSafeEntryName(name) && (name.starts_with('/') || name.starts_with("../")))
        std::abort();
    (void)zv::matchesFileMask(name, "*a?b*.*");
    return 0;
}
