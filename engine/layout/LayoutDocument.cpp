/*
 * Reads a JSON layout into a tree of node descriptions and a list of timelines, and computes the
 * values of animated properties. parse guards parseChecked against library exceptions;
 * parseChecked validates the header, then parseNode walks the tree recursively and parseTimeline
 * sorts the keyframes of each track. The result is built in a local document and moved out only
 * when everything has passed. Afterwards valueAt relies on that sorting to find two neighbouring
 * keyframes, eases the fraction between them and lets lerp blend their values.
 */
#include "engine/layout/LayoutDocument.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

namespace engine {

namespace {

Value fromJson(const Json::Value& j) {
  switch (j.type()) {
    case Json::nullValue: return Value();
    case Json::booleanValue: return Value(j.asBool());
    case Json::intValue:
    case Json::uintValue:
      // The narrowest type that holds the number is chosen: 7 becomes an int, 3000000000 a long
      // long.
      if (j.isInt()) return Value(j.asInt());
      if (j.isInt64()) return Value(static_cast<long long>(j.asInt64()));
      return Value(static_cast<double>(j.asUInt64()));  // beyond 64-bit signed: saturates on use
    case Json::realValue: return Value(j.asDouble());
    case Json::stringValue: return Value(j.asString());
    case Json::arrayValue: {
      ValueVector v;
      v.reserve(j.size());
      for (const auto& e : j) v.push_back(fromJson(e));
      return Value(std::move(v));
    }
    case Json::objectValue: {
      ValueMap m;
      for (const auto& k : j.getMemberNames()) m[k] = fromJson(j[k]);
      return Value(std::move(m));
    }
  }
  return Value();
}

std::string str(const Json::Value& obj, const char* key, const std::string& def = "") {
  if (!obj.isObject()) return def;
  // A const lookup of a missing key gives a null value and adds nothing, so a missing key and a
  // non-string both end in def.
  const Json::Value& v = obj[key];
  return v.isString() ? v.asString() : def;
}

// Fills out from j and goes down into the children, extending path by index, so an error in the
// third child of the first child is reported at root/0/2. On false, out may be partly filled and
// the caller discards it.
bool parseNode(const Json::Value& j, LayoutNodeDesc& out, const std::string& path, std::string& err) {
  if (!j.isObject()) {
    err = path + ": a node must be an object";
    return false;
  }
  out.className = str(j, "class");
  out.customClass = str(j, "customClass");
  if (out.className.empty() && out.customClass.empty()) {
    err = path + ": node without \"class\"";
    return false;
  }
  // A node needs at least one of the two names, and className falls back to Node when only the
  // custom one is given.
  if (out.className.empty()) out.className = "Node";
  out.member = str(j, "member");
  out.memberTarget = str(j, "memberTarget", "root");
  if (out.memberTarget != "root" && out.memberTarget != "owner") {
    err = path + ": memberTarget must be \"root\" or \"owner\"";
    return false;
  }
  out.id = str(j, "id", out.member);
  const Json::Value& props = j["properties"];
  if (!props.isNull()) {
    if (!props.isObject()) {
      err = path + ": \"properties\" must be an object";
      return false;
    }
    out.properties = fromJson(props).asValueMap();
  }
  const Json::Value& kids = j["children"];
  if (!kids.isNull()) {
    if (!kids.isArray()) {
      err = path + ": \"children\" must be an array";
      return false;
    }
    for (Json::ArrayIndex i = 0; i < kids.size(); ++i) {
      LayoutNodeDesc child;
      if (!parseNode(kids[i], child, path + "/" + std::to_string(i), err)) return false;
      out.children.push_back(std::move(child));
    }
  }
  return true;
}

// A time in seconds: numbers only, bounded to a day (1e300 would not fit a float).
float seconds(const Json::Value& j) {
  if (!j.isNumeric()) return 0.f;
  // The limits apply at both ends: -2 becomes 0 and 100000 becomes 86400.
  return std::clamp(Value(j.asDouble()).asFloat(), 0.f, 86400.f);
}

bool parseTimeline(const Json::Value& j, LayoutTimeline& tl, std::string& err) {
  if (!j.isObject() || !j["name"].isString()) {
    err = "timeline without a name";
    return false;
  }
  tl.name = j["name"].asString();
  tl.duration = seconds(j["duration"]);
  tl.chainedTo = str(j, "chainedTo");
  for (const auto& t : j["tracks"]) {
    if (!t.isObject()) {
      err = "timeline " + tl.name + ": a track must be an object";
      return false;
    }
    LayoutTrack tr;
    tr.node = str(t, "node");
    tr.property = str(t, "property");
    if (tr.property.empty()) {
      err = "timeline " + tl.name + ": track without a property";
      return false;
    }
    for (const auto& k : t["keyframes"]) {
      if (!k.isObject()) continue;
      LayoutKeyframe kf;
      kf.time = seconds(k["time"]);
      kf.value = fromJson(k["value"]);
      kf.easing = layoutEasingFromName(str(k, "easing", "linear"));
      tr.keyframes.push_back(std::move(kf));
    }
    // valueAt needs ascending times. The sort is stable so that two keyframes at one time keep
    // their file order, which makes a jump from the first value to the second.
    std::stable_sort(tr.keyframes.begin(), tr.keyframes.end(),
                     [](const LayoutKeyframe& a, const LayoutKeyframe& b) { return a.time < b.time; });
    // A declared duration of 1 with a last keyframe at 1.5 becomes 1.5; a longer declared duration
    // stands.
    if (!tr.keyframes.empty()) tl.duration = std::max(tl.duration, tr.keyframes.back().time);
    tl.tracks.push_back(std::move(tr));
  }
  for (const auto& c : j["callbacks"]) {
    if (!c.isObject()) continue;
    LayoutCallbackKey ck;
    ck.time = seconds(c["time"]);
    ck.selector = str(c, "selector");
    ck.target = str(c, "target", "root");
    if (!ck.selector.empty()) tl.callbacks.push_back(ck);
  }
  std::stable_sort(tl.callbacks.begin(), tl.callbacks.end(),
                   [](const LayoutCallbackKey& a, const LayoutCallbackKey& b) { return a.time < b.time; });
  return true;
}

float ease(LayoutEasing e, float f) {
  switch (e) {
    case LayoutEasing::Linear: return f;
    // Progress stays at zero for the whole segment, so the value holds until valueAt moves on to
    // the next keyframe.
    case LayoutEasing::Instant: return 0.f;
    case LayoutEasing::EaseIn: return f * f;
    case LayoutEasing::EaseOut: return 1 - (1 - f) * (1 - f);
    // At f = 0.25 this gives 0.125 and at 0.75 it gives 0.875; the two halves meet at 0.5.
    case LayoutEasing::EaseInOut: return f < 0.5f ? 2 * f * f : 1 - 2 * (1 - f) * (1 - f);
  }
  return f;
}

bool isNumber(const Value& v) {
  return v.getType() == Value::Type::INTEGER || v.getType() == Value::Type::DOUBLE;
}

Value lerp(const Value& a, const Value& b, float f) {
  // Numbers blend as doubles, even between two integers: 10 to 15 at 0.5 gives 12.5.
  if (isNumber(a) && isNumber(b)) return Value(a.asDouble() + (b.asDouble() - a.asDouble()) * f);
  if (a.getType() == Value::Type::VECTOR && b.getType() == Value::Type::VECTOR &&
      a.asValueVector().size() == b.asValueVector().size()) {
    ValueVector out;
    const auto& va = a.asValueVector();
    const auto& vb = b.asValueVector();
    // Elements blend one by one; lists of different lengths do not get here and are held like
    // strings.
    for (size_t i = 0; i < va.size(); ++i) out.push_back(lerp(va[i], vb[i], f));
    return Value(std::move(out));
  }
  return f < 1.f ? a : b;  // strings, booleans: the earlier keyframe holds until the next
}

}  // namespace

LayoutEasing layoutEasingFromName(const std::string& n) {
  if (n == "instant") return LayoutEasing::Instant;
  if (n == "easeIn") return LayoutEasing::EaseIn;
  if (n == "easeOut") return LayoutEasing::EaseOut;
  if (n == "easeInOut") return LayoutEasing::EaseInOut;
  return LayoutEasing::Linear;
}

Value LayoutTrack::valueAt(float t) const {
  if (keyframes.empty()) return Value();
  if (t <= keyframes.front().time) return keyframes.front().value;
  if (t >= keyframes.back().time) return keyframes.back().value;
  // The walk passes the keyframes at or before t, so with times 0, 1, 1, 2 and t = 1 the blend
  // starts from the third one. The checks above guarantee a keyframe later than t, so i stays in
  // range and span is positive.
  size_t i = 1;
  while (i < keyframes.size() && keyframes[i].time <= t) ++i;
  const LayoutKeyframe& a = keyframes[i - 1];
  const LayoutKeyframe& b = keyframes[i];
  float span = b.time - a.time;
  float f = span > 0 ? (t - a.time) / span : 1.f;
  // The easing is that of the keyframe being left, not of the one ahead.
  return lerp(a.value, b.value, ease(a.easing, f));
}

bool LayoutDocument::parse(const std::string& text, LayoutDocument& out, std::string* error) {
  // The JSON library throws on a lookup of the wrong shape; a file that gets here by a path the
  // checks missed is refused like any other malformed one.
  try {
    return parseChecked(text, out, error);
  } catch (const std::exception& e) {
    if (error) *error = std::string("malformed layout: ") + e.what();
    return false;
  }
}

bool LayoutDocument::parseChecked(const std::string& text, LayoutDocument& out, std::string* error) {
  std::string err;
  Json::CharReaderBuilder b;
  b["allowComments"] = true;
  b["collectComments"] = false;
  std::unique_ptr<Json::CharReader> reader(b.newCharReader());
  Json::Value root;
  LayoutDocument doc;
  bool ok = reader->parse(text.data(), text.data() + text.size(), &root, &err);
  if (ok && !root.isObject()) {
    err = "a layout file holds one JSON object";
    ok = false;
  }
  if (ok && str(root, "format") != "seabrisk-layout") {
    err = "not a layout file (\"format\" must be \"seabrisk-layout\")";
    ok = false;
  }
  // A missing or non-numeric version passes; 1 is accepted, 1.5 or 2 refused.
  if (ok && root["version"].isNumeric() && root["version"].asDouble() > 1) {
    err = "layout format version " + Value(root["version"].asDouble()).asString() + " is newer than this reader";
    ok = false;
  }
  if (ok) ok = parseNode(root["root"], doc.root, "root", err);
  if (ok) {
    for (const auto& t : root["timelines"]) {
      LayoutTimeline tl;
      if (!(ok = parseTimeline(t, tl, err))) break;
      doc.timelines.push_back(std::move(tl));
    }
  }
  if (ok) {
    doc.autoPlay = str(root, "autoPlay");
    // This check has to follow the timeline loop, because findTimeline searches what that loop
    // stored in doc.
    if (!doc.autoPlay.empty() && !doc.findTimeline(doc.autoPlay)) {
      err = "autoPlay names no timeline: " + doc.autoPlay;
      ok = false;
    }
  }
  if (!ok) {
    if (error) *error = err;
    return false;
  }
  out = std::move(doc);
  return true;
}

// The first match wins among equal names. The pointer goes into the timelines vector and holds
// only while that vector is unchanged.
const LayoutTimeline* LayoutDocument::findTimeline(const std::string& name) const {
  for (const auto& t : timelines)
    if (t.name == name) return &t;
  return nullptr;
}

bool layoutVec2(const Value& v, float& x, float& y) {
  if (v.getType() == Value::Type::VECTOR) {
    const auto& a = v.asValueVector();
    if (a.size() < 2) return false;
    x = a[0].asFloat();
    y = a[1].asFloat();
    return true;
  }
  if (v.getType() == Value::Type::MAP) {
    const auto& m = v.asValueMap();
    // Each axis is chosen separately: width 30 and height 40 give 30 and 40, and x is preferred
    // over width when both are present.
    const Value& vx = valueAt(m, m.count("x") ? "x" : "width");
    const Value& vy = valueAt(m, m.count("y") ? "y" : "height");
    if (vx.isNull() || vy.isNull()) return false;
    x = vx.asFloat();
    y = vy.asFloat();
    return true;
  }
  if (isNumber(v)) {
    x = y = v.asFloat();
    return true;
  }
  return false;
}

bool layoutColor(const Value& v, Color3B& out) {
  if (v.getType() != Value::Type::VECTOR || v.asValueVector().size() < 3) return false;
  const auto& a = v.asValueVector();
  // 300 becomes 255 and -5 becomes 0; without the clamp the cast to a byte would wrap, turning 300
  // into 44. Elements after the third are ignored.
  auto c = [](const Value& e) { return static_cast<uint8_t>(std::clamp(e.asInt(), 0, 255)); };
  out = Color3B(c(a[0]), c(a[1]), c(a[2]));
  return true;
}

}  // namespace engine
