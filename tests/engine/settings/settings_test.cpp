/*
 * Checks the life of a setting: built-in defaults, JSON files laid over them, single changes,
 * saving, and the text shown for a value. Most tests write a small file into a temporary folder,
 * pass it to overlay or save, and then read the result back through the typed getters. Failures
 * are reported by a false result and a message in the string passed along, so both are checked.
 * Several tests also check that a refused file or value leaves the earlier values in force. Later
 * overlays win over earlier ones, so the order of calls matters.
 */
#include "engine/settings/settings.hpp"
#include "tests/support/scratch.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using ic::test::EnvGuard;

// GoogleTest builds a new fixture for each test, so every test begins with an empty folder of its
// own and with settings_ holding only the defaults.
class SettingsTest : public testing::Test {
protected:
    SettingsTest() {
        // mkdtemp overwrites the six X in place with a unique ending, so it needs a writable
        // string and not a literal.
        std::string pattern = (fs::temp_directory_path() / "ic_settings_XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
    }
    // Takes along whatever the test left in the folder, including files made by save or setAside.
    ~SettingsTest() override { fs::remove_all(root_); }

    // Binary mode keeps the bytes as given, which the tests counting lines and columns need. An
    // existing file of the same name is replaced, so a loop can reuse one name; the stream is
    // closed before the path is returned.
    fs::path write(const std::string& name, const std::string& text) {
        fs::path file = root_ / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    fs::path root_;
    ic::Settings settings_;
    std::string error_;
};

TEST_F(SettingsTest, DefaultsAreBuiltIn) {
    const std::pair<const char*, int> ints[] = {
        {"window.width", 1280}, {"window.height", 720}, {"time.max_steps_per_frame", 8}};
    for (const auto& [name, value] : ints) EXPECT_EQ(settings_.getInt(name), value) << name;

    // window.width appears here too: a whole setting can also be read as a number. The reverse
    // does not hold, as getInt gives nothing for time.fixed_step.
    const std::pair<const char*, double> numbers[] = {{"time.fixed_step", 0.02},
                                                      {"ads.load_seconds", 1.0},
                                                      {"ads.fill_rate", 1.0},
                                                      {"window.width", 1280.0}};
    for (const auto& [name, value] : numbers) EXPECT_EQ(settings_.getNumber(name), value) << name;

    // They are handed to the browser, which opens nothing else.
    for (const char* name : {"links.privacy_policy", "links.developer_page", "links.store_page",
                             "links.promo1", "links.promo2", "links.promo3", "links.promo4", "links.promo5"})
        EXPECT_TRUE(settings_.getText(name).value_or("").starts_with("https://")) << name;

    // Only asks that the values are not empty, so they can be changed without touching this test.
    for (const char* name :
         {"ads.sdk_key", "ads.interstitial_id", "ads.banner_id", "ads.rewarded_id", "ads.mrec_id"})
        EXPECT_FALSE(settings_.getText(name).value_or("").empty()) << name;
}

// A missing name and a name of another type give the same empty result; a caller cannot tell them
// apart by it.
TEST_F(SettingsTest, UnknownNamesAndOtherTypesGiveNothing) {
    EXPECT_EQ(settings_.getInt("window.depth"), std::nullopt);
    // A group is not a value, although the name exists.
    EXPECT_EQ(settings_.getInt("window"), std::nullopt);
    EXPECT_EQ(settings_.getInt("time.fixed_step"), std::nullopt);
    EXPECT_EQ(settings_.getText("window.width"), std::nullopt);
    EXPECT_EQ(settings_.getNumber("links.store_page"), std::nullopt);
    // The path goes on past a text, which has nothing beneath it.
    EXPECT_EQ(settings_.getText("links.store_page.more"), std::nullopt);
    for (const char* name : {"", "window.", ".window", "window..width", "width"})
        EXPECT_EQ(settings_.describe(name), std::nullopt) << '"' << name << '"';
}

TEST_F(SettingsTest, OverlaysApplyInOrderAndMergeDeeply) {
    // Trace for the width: 1280 built in, 1600 after this file, 1920 after the next. The second
    // file does not mention the height, so 900 stays: groups are merged name by name, not replaced
    // whole.
    fs::path player =
        write("player.json", R"({"window": {"width": 1600, "height": 900}, "ads": {"fill_rate": 0.5}})");
    fs::path command = write("command.json", R"({"window": {"width": 1920}, "mods": {"convoy_size": 6}})");
    ASSERT_TRUE(settings_.overlay(player, error_)) << error_;
    ASSERT_TRUE(settings_.overlay(command, error_)) << error_;

    EXPECT_EQ(settings_.getInt("window.width"), 1920);
    EXPECT_EQ(settings_.getInt("window.height"), 900);
    EXPECT_EQ(settings_.getNumber("ads.fill_rate"), 0.5);
    // Compared with untouched settings, so the check holds whatever the default is. The player's
    // file changed another name in the same group.
    EXPECT_EQ(settings_.getText("ads.banner_id"), ic::Settings().getText("ads.banner_id"));
    EXPECT_EQ(settings_.getNumber("time.fixed_step"), 0.02);
    EXPECT_EQ(settings_.getInt("mods.convoy_size"), 6);  // names the defaults do not know are kept
}

TEST_F(SettingsTest, AnyNumberFitsAFractionalSettingButOnlyWholeOnesFitAWholeSetting) {
    // Crossed on purpose: a whole 2 for a fractional setting, and 4.0, which is whole in value
    // though not in spelling.
    fs::path file =
        write("numbers.json", R"({"ads": {"load_seconds": 2}, "time": {"max_steps_per_frame": 4.0}})");
    ASSERT_TRUE(settings_.overlay(file, error_)) << error_;
    EXPECT_EQ(settings_.getNumber("ads.load_seconds"), 2.0);
    EXPECT_EQ(settings_.getInt("time.max_steps_per_frame"), 4);
    // The text is "4" and not "4.0": the value takes on the setting's type, not the file's
    // spelling.
    EXPECT_EQ(settings_.describe("time.max_steps_per_frame"), "4");
}

TEST_F(SettingsTest, MalformedFileNamesLineAndColumn) {
    // Lines and columns count from 1.
    struct Case {
        const char* what;
        std::string text;
        int line;
        int column;
    };
    // The position is where reading stopped, which can be the end of a token: in "12 80" the stray
    // 80 fills columns 17 and 18, and 18 is reported. In the case on characters, the x is the 19th
    // character but the 21st byte. That literal is split before the e because a hex escape would
    // otherwise take the e as another digit.
    const Case cases[] = {
        {"empty file", "", 1, 1},
        {"trailing comma", R"({"window": {"width": 1280,}})", 1, 27},
        {"missing comma on line 3", "{\n  \"window\": {\n    \"width\": 12 80\n  }\n}", 3, 18},
        {"unterminated string", "{\n  \"name\": \"abc", 2, 15},
        {"characters, not bytes",
         "{\"name\": \"Gr\xc3\xbc\xc3\x9f"
         "e\", x}",
         1, 19},
        {"number too large", R"({"window": {"width": 1e999}})", 1, 26},
        {"text after the object", "{}\n}", 2, 1},
        {"line break inside a string", "{\"a\": \"x\ny\"}", 1, 9},
    };
    for (const Case& c : cases) {
        fs::path file = write("broken.json", c.text);
        EXPECT_FALSE(settings_.overlay(file, error_)) << c.what;
        std::string where =
            file.string() + ":" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": ";
        EXPECT_TRUE(error_.starts_with(where + "malformed JSON: ")) << c.what << "\n  " << error_;
        // The message stays on one line even when the fault in the file is itself a line break.
        EXPECT_EQ(error_.find('\n'), std::string::npos) << c.what;
    }
}

TEST_F(SettingsTest, MalformedErrorQuotesNothingFromTheFile) {
    // The key stands right where reading fails: in a text that never ends, in one broken by a line
    // break, and bare without quotes. A message quoting the text read last would reveal it.
    const std::string cases[] = {
        R"({"ads": {"sdk_key": "player-secret-4711)",
        "{\"ads\": {\"sdk_key\": \"player-secret-4711\n\"}}",
        R"({"ads": {"sdk_key": player-secret-4711}})",
    };
    for (const std::string& text : cases) {
        EXPECT_FALSE(settings_.overlay(write("leak.json", text), error_)) << text;
        // Searches for a part of the key, so a quotation cut short is found too.
        EXPECT_EQ(error_.find("secret"), std::string::npos) << error_;
    }
}

TEST_F(SettingsTest, WrongTypeNamesTheSetting) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // Each expected text is the start of the message after the file's name. 1280.5 is a number but
    // not whole, and 3000000000 is whole but above 2147483647, the largest 32-bit int; both are
    // refused rather than rounded or cut.
    const Case cases[] = {
        {R"({"window": {"width": "wide"}})", "setting 'window.width' must be a whole number, not a string"},
        {R"({"window": {"width": 1280.5}})", "setting 'window.width' must be a whole number from"},
        {R"({"time": {"max_steps_per_frame": 3000000000}})",
         "setting 'time.max_steps_per_frame' must be a whole"},
        {R"({"window": 3})", "setting 'window' must be an object, not a whole number"},
        {R"({"ads": {"fill_rate": true}})", "setting 'ads.fill_rate' must be a number, not true or false"},
        {R"({"links": {"store_page": null}})", "setting 'links.store_page' must be a string, not null"},
        {R"({"links": {"promo1": ["https://a.example"]}})",
         "setting 'links.promo1' must be a string, not an array"},
        {R"([1, 2])", "expected an object at the top level, not an array"},
    };
    for (const Case& c : cases) {
        fs::path file = write("typed.json", c.text);
        EXPECT_FALSE(settings_.overlay(file, error_)) << c.text;
        EXPECT_TRUE(error_.starts_with(file.string() + ": " + c.expected)) << c.text << "\n  " << error_;
    }
}

