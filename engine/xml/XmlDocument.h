// XML documents read from outside the game (the promotion feed).
//
// parse() gives a document only when the whole text is one well-formed element tree; otherwise
// null and an error line naming the place ("line 3, column 14: end tag does not match"). Nothing
// of a failed parse is ever handed out. A document type declaration is refused outright, so no
// entity is ever declared, let alone expanded; only the five predefined entities and character
// references are read. Safe to call on any thread.
//
// Queries follow a path of element names from the document, first match at each step:
// select("quorvel/g7") is the first g7 inside the first quorvel root. All values are attributes.
#pragma once
#include <memory>
#include <optional>
#include <string>

namespace gr {

class XmlDocument;

class XmlElement {
 public:
  XmlElement() = default;
  bool exists() const { return node_ != nullptr; }
  explicit operator bool() const { return exists(); }
  // The attribute's text, or nullopt when the element has no attribute of that name.
  std::optional<std::string> attribute(const std::string& name) const;
  std::string name() const;

 private:
  friend class XmlDocument;
  XmlElement(std::shared_ptr<const XmlDocument> doc, void* node) : doc_(std::move(doc)), node_(node) {}
  std::shared_ptr<const XmlDocument> doc_;  // keeps the tree alive
  void* node_ = nullptr;
};

class XmlDocument : public std::enable_shared_from_this<XmlDocument> {
 public:
  static std::shared_ptr<const XmlDocument> parse(const std::string& text, std::string* error);
  ~XmlDocument();

  // The element at `path`; one that does not exist when any step is missing.
  XmlElement select(const std::string& path) const;
  XmlElement root() const;

 private:
  XmlDocument();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gr
