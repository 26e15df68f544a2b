/*
 * Keeps a path as a string with forward slashes and no slash at the end, and takes it apart or
 * joins it by text alone, without asking the file system. The constructor does the normalising,
 * and operations that build a new name go through it, so the others can rely on that form.
 */
#include "sys/filename.h"

#include <algorithm>
#include <ostream>

namespace zelvin {

// A std::string cannot be built from a null pointer, so null becomes the empty name.
FileName::FileName(const char* name) : FileName(std::string(name ? name : "")) {}

FileName::FileName(const std::string& name) : name_(name) {
  std::replace(name_.begin(), name_.end(), '\\', '/');
  while (!name_.empty() && name_.back() == '/') name_.pop_back();
}

FileName FileName::path() const {
  const size_t slash = name_.rfind('/');
  return slash == std::string::npos ? FileName() : FileName(name_.substr(0, slash));
}

std::string FileName::base() const {
  const size_t slash = name_.rfind('/');
  return slash == std::string::npos ? name_ : name_.substr(slash + 1);
}

std::string FileName::ext() const {
  const size_t dot = name_.rfind('.');
  return dot == std::string::npos ? std::string() : name_.substr(dot + 1);
}

FileName FileName::dropExt() const {
  const size_t dot = name_.rfind('.');
  return dot == std::string::npos ? *this : FileName(name_.substr(0, dot));
}

// Position of the extension's dot when it lies in the last component.
static size_t extensionDot(const std::string& name) {
  const size_t dot = name.rfind('.');
  const size_t slash = name.rfind('/');
  if (dot == std::string::npos) return std::string::npos;
  // A dot in a folder's name is no extension: "a.b/c" has none.
  if (slash != std::string::npos && dot < slash) return std::string::npos;
  return dot;
}

std::string FileName::name() const {
  const size_t slash = name_.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = extensionDot(name_);
  return name_.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
}

FileName FileName::setExt(const std::string& ext) const {
  const size_t dot = extensionDot(name_);
  // Without an extension dot is npos and substr keeps the whole name, so ext is appended. The
  // caller supplies the dot: "a/b.png" with ".exr" gives "a/b.exr".
  return FileName(name_.substr(0, dot) + ext);
}

FileName FileName::addExt(const std::string& ext) const { return FileName(name_ + ext); }

FileName FileName::operator+(const FileName& other) const {
  // Without this an empty left side would turn "b" into the absolute "/b".
  if (name_.empty()) return other;
  return FileName(name_ + "/" + other.name_);
}

FileName FileName::operator+(const std::string& other) const { return *this + FileName(other); }

FileName FileName::operator-(const FileName& base) const {
  const std::string& folder = base.name_;
  if (folder.empty() || name_.compare(0, folder.size(), folder) != 0) return *this;
  if (name_.size() == folder.size()) return FileName();
  // The prefix must end at a component: "a/bc" minus "a/b" stays "a/bc", while "a/b/c" minus "a/b"
  // is "c".
  if (name_[folder.size()] != '/') return *this;
  return FileName(name_.substr(folder.size() + 1));
}

std::ostream& operator<<(std::ostream& out, const FileName& fileName) { return out << fileName.str(); }

} // namespace zelvin