TEST_F(SettingsTest, TreeIsUnchangedAfterAnError) {
    // Keys merge in sorted order, so "extra" and "window.height" are taken before "window.width" fails.
    fs::path file = write("half.json", R"({"extra": 1, "window": {"height": 600, "width": "wide"}})");
    EXPECT_FALSE(settings_.overlay(file, error_));
    EXPECT_EQ(settings_.getInt("window.height"), 720);
    EXPECT_EQ(settings_.getInt("window.width"), 1280);
    // The new name has to be gone as well, not only the changed values restored.
    EXPECT_EQ(settings_.describe("extra"), std::nullopt);
}

TEST_F(SettingsTest, MissingFileIsAnErrorOnlyWhenRequired) {
    fs::path missing = root_ / "missing.json";
    // A missing file counts as success here, so a caller need not check for it first.
    EXPECT_TRUE(settings_.overlayIfExists(missing, error_));
    EXPECT_FALSE(settings_.overlay(missing, error_));
    EXPECT_TRUE(error_.starts_with(missing.string() + ": cannot read")) << error_;

    // Only absence is forgiven: a file that is there but malformed fails in both functions.
    // Position 1:2 is the end of the text, just after the brace.
    fs::path broken = write("broken.json", "{");
    EXPECT_FALSE(settings_.overlayIfExists(broken, error_));
    EXPECT_TRUE(error_.starts_with(broken.string() + ":1:2: ")) << error_;
}

