/*
 * Converts between XML property list text and Value trees. Reading parses the text with pugixml
 * and turns the first element under the plist root into a Value, with parseNode and parseDict
 * calling each other for nested containers. The file readers first resolve the path and load the
 * text through FileUtils. Writing goes the other way: writeNode appends elements to a document,
 * which is then saved as UTF-8 text.
 */
#include "engine/base/Plist.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <sstream>

#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

Value parseNode(const pugi::xml_node& n, int depth);

Value parseDict(const pugi::xml_node& n, int depth) {
  ValueMap map;
  std::string key;
  // True only between a key and the element after it: an element without a key is skipped, and of
  // two keys in a row the second counts.
  bool haveKey = false;
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (std::string(c.name()) == "key") {
      key = c.text().get();
      haveKey = true;
    } else if (haveKey) {
      // A repeated key overwrites the earlier value; an element of unknown name still uses up its
      // key and stores an empty Value.
      map[key] = parseNode(c, depth + 1);
      haveKey = false;
    }
  }
  return Value(std::move(map));
}

Value parseNode(const pugi::xml_node& n, int depth) {
  // The root has depth 0 and each dict or array adds one, so depth 256 is still parsed and deeper
  // elements become empty Values.
  if (depth > 256) return Value();  // hostile nesting
  std::string name = n.name();
  if (name == "dict") return parseDict(n, depth);
  if (name == "array") {
    ValueVector vec;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element) vec.push_back(parseNode(c, depth + 1));
    return Value(std::move(vec));
  }
  if (name == "string" || name == "data" || name == "date") return Value(std::string(n.text().get()));
  // Text that does not start with a number gives 0, and strtoll clamps what is out of range.
  if (name == "integer") return Value(std::strtoll(n.text().get(), nullptr, 10));
  if (name == "real") return Value(std::strtod(n.text().get(), nullptr));
  if (name == "true") return Value(true);
  if (name == "false") return Value(false);
  return Value();
}

void writeNode(pugi::xml_node parent, const Value& v) {
  switch (v.getType()) {
    // An empty Value becomes an empty string element, so a dict key keeps its partner, but it
    // reads back as a string.
    case Value::Type::NONE: parent.append_child("string"); break;
    case Value::Type::BOOLEAN: parent.append_child(v.asBool() ? "true" : "false"); break;
    case Value::Type::INTEGER: parent.append_child("integer").text().set(v.asString().c_str()); break;
    case Value::Type::DOUBLE: parent.append_child("real").text().set(v.asString().c_str()); break;
    case Value::Type::STRING: parent.append_child("string").text().set(v.asString().c_str()); break;
    case Value::Type::VECTOR: {
      pugi::xml_node a = parent.append_child("array");
      for (const Value& e : v.asValueVector()) writeNode(a, e);
      break;
    }
    case Value::Type::MAP: {
      pugi::xml_node d = parent.append_child("dict");
      for (const auto& kv : v.asValueMap()) {
        // The key must come right before its value, since parseDict pairs them by order alone.
        d.append_child("key").text().set(kv.first.c_str());
        writeNode(d, kv.second);
      }
      break;
    }
  }
}

}  // namespace

Value readPlistValueFromString(const std::string& xml) {
  pugi::xml_document doc;
  if (!doc.load_buffer(xml.data(), xml.size())) return Value();
  pugi::xml_node root = doc.child("plist");
  if (!root) return Value();
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return parseNode(c, 0);
  return Value();
}

ValueMap readPlistFromString(const std::string& xml) {
  Value v = readPlistValueFromString(xml);
  // An array or scalar root gives an empty map, just like text that fails to parse.
  if (v.getType() != Value::Type::MAP) return {};
  return std::move(v.asValueMap());
}

ValueMap readPlistFile(const std::string& fullPath) {
  std::string path = FileUtils::getInstance()->fullPathForFilename(fullPath);
  return readPlistFromString(FileUtils::getInstance()->getStringFromFile(path));
}

ValueVector readPlistArrayFile(const std::string& fullPath) {
  std::string path = FileUtils::getInstance()->fullPathForFilename(fullPath);
  Value v = readPlistValueFromString(FileUtils::getInstance()->getStringFromFile(path));
  if (v.getType() != Value::Type::VECTOR) return {};
  return std::move(v.asValueVector());
}

std::string writePlistToString(const Value& root) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node plist = doc.append_child("plist");
  plist.append_attribute("version") = "1.0";
  writeNode(plist, root);
  std::ostringstream os;
  doc.save(os, "\t", pugi::format_default, pugi::encoding_utf8);
  return os.str();
}

bool writePlistFile(const Value& root, const std::string& fullPath, std::string* why) {
  return FileUtils::getInstance()->writeStringToFile(writePlistToString(root), fullPath, why);
}

}  // namespace engine
