#include "platform/services/XmlDocument.h"

#include "platform/os/FileSystem.h"
#include "platform/runtime/CodePage.h"

#include <algorithm>
#include <sstream>

namespace zv {

namespace {

// Line and column (both from 1) of a byte offset.
std::string position(std::string_view text, std::ptrdiff_t offset)
{
    const auto end = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(offset, 0, std::ssize(text)));
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + end, '\n'));
    const std::size_t lineStart = text.rfind('\n', end == 0 ? 0 : end - 1);
    const std::size_t column = lineStart == std::string_view::npos || end == 0 ? end + 1 : end - lineStart;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool declaresWindows1250(std::string_view text)
{
    if (!text.starts_with("<?xml"))
        return false;
    std::string prolog(text.substr(0, text.find("?>")));
    std::transform(prolog.begin(), prolog.end(), prolog.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return prolog.find("windows-1250") != std::string::npos;
}

} // namespace

std::optional<std::string> XmlElement::attribute(std::string_view name) const
{
    const pugi::xml_attribute a = m_node.attribute(std::string(name).c_str());
    if (!a)
        return std::nullopt;
    return std::string(a.value());
}

void XmlElement::setAttribute(std::string_view name, std::string_view value)
{
    const std::string n(name);
    pugi::xml_attribute a = m_node.attribute(n.c_str());
    if (!a)
        a = m_node.append_attribute(n.c_str());
    a.set_value(std::string(value).c_str());
}

void XmlElement::setText(std::string_view text)
{
    m_node.text().set(std::string(text).c_str());
}

XmlElement XmlElement::child(std::string_view name) const
{
    return XmlElement(m_node.child(std::string(name).c_str()));
}

std::vector<XmlElement> XmlElement::children(std::string_view name) const
{
    std::vector<XmlElement> result;
    for (pugi::xml_node n : m_node.children()) {
        if (n.type() == pugi::node_element && (name.empty() || name == n.name()))
            result.emplace_back(n);
    }
    return result;
}

XmlElement XmlElement::addElement(std::string_view name)
{
    return XmlElement(m_node.append_child(std::string(name).c_str()));
}

void XmlElement::removeChild(const XmlElement &child)
{
    m_node.remove_child(child.m_node);
}

XmlDocument::XmlDocument() : m_doc(std::make_unique<pugi::xml_document>()) {}

Result<XmlDocument> XmlDocument::loadFile(const std::string &path)
{
    if (!os::fileExists(path))
        return Status::notFound(path + ": no such file");
    Result<std::string> bytes = os::readWholeFile(path);
    if (!bytes)
        return bytes.status();
    Result<XmlDocument> doc = loadText(*bytes);
    if (!doc)
        return Status::corruption(path + ": " + doc.status().message());
    return doc;
}

Result<XmlDocument> XmlDocument::loadText(std::string_view text)
{
    std::string converted;
    pugi::xml_encoding encoding = pugi::encoding_auto;
    if (declaresWindows1250(text)) {
        converted = decode(text, CodePage::Cp1250);
        text = converted;
        encoding = pugi::encoding_utf8;
    }
    XmlDocument doc;
    const pugi::xml_parse_result parsed =
        doc.m_doc->load_buffer(text.data(), text.size(),
                               pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype, encoding);
    if (!parsed)
        return Status::corruption(std::string("malformed XML at ") + position(text, parsed.offset) + ": " +
                                  parsed.description());
    // None of our documents declares a type, and its entities would not be
    // expanded here: a value would read as "&name;" and be taken for data.
    for (pugi::xml_node node : doc.m_doc->children()) {
        if (node.type() == pugi::node_doctype)
            return Status::corruption("deklaracja typu dokumentu (DOCTYPE) nie jest przyjmowana");
    }
    if (!doc.m_doc->document_element())
        return Status::corruption("XML without a root element");
    return doc;
}

XmlElement XmlDocument::root() const
{
    return XmlElement(m_doc->document_element());
}

XmlElement XmlDocument::addElement(std::string_view name)
{
    return XmlElement(m_doc->append_child(std::string(name).c_str()));
}

std::optional<std::string> XmlDocument::select(std::string_view xpath) const
{
    pugi::xpath_node node;
    try {
        node = m_doc->select_node(std::string(xpath).c_str());
    } catch (const pugi::xpath_exception &) {
        return std::nullopt;
    }
    if (node.attribute())
        return std::string(node.attribute().value());
    if (node.node())
        return std::string(node.node().text().get());
    return std::nullopt;
}

std::string XmlDocument::toText() const
{
    // A declaration read with the document may name another encoding; what
    // we write is always UTF-8.
    pugi::xml_node declaration = m_doc->first_child();
    if (declaration.type() == pugi::node_declaration)
        declaration.attribute("encoding").set_value("UTF-8");
    std::ostringstream out;
    m_doc->save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

Status XmlDocument::save(const std::string &path) const
{
    return os::replaceFileAtomically(path, toText());
}

} // namespace zv