TEST_F(SettingsTest, SecretIsNeverDescribed) {
    fs::path file = write("key.json", R"({"ads": {"sdk_key": "player-secret-4711"}})");
    ASSERT_TRUE(settings_.overlay(file, error_)) << error_;
    // The getter still gives the real key; only the text meant for showing is masked.
    EXPECT_EQ(settings_.getText("ads.sdk_key"), "player-secret-4711");

    EXPECT_TRUE(ic::Settings::isSecret("ads.sdk_key"));
    EXPECT_FALSE(ic::Settings::isSecret("ads.banner_id"));
    EXPECT_EQ(settings_.describe("ads.sdk_key"), "***");
    // Describing an enclosing object must not give the secret away either.
    std::string ads = settings_.describe("ads").value_or("");
    EXPECT_EQ(ads.find("player-secret-4711"), std::string::npos) << ads;
    // The name stays visible and only its value is replaced, while banner_id beside it is shown in
    // full.
    EXPECT_NE(ads.find(R"("sdk_key":"***")"), std::string::npos) << ads;
    EXPECT_NE(ads.find(R"("banner_id":"dev-banner-0001")"), std::string::npos) << ads;

    EXPECT_EQ(settings_.describe("window.width"), "1280");
    // A text described on its own comes without quotes, unlike inside an enclosing object.
    EXPECT_EQ(settings_.describe("links.privacy_policy"), settings_.getText("links.privacy_policy"));
}

