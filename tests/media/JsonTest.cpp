/*
 * Parses JSON text into engine values, reads members back with defaults and writes them out again,
 * then checks that message boxes are recorded when nobody can answer them. A failed parse leaves a
 * null root, and the typed getters accept such a root and return the caller's default.
 */
#include <gtest/gtest.h>

#include "engine/json/Json.h"
#include "engine/platform/MessageBox.h"

namespace {

using engine::Value;
using engine::ValueMap;

TEST(Json, ReadsWithCommentsAndWritesCompact) {
  Value root;
  ASSERT_TRUE(engine::json::parse("// answer\n{ \"status\": \"1\", /* inline */ \"n\": [1, 2] }", root));
  EXPECT_EQ(engine::valueAt(root.asValueMap(), "status").asString(), "1");
  // The keys come out in sorted order, "n" before "status", although the input had them the other
  // way round.
  EXPECT_EQ(engine::json::writeCompact(root), "{\"n\":[1,2],\"status\":\"1\"}");
  Value cn(ValueMap{{"t", Value("更新")}});
  Value back;
  ASSERT_TRUE(engine::json::parse(engine::json::writeCompact(cn), back));
  EXPECT_EQ(engine::valueAt(back.asValueMap(), "t").asString(), "更新");
}

TEST(Json, GarbageGivesANullRootAndAReason) {
  for (const char* text : {"", "{\"a\":", "\xff\xfe", "not json"}) {
    SCOPED_TRACE(text);
    // Starts as 7 so that the null check proves the failed parse cleared the old value.
    Value root(7);
    std::string err;
    EXPECT_FALSE(engine::json::parse(std::string(text), root, &err));
    EXPECT_TRUE(root.isNull());
    EXPECT_NE(err, "");
    EXPECT_EQ(engine::json::getString(root, "status", "dflt"), "dflt");
    EXPECT_EQ(engine::json::getInt(root, "status", 9), 9);
  }
}

TEST(Json, TypedReadsWithDefaults) {
  Value root;
  ASSERT_TRUE(engine::json::parse(
      R"({"s":"12abc","i":2,"neg":-3,"d":2.75,"b":true,"o":{},"nul":null,"big":12345678901,)"
      R"("w":2.0,"e":1e3,"a":[1],"f":0.1,"huge":18446744073709551615})", root));
  // Each key is read both as text and as an integer. Leading digits count, so "12abc" gives 12,
  // and fractions are cut, so 2.75 gives 2; objects, arrays, null and missing keys give the
  // defaults.
  struct Case { const char* key; const char* str; long long num; };
  const Case cases[] = {
      {"s", "12abc", 12}, {"i", "2", 2},       {"neg", "-3", -3},   {"d", "2.75", 2},
      {"b", "1", 1},      {"o", "dflt", -1},   {"nul", "dflt", -1}, {"missing", "dflt", -1},
      {"big", "12345678901", 12345678901LL},
      {"w", "2", 2},      {"e", "1000", 1000}, {"a", "dflt", -1},   {"f", "0.10000000000000001", 0},
      // Past signed 64 bits: the decimal text, and the largest integer rather than a wrapped one.
      {"huge", "18446744073709551615", 9223372036854775807LL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(engine::json::getString(root, c.key, "dflt"), c.str);
    EXPECT_EQ(engine::json::getInt(root, c.key, -1), c.num);
  }
}

TEST(MessageBox, HeadlessRunsRecordInsteadOfShowing) {
  // The record is shared by the process, so it is emptied before the count of one is checked.
  engine::MessageBox::clearRecorded();
  ASSERT_FALSE(engine::MessageBox::isInteractive());
  engine::MessageBox::show("存档不合法!", "提示");
  ASSERT_EQ(engine::MessageBox::recorded().size(), 1u);
  EXPECT_EQ(engine::MessageBox::recorded()[0].message, "存档不合法!");
  EXPECT_EQ(engine::MessageBox::recorded()[0].title, "提示");
}

}  // namespace
