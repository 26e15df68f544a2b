#pragma once

#include <iosfwd>
#include <string>

namespace zelvin {

// A file name with "/" separators. Construction turns backslashes into "/"
// and drops trailing "/", so joins never double a separator.
class FileName {
public:
  FileName() = default;
  FileName(const char* name);
  FileName(const std::string& name);

  const std::string& str() const { return name_; }
  const char* c_str() const { return name_.c_str(); }
  bool empty() const { return name_.empty(); }

  FileName path() const;                         // before the last "/"
  std::string base() const;                      // after the last "/"
  std::string ext() const;                       // after the last "." anywhere, without it
  FileName dropExt() const;                      // before the last "." anywhere
  std::string name() const;                      // base() without its extension
  FileName setExt(const std::string& ext) const; // ext carries its own dot
  FileName addExt(const std::string& ext) const;

  // Joins with "/"; an empty left side gives the right side.
  FileName operator+(const FileName& other) const;
  FileName operator+(const std::string& other) const;
  // This name relative to the folder `base`: the rest after "base/" when
  // this name lies inside it, else this name unchanged.
  FileName operator-(const FileName& base) const;

private:
  std::string name_;
};

std::ostream& operator<<(std::ostream& out, const FileName& fileName);

} // namespace zelvin