TEST_F(SettingsTest, PlayersChoicesAreCheckedWhereTheyEnter) {
    struct Case {
        const char* name;
        ic::Settings::Value value;
        const char* error;  // nullptr: accepted
    };
    // Covers the ways a value can fail: wrong type, outside a range, not in a list of choices, and
    // a name that is not a single setting. Unlike a file, set refuses unknown names: window.depth
    // is turned down here, whereas overlay keeps mods.convoy_size.
    const Case cases[] = {
        {"audio.master_volume", 0.4, nullptr},
        {"audio.master_volume", 0, nullptr},  // a whole number fits a fractional setting
        {"audio.master_volume", 1.5, "setting 'audio.master_volume' must be from 0 to 1"},
        {"audio.master_volume", std::string("loud"),
         "setting 'audio.master_volume' must be a number, not a string"},
        {"input.steering", std::string("wheel"), nullptr},
        {"input.steering", std::string("tilt"),
         "setting 'input.steering' must be one of \"buttons\", \"wheel\""},
        {"render.msaa", 2, nullptr},
        {"render.msaa", 3, "setting 'render.msaa' must be one of 0, 2, 4"},
        {"render.msaa", 2.5, "setting 'render.msaa' must be a whole number"},
        {"render.shadows", 0, nullptr},
        {"render.shadows", 5, "setting 'render.shadows' must be one of 0, 1, 2"},
        {"render.resolution_scale", 0.75, nullptr},
        {"render.resolution_scale", 0.25, "setting 'render.resolution_scale' must be from 0.5 to 1"},
        {"window.fullscreen", true, nullptr},
        {"window.fullscreen", 1, "setting 'window.fullscreen' must be true or false, not a whole number"},
        {"window.depth", 3, "there is no setting 'window.depth'"},
        {"window", 3, "there is no setting 'window'"},
    };
    for (const Case& c : cases) {
        // New settings for each case, as the comparison with the defaults below would otherwise
        // see values accepted earlier, such as the msaa of 2 before the refused 3.
        ic::Settings settings;
        std::string error;
        // The revision goes up by exactly one for an accepted change and stays put for a refused
        // one.
        const std::uint64_t before = settings.revision();
        const bool ok = settings.set(c.name, c.value, error);
        if (!c.error) {
            EXPECT_TRUE(ok) << c.name << ": " << error;
            EXPECT_EQ(settings.revision(), before + 1) << c.name;
        } else {
            EXPECT_FALSE(ok) << c.name;
            EXPECT_THAT(error, testing::HasSubstr(c.error)) << c.name;
            EXPECT_EQ(settings.revision(), before) << c.name;
            // For window.depth both sides are empty, so this also shows that a refused name was
            // not added.
            EXPECT_EQ(settings.describe(c.name), ic::Settings().describe(c.name)) << c.name;
        }
    }
}

TEST_F(SettingsTest, PlayersFileIsCheckedLikeAChoice) {
    fs::path file = write("player.json", R"({"audio": {"master_volume": 2}})");
    EXPECT_FALSE(settings_.overlay(file, error_));
    // The same wording as from set, with the file's name in front.
    EXPECT_EQ(error_, file.string() + ": setting 'audio.master_volume' must be from 0 to 1");
}

