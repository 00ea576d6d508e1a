// Reading field values from scene data through the type-erased field operations, the
// way the scene loader does: accepted values, and the exact message for each refusal.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/field.hpp"

namespace ic {
namespace {

// The fixed underlying type lets the enum cases below go through the integer rules: 1 reads and
// shows as the number 1, and null is refused with the integer message.
enum class Gear : std::int32_t { Park, Drive };

// Records reference requests instead of resolving them.
struct RecordingContext : ReadContext {
    std::vector<std::string> paths;
    // Keeps only the path and drops the field pointer and the binder, so nothing is ever bound
    // through this context and a reference under test changes only if the read itself changes it.
    void requestRef(void*, std::string path, RefBinder) override { paths.push_back(std::move(path)); }
};

// The value as the console would show it, or "error: " and the message.
template <class T>
std::string readAs(const char* json) {
    T value{};
    RecordingContext ctx;
    try {
        fieldOps<T>().read(&value, Json::parse(json), ctx);
    } catch (const FieldError& e) {
        // Only a refusal by the reader becomes text. Another exception, such as a parse error from
        // a malformed literal in the table, leaves the function and fails the test.
        return std::string("error: ") + e.what();
    }
    return fieldOps<T>().format(&value);
}

struct ReadCase {
    const char* type;
    // Points at one instantiation of readAs, which hides the field type, so a single table can
    // hold rows for integers, lists and references.
    std::string (*read)(const char* json);
    const char* json;
    const char* expected;
};

class FieldRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(FieldRead, AcceptsItsOwnKindAndNamesWhatItGotOtherwise) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(c.read(c.json), c.expected) << c.type << " from " << c.json;
}

// 2147483647 is the largest 32-bit integer, and one more must be refused rather than wrapped. List
// errors chain from the outside in: in [[1], [2, false]] the bad value is element 1 of the outer
// list's element 1, hence the doubled prefix. Cases are named by index because the type labels
// repeat and test names must be unique.
INSTANTIATE_TEST_SUITE_P(
    BuiltInTypes, FieldRead,
    ::testing::Values(
        ReadCase{"integer", &readAs<std::int32_t>, "-12", "-12"},
        ReadCase{"integer", &readAs<std::int32_t>, "2147483647", "2147483647"},
        ReadCase{"integer", &readAs<std::int32_t>, "2147483648", "error: integer out of range: 2147483648"},
        ReadCase{"integer", &readAs<std::int32_t>, "1.5", "error: expected an integer, got 1.5"},
        ReadCase{"integer", &readAs<std::int32_t>, "\"seven\"",
                 "error: expected an integer, got the text \"seven\""},
        ReadCase{"enum", &readAs<Gear>, "1", "1"},
        ReadCase{"enum", &readAs<Gear>, "null", "error: expected an integer, got null"},
        ReadCase{"number", &readAs<float>, "3", "3"}, ReadCase{"number", &readAs<float>, "0.25", "0.25"},
        ReadCase{"number", &readAs<float>, "true", "error: expected a number, got true"},
        ReadCase{"boolean", &readAs<bool>, "false", "false"},
        ReadCase{"boolean", &readAs<bool>, "1", "error: expected true or false, got 1"},
        ReadCase{"text", &readAs<std::string>, "\"Canvas\"", "Canvas"},
        ReadCase{"text", &readAs<std::string>, "[]", "error: expected a text, got a list"},
        ReadCase{"list", &readAs<List<std::int32_t>>, "[]", ""},
        ReadCase{"list", &readAs<List<std::int32_t>>, "[4, 5, 6]", "4 5 6"},
        ReadCase{"list", &readAs<List<std::int32_t>>, "{}", "error: expected a list, got an object"},
        ReadCase{"list", &readAs<List<std::int32_t>>, "[4, \"x\"]",
                 "error: element 1: expected an integer, got the text \"x\""},
        ReadCase{"nested list", &readAs<List<List<float>>>, "[[1], [2, false]]",
                 "error: element 1: element 1: expected a number, got false"},
        ReadCase{"reference", &readAs<Ref<Object>>, "7", "error: expected a path or null, got 7"}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(FieldReference, ATextAsksForThatPathAndNullEmptiesIt) {
    auto target = std::make_shared<Object>("Pause");
    Ref<Object> ref(target.get());
    RecordingContext ctx;
    fieldOps<Ref<Object>>().read(&ref, Json::parse("\"Canvas/Pause\""), ctx);
    EXPECT_EQ(ctx.paths, std::vector<std::string>{"Canvas/Pause"});
    EXPECT_EQ(ref.get(), target.get()) << "bound later, once the whole file is read";
    // Null needs no lookup, so it empties the reference at once. The path count stays at 1, which
    // shows that no second request was made.
    fieldOps<Ref<Object>>().read(&ref, Json::parse("null"), ctx);
    EXPECT_TRUE(ref.empty());
    EXPECT_EQ(ctx.paths.size(), 1u);
}

}  // namespace
}  // namespace ic
