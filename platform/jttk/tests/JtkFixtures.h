#pragma once
// Trees, files and dumps shared by the toolkit's tests (and the plug-ins').
#include "JtkEntityFactory.h"

#include <string>

namespace jtk_test {

// A tree with every kind of node, attribute, shape set and property, shared
// attributes and instances. The factory must be initialised.
JtkHierarchy* makeRichTree();
// Every value of a tree as text, floats by their bits.
std::string dumpTree(const JtkHierarchy* root);

// A fresh folder under the system's temporary folder.
std::string makeTempDir();
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);

}  // namespace jtk_test