TEST_F(SettingsTest, SavedChoicesComeBackAndKeepTheRestOfTheFile) {
    // The width and the convoy size come from the file and are never passed to set, so their
    // survival shows that save keeps what the file already holds.
    fs::path file = write("settings.json", R"({"window": {"width": 1600}, "mods": {"convoy_size": 6}})");
    ASSERT_TRUE(settings_.overlay(file, error_)) << error_;
    ASSERT_TRUE(settings_.set("input.steering", std::string("wheel"), error_)) << error_;
    ASSERT_TRUE(settings_.set("window.fullscreen", true, error_)) << error_;
    ASSERT_TRUE(settings_.save(file, error_)) << error_;
    // No file with the added ending .new may be left beside the saved one.
    EXPECT_FALSE(fs::exists(file.string() + ".new"));

    // Starts from the defaults again, so the values below can only have come from the file or the
    // defaults.
    ic::Settings later;
    ASSERT_TRUE(later.overlay(file, error_)) << error_;
    EXPECT_EQ(later.getText("input.steering"), "wheel");
    EXPECT_EQ(later.getBool("window.fullscreen"), true);
    EXPECT_EQ(later.getInt("window.width"), 1600);
    EXPECT_EQ(later.getInt("mods.convoy_size"), 6);
    EXPECT_EQ(later.getNumber("audio.master_volume"), 1.0);  // never chosen, not written
}

