// Hash stubs of documents sent to the cloud archive: a document (PDF or a
// scanned picture) is sent as a small stub naming its SHA-256, since the
// portal keeps the documents themselves. The document is never lost here:
// it moves to the program folder's "DokumentyLokalne" tree (its place under
// the data root kept) before the stub takes its place.
#pragma once

#include <string>

namespace zv {

class PlikHash {
public:
    // The stub of `path` is `path` + ".hash" with the lines
    // "nazwa=<file name>", "rozmiar=<bytes>", "sha256=<hex>" (CR LF).
    static std::string stubPath(const std::string &path) { return path + ".hash"; }

    // Replaces the document by its stub; false (nothing changed) when the
    // document cannot be read, kept or the stub cannot be written.
    bool zamienPlikNaPlikHash(const std::string &path);

    // SHA-256 of a file's contents, in lower-case hex; empty on a read error.
    static std::string sha256OfFile(const std::string &path);
};

} // namespace zv
