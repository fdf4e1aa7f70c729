// XML documents ("Wersja.xml", the XML memos of the tables): load from a
// file or a text with a clear error for malformed input, read and write
// elements and attributes, select one value by an XPath, save atomically.
// Text is UTF-8 in memory; files are written as UTF-8 with a declaration.
// A document declared as windows-1250 is read in that code page.
#pragma once

#include "platform/os/Status.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace zv {

// A handle on one element of a document; empty when it names nothing.
// It stays valid while its document lives.
class XmlElement {
public:
    XmlElement() = default;
    explicit XmlElement(pugi::xml_node node) : m_node(node) {}

    bool isEmpty() const { return !m_node; }
    std::string name() const { return m_node.name(); }
    // The attribute's value, or nothing when the element has no such attribute.
    std::optional<std::string> attribute(std::string_view name) const;
    void setAttribute(std::string_view name, std::string_view value);
    // The element's own text (its first text or CDATA child).
    std::string text() const { return m_node.text().get(); }
    void setText(std::string_view text);

    XmlElement child(std::string_view name) const;
    std::vector<XmlElement> children(std::string_view name = {}) const;
    XmlElement addElement(std::string_view name);
    void removeChild(const XmlElement &child);

private:
    pugi::xml_node m_node;
};

class XmlDocument {
public:
    XmlDocument();
    XmlDocument(XmlDocument &&) noexcept = default;
    XmlDocument &operator=(XmlDocument &&) noexcept = default;

    // NotFound for a missing file; Corruption with the line and column of
    // the first fault for malformed XML or a document without a root.
    static Result<XmlDocument> loadFile(const std::string &path);
    static Result<XmlDocument> loadText(std::string_view text);

    // The root element; empty in a new document.
    XmlElement root() const;
    // Adds an element at the top of the document (the root of a new one).
    XmlElement addElement(std::string_view name);

    // The text of the node an XPath selects ("/Wersja/@wersja"): an
    // attribute's value or an element's text. Nothing when the path selects
    // nothing or is not valid XPath.
    std::optional<std::string> select(std::string_view xpath) const;

    std::string toText() const;
    // Replaces the file whole (a crash leaves the previous file).
    Status save(const std::string &path) const;

private:
    std::unique_ptr<pugi::xml_document> m_doc;
};

} // namespace zv