TEST_F(SettingsTest, SavingMakesTheFolderAndReportsAFailedWrite) {
    ASSERT_TRUE(settings_.set("render.msaa", 0, error_)) << error_;
    // Neither of the two folders exists yet; save has to make both.
    const fs::path fresh = root_ / "config" / "iron-convoy" / "settings.json";
    ASSERT_TRUE(settings_.save(fresh, error_)) << error_;
    EXPECT_TRUE(fs::exists(fresh));

    // A file where the folder should be: nothing can be written, and the error says where.
    const fs::path blocked = write("not-a-folder", "") / "settings.json";
    EXPECT_FALSE(settings_.save(blocked, error_));
    EXPECT_THAT(error_, testing::StartsWith(blocked.string() + ": cannot save the settings"));

    // A player's file that is not JSON is not overwritten.
    const fs::path broken = write("broken.json", "{ nope");
    // Saving has to keep the rest of the file, which is impossible when it cannot be parsed, so it
    // fails and leaves the bytes alone.
    EXPECT_FALSE(settings_.save(broken, error_));
    std::ifstream in(broken);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{ nope");
}

// The mention may be any part of the message, so a case can ask for the full sentence or just for
// the setting's name.
struct RangeCase {
    const char* text;
    const char* mention;
};

TEST_F(SettingsTest, NumbersOutsideTheirRangeAreRefusedWithTheSettingsName) {
    // 2147483647 still fits an int and so gets the message about the range, while 3000000000 in
    // the test on wrong types is refused as no whole number at all.
    const RangeCase cases[] = {
        {R"({"time": {"fixed_step": 1e-30}})",
         "setting 'time.fixed_step' must be from 0.001 to 0.1, not 1e-30"},
        {R"({"time": {"fixed_step": 1e30}})", "setting 'time.fixed_step' must be from 0.001 to 0.1"},
        {R"({"time": {"fixed_step": 0}})", "'time.fixed_step'"},
        {R"({"time": {"max_steps_per_frame": 2147483647}})",
         "setting 'time.max_steps_per_frame' must be from 1 to 64"},
        {R"({"time": {"max_steps_per_frame": 0}})", "'time.max_steps_per_frame'"},
        {R"({"window": {"width": -1280}})", "setting 'window.width' must be from 320 to 16384"},
        {R"({"window": {"height": 100000}})", "'window.height'"},
        {R"({"ads": {"fill_rate": 1.5}})", "setting 'ads.fill_rate' must be from 0 to 1"},
        {R"({"ads": {"load_seconds": -1}})", "'ads.load_seconds'"},
    };
    for (const RangeCase& c : cases) {
        // Cleared so that a message left from the previous case cannot satisfy the search.
        error_.clear();
        EXPECT_FALSE(settings_.overlay(write("range.json", c.text), error_)) << c.text;
        EXPECT_NE(error_.find(c.mention), std::string::npos) << error_;
    }
    // Nine refused files later, the defaults still stand.
    EXPECT_EQ(settings_.getNumber("time.fixed_step"), 0.02);
    EXPECT_EQ(settings_.getInt("time.max_steps_per_frame"), 8);
    // Both ends of a range belong to it: 0.001 and 0.1 for the step, 1 and 64 for the step count.
    for (const char* edge :
         {R"({"time": {"fixed_step": 0.001, "max_steps_per_frame": 64}})",
          R"({"time": {"fixed_step": 0.1, "max_steps_per_frame": 1}, "ads": {"fill_rate": 0}})"})
        EXPECT_TRUE(settings_.overlay(write("edge.json", edge), error_)) << error_;
}

TEST_F(SettingsTest, UnknownNamesAreTakenWithOneWarningNamingTheNearestKnownOne) {
    // Three values have unknown names but two warnings follow: the unknown group windw is reported
    // once, not again for width and x inside it.
    fs::path file = write("typo.json", R"({"ads": {"load_second": 0.5}, "windw": {"width": 800, "x": 1}})");
    ASSERT_TRUE(settings_.overlay(file, error_)) << error_;
    ASSERT_EQ(settings_.warnings().size(), 2u);
    EXPECT_EQ(
        settings_.warnings()[0],
        file.string() + ": unknown setting 'ads.load_second'; the nearest known one is 'ads.load_seconds'");
    EXPECT_EQ(settings_.warnings()[1],
              file.string() + ": unknown setting 'windw'; the nearest known one is 'window'");
    // The suggestion is only advice. The value stays under the misspelt name, and the known
    // setting keeps its default.
    EXPECT_EQ(settings_.getNumber("ads.load_seconds"), 1.0);
    EXPECT_EQ(settings_.getNumber("ads.load_second"), 0.5);
}

TEST_F(SettingsTest, DeepNestingIsRefusedWithLineAndColumnBeforeParsing) {
    fs::path file =
        write("deep.json", "{\"a\":\n" + std::string(100000, '[') + std::string(100000, ']') + "}");
    EXPECT_FALSE(settings_.overlay(file, error_));
    EXPECT_EQ(error_, file.string() + ":2:64: nested deeper than 64 arrays and objects");
    // A folder gets its own message instead of being reported as unreadable or as malformed JSON.
    fs::create_directories(root_ / "folder.json");
    EXPECT_FALSE(settings_.overlay(root_ / "folder.json", error_));
    EXPECT_EQ(error_, (root_ / "folder.json").string() + ": is a folder, not a file");
}

TEST_F(SettingsTest, AFileSetAsideKeepsItsBytesUnderANewName) {
    fs::path file = write("settings.json", "{ broken");
    std::string why;
    // Gives the new path on success; otherwise the result is empty and why holds the reason.
    const auto aside = ic::Settings::setAside(file, why);
    ASSERT_TRUE(aside) << why;
    EXPECT_FALSE(fs::exists(file));
    // Only the start of the new name is fixed here; what follows the dash is left open.
    EXPECT_NE(aside->filename().string().find("settings.json.broken-"), std::string::npos);
    std::ifstream in(*aside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{ broken");
}

TEST(SettingsConfigFileTest, FollowsXdgConfigHome) {
    struct Case {
        const char* xdg;
        const char* expected;
    };
    // Only an absolute path is followed. Unset, empty and relative values all fall back to .config
    // under HOME.
    const Case cases[] = {
        {"/etc/player", "/etc/player/iron-convoy/settings.json"},
        {nullptr, "/home/driver/.config/iron-convoy/settings.json"},
        {"", "/home/driver/.config/iron-convoy/settings.json"},
        {"relative/config", "/home/driver/.config/iron-convoy/settings.json"},
    };
    for (const Case& c : cases) {
        // Made inside the loop, so each case sets both variables under a guard of its own.
        EnvGuard env;
        env.set("HOME", "/home/driver");
        env.set("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(ic::Settings::defaultConfigFile(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
