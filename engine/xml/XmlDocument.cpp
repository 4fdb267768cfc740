/*
 * Parses XML text into a shared document and reads elements, names and attributes from it through
 * pugixml. parse refuses a bad text before any document leaves it, so root and select work on a
 * checked tree with one root element. Each element they return carries a raw node pointer plus
 * shared ownership of the document, which keeps that pointer valid after the caller drops the
 * document.
 */
#include "engine/xml/XmlDocument.h"

#include <algorithm>
#include <cctype>
#include <pugixml.hpp>

namespace gr {

struct XmlDocument::Impl {
  pugi::xml_document doc;
};

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;

namespace {

// Line and column (from 1) of a byte offset.
std::string place(const std::string& text, ptrdiff_t offset) {
  offset = std::clamp<ptrdiff_t>(offset, 0, static_cast<ptrdiff_t>(text.size()));
  int line = 1, column = 1;
  for (ptrdiff_t i = 0; i < offset; ++i) {
    if (text[static_cast<size_t>(i)] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Where "<!DOCTYPE" (any case) starts, or npos.
size_t findDoctype(const std::string& text) {
  // Must stay lower-case, since only the text's side of the comparison is folded.
  static const std::string word = "<!doctype";
  auto it = std::search(text.begin(), text.end(), word.begin(), word.end(),
                        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
  return it == text.end() ? std::string::npos : static_cast<size_t>(it - text.begin());
}

}  // namespace

std::shared_ptr<const XmlDocument> XmlDocument::parse(const std::string& text, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return std::shared_ptr<const XmlDocument>{};
  };
  if (const size_t at = findDoctype(text); at != std::string::npos)
    return fail(place(text, static_cast<ptrdiff_t>(at)) + ": a document type declaration is not accepted");
  // The constructor is private, so make_shared cannot reach it. The shared_ptr must own the
  // document before root or select calls shared_from_this.
  std::shared_ptr<XmlDocument> d(new XmlDocument());
  // The default options: no document type processing, so entities are never expanded.
  const pugi::xml_parse_result r = d->impl_->doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!r) return fail(place(text, r.offset) + ": " + r.description());
  // pugixml accepts several top-level elements, so the single root is enforced here.
  int elements = 0;
  for (pugi::xml_node n = d->impl_->doc.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_element) ++elements;
  if (elements != 1) return fail(elements == 0 ? "no root element" : "more than one root element");
  if (error) error->clear();
  return d;
}

XmlElement XmlDocument::root() const {
  pugi::xml_node n = impl_->doc.document_element();
  return n ? XmlElement(shared_from_this(), n.internal_object()) : XmlElement();
}

XmlElement XmlDocument::select(const std::string& path) const {
  pugi::xml_node n = impl_->doc;
  size_t start = 0;
  // The <= lets a trailing slash reach the empty-step check: "a/" sets start to 2, the path's
  // size, and selects nothing instead of "a".
  while (n && start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string step = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (step.empty()) return {};
    n = n.child(step.c_str());
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (!n || n.type() != pugi::node_element) return {};
  return XmlElement(shared_from_this(), n.internal_object());
}

std::optional<std::string> XmlElement::attribute(const std::string& name) const {
  if (!node_) return std::nullopt;
  pugi::xml_attribute a = pugi::xml_node(static_cast<pugi::xml_node_struct*>(node_)).attribute(name.c_str());
  // An attribute that is present but empty gives an empty string, not nullopt.
  if (!a) return std::nullopt;
  return std::string(a.value());
}

std::string XmlElement::name() const {
  return node_ ? pugi::xml_node(static_cast<pugi::xml_node_struct*>(node_)).name() : "";
}

}  // namespace gr
