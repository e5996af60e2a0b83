/*
 * Keeps finished and abandoned hands as numbered JSON files and turns such files back into checked
 * records. Add clears leftovers, picks the next number, writes through WriteFileWhole and then
 * trims the folder to the newest kKeep. Load checks the size, reads the file and passes its text
 * to ParseHandRecord, which answers either a complete record or a reason. The folder itself is the
 * only state: Numbers lists it afresh on each call, so nothing has to be kept in step with the
 * disk.
 */
#include "Classes/Data/HandHistory.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/JsonDepth.h"
#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace {

// Replay files nest three levels; deeper text is refused before it is parsed
// (parsing deep nesting would use the stack up).
constexpr int kMaxDepth = 16;

bool TooDeep(std::string_view text) { return engine::JsonDepth(text, kMaxDepth) > kMaxDepth; }

// The range includes both ends, and high must not be negative: the cast to unsigned would make it
// huge and let large values through. A number written as 3.0 is a float to the parser and is
// refused.
bool IsInt(const nlohmann::json& value, long long low, long long high) {
    if (!value.is_number_integer()) return false;
    // Values above the signed range are caught while still unsigned, since reading them as long
    // long would not keep their value.
    if (value.is_number_unsigned() && value.get<unsigned long long>() > static_cast<unsigned long long>(high))
        return false;
    const long long v = value.get<long long>();
    return v >= low && v <= high;
}

// "hand-N.json" with N a plain positive number: its N, else 0.
int NumberOfName(const std::string& name) {
    constexpr std::string_view kStem = "hand-", kExtension = ".json";
    // The name must be longer than stem and extension together, so at least one character is left
    // and digits[0] exists. "hand-12.json" has 12 characters, 10 of them fixed, which leaves "12".
    if (name.size() <= kStem.size() + kExtension.size() || name.compare(0, kStem.size(), kStem) != 0 ||
        name.compare(name.size() - kExtension.size(), kExtension.size(), kExtension) != 0)
        return 0;
    const std::string digits = name.substr(kStem.size(), name.size() - kStem.size() - kExtension.size());
    // Nine digits keep the number within an int. A leading zero is refused so that a number has
    // one name only: "hand-07.json" would give 7, but PathOf(7) is "hand-7.json".
    if (digits.size() > 9 || digits[0] == '0') return 0;
    int number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

// Matches the names WriteFileWhole makes for hands, such as ".hand-7.json.tmp". The length test
// keeps the six leading and four trailing characters from overlapping.
bool IsTemporaryName(const std::string& name) {
    return name.size() > 10 && name.compare(0, 6, ".hand-") == 0 && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

// Writes the text to `path` and flushes it to the disk; false with the reason.
bool WriteDurably(const fs::path& path, const std::string& text, std::string* why) {
    // O_NOFOLLOW makes the open fail if the name is a symbolic link, so the text cannot land in
    // the link's target. O_TRUNC drops what an earlier attempt left under the name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    // write may take only part of the text, so the loop goes on from done until all of it is out.
    // An interrupted call is repeated; a result of 0 counts as failure, or the loop might never
    // end.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *why = n < 0 ? std::strerror(errno) : "nothing written";
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the caller renames the file; otherwise a power cut could
    // leave the final name on an incomplete file.
    if (::fsync(fd) != 0) {
        *why = std::strerror(errno);
        ::close(fd);
        return false;
    }
    // close can still report a write error, so its answer decides too. The descriptor is not
    // closed a second time after a failure.
    if (::close(fd) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

bool WriteFileWhole(const fs::path& path, const std::string& text, std::string* why) {
    // The temporary file sits in the target's own folder because a rename cannot cross file
    // systems. Its leading dot also keeps NumberOfName from taking it for a hand.
    const fs::path temporary = path.parent_path() / ("." + path.filename().string() + ".tmp");
    if (!WriteDurably(temporary, text, why)) {
        // The clean-up has its own error code, so why keeps the reason of the failed write.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    std::error_code error;
    // On POSIX the rename replaces an existing file in one step: a reader finds the old content or
    // the new, not a mixture.
    fs::rename(temporary, path, error);
    if (error) {
        *why = error.message();
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}

// Checks run from the outside in, and the first failure ends the parse with its reason. Only the
// wall is required; any other key may be absent and then leaves the default of HandRecord. On
// success error is not touched.
std::optional<HandRecord> ParseHandRecord(std::string_view text, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<HandRecord> {
        *error = std::move(why);
        return std::nullopt;
    };
    if (TooDeep(text)) return fail("the file nests more than " + std::to_string(kMaxDepth) + " deep");
    if (std::string problem = engine::JsonTextProblem(text); !problem.empty()) return fail("the file " + problem);
    // With exceptions switched off, bad text gives a discarded value, which is tested before
    // anything else is asked of root.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded()) return fail("the file is not valid JSON");
    if (!root.is_object()) return fail("the file holds no JSON object");

    HandRecord record;
    if (root.contains("options")) {
        const nlohmann::json& options = root["options"];
        if (!options.is_object()) return fail("options must be an object");
        const std::pair<const char*, bool*> flags[] = {{"missing_suit", &record.missingSuit},
                                                        {"three_fan", &record.threeFan},
                                                        {"self_draw_adds_base", &record.selfDrawAddsBase},
                                                        {"everyone_pays_kongs", &record.everyonePaysKongs}};
        for (const auto& [key, flag] : flags) {
            if (!options.contains(key)) continue;
            if (!options[key].is_boolean()) return fail(std::string("options.") + key + " must be true or false");
            *flag = options[key].get<bool>();
        }
    }
    if (root.contains("dealer")) {
        if (!IsInt(root["dealer"], 0, GAME_PLAYER - 1)) return fail("dealer must be a seat 0 to 3");
        record.dealer = static_cast<std::uint8_t>(root["dealer"].get<int>());
    }

    if (!root.contains("wall")) return fail("the file has no wall");
    const nlohmann::json& wall = root["wall"];
    if (!wall.is_array() || wall.size() != ALL_CARD_COUNT) return fail("the wall must be 108 tile codes");
    int copies[CARD_KINDS] = {};
    for (std::size_t i = 0; i < wall.size(); ++i) {
        // The range check comes before the code is used as an index into copies.
        if (!IsInt(wall[i], 0, MAX_CARD_CODE)) return fail("the wall holds something that is not a tile code");
        record.wall[i] = static_cast<std::uint8_t>(wall[i].get<int>());
        ++copies[record.wall[i]];
    }
    // The right length and valid codes are not enough: 108 tiles could still hold five of one kind
    // and three of another.
    for (int code = 0; code < CARD_KINDS; ++code) {
        if (copies[code] != 4) return fail("the wall holds tile " + std::to_string(code) + " " +
                                           std::to_string(copies[code]) + " times");
    }

    // The refused indexes are collected before the commands because they count positions in the
    // unfiltered list. With four commands and [1] refused, the record keeps commands 0, 2 and 3.
    // An index past the end has no effect, and a duplicate counts once.
    std::set<long long> refused;
    if (root.contains("refused_commands")) {
        const nlohmann::json& list = root["refused_commands"];
        if (!list.is_array()) return fail("refused_commands must be a list of command indexes");
        for (const nlohmann::json& index : list) {
            if (!IsInt(index, 0, 1 << 20)) return fail("refused_commands holds something that is not an index");
            refused.insert(index.get<long long>());
        }
    }
    if (root.contains("commands")) {
        const nlohmann::json& commands = root["commands"];
        if (!commands.is_array()) return fail("commands must be a list of [seat, command, byte0]");
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const nlohmann::json& entry = commands[i];
            const std::string where = "command " + std::to_string(i);
            if (!entry.is_array() || entry.size() < 2 || entry.size() > 3)
                return fail(where + " must be [seat, command] or [seat, command, byte0]");
            if (!IsInt(entry[0], 0, GAME_PLAYER - 1)) return fail(where + ": the seat must be 0 to 3");
            if (!IsInt(entry[1], CLIENT_OUTCARD, CLIENT_DINGQUE)) return fail(where + ": no such command");
            if (entry.size() == 3 && !IsInt(entry[2], 0, 255)) return fail(where + ": byte0 must be 0 to 255");
            // Skipped only after the checks above, so a malformed entry fails the file even when
            // it is listed as refused.
            if (refused.count(static_cast<long long>(i))) continue;
            record.commands.push_back({static_cast<std::uint8_t>(entry[0].get<int>()),
                                       static_cast<std::uint8_t>(entry[1].get<int>()),
                                       static_cast<std::uint8_t>(entry.size() == 3 ? entry[2].get<int>() : 0)});
        }
    }
    const std::pair<const char*, int*> numbers[] = {{"level", &record.level}, {"hand", &record.hand}};
    for (const auto& [key, value] : numbers) {
        if (!root.contains(key)) continue;
        // The upper limit of 1 << 30 fits an int, so the conversion below loses nothing.
        if (!IsInt(root[key], 0, 1 << 30)) return fail(std::string(key) + " must be a number");
        *value = root[key].get<int>();
    }
    if (root.contains("finished")) {
        if (!root["finished"].is_boolean()) return fail("finished must be true or false");
        record.finished = root["finished"].get<bool>();
    }
    return record;
}

fs::path HandHistory::PathOf(int number) const { return folder_ / ("hand-" + std::to_string(number) + ".json"); }

std::vector<int> HandHistory::Numbers() const {
    std::vector<int> numbers;
    std::error_code error;
    // Stepped with an error code: a folder that changes or fails under the
    // listing ends it, it never throws.
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        const int number = NumberOfName(it->path().filename().string());
        // Only plain files of our own naming; a link or folder of that name is not a hand.
        std::error_code statusError;
        if (number > 0 && fs::is_regular_file(it->symlink_status(statusError))) numbers.push_back(number);
    }
    // Directory listings come in no fixed order. Add relies on the highest number being last,
    // LastFinished on going from new to old; sorting numbers rather than names puts 10 after 9.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

int HandHistory::Add(const std::string& text) const {
    std::error_code error;
    fs::create_directories(folder_, error);
    if (error || !fs::is_directory(folder_, error)) {
        engine::DebugLog("HandHistory: no history folder %s (%s); the hand is not kept", folder_.c_str(),
                         error ? error.message().c_str() : "not a folder");
        return 0;
    }
    // Leftovers of a write that never finished.
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        // Any matching name is removed, so no other Add may be writing in this folder at the same
        // time.
        if (IsTemporaryName(it->path().filename().string())) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
    const std::vector<int> before = Numbers();
    // 999999999 is the largest number NumberOfName accepts; a file with ten digits would not be
    // listed again.
    if (!before.empty() && before.back() >= 999999999) {
        engine::DebugLog("HandHistory: the hand numbers in %s are used up; the hand is not kept", folder_.c_str());
        return 0;
    }
    // Counting from the highest number, not from how many files there are, avoids names in use:
    // with hands 3 to 52 stored, the next is 53.
    const int number = before.empty() ? 1 : before.back() + 1;
    const fs::path path = PathOf(number);
    std::string why;
    if (!WriteFileWhole(path, text, &why)) {
        engine::DebugLog("HandHistory: cannot write %s (%s); the hand is not kept", path.c_str(), why.c_str());
        return 0;
    }
    const std::vector<int> all = Numbers();
    // Written as a sum because all.size() - kKeep would wrap around for a short list. With 51
    // files only i = 0 passes, so one file goes.
    for (std::size_t i = 0; i + kKeep < all.size(); ++i) {
        fs::remove(PathOf(all[i]), error);
        // A failed removal does not undo the new hand. The old file stays listed, so the next Add
        // tries it again.
        if (error) engine::DebugLog("HandHistory: cannot remove the old %s (%s)", PathOf(all[i]).c_str(),
                                    error.message().c_str());
    }
    return number;
}

std::optional<HandRecord> HandHistory::Load(int number) const {
    const fs::path path = PathOf(number);
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) {
        engine::DebugLog("HandHistory: %s skipped: %s", path.c_str(), error.message().c_str());
        return std::nullopt;
    }
    // Tested before reading, so an oversized file is not loaded into memory.
    if (size > kLargestFile) {
        engine::DebugLog("HandHistory: %s skipped: %ju bytes is too large for a hand", path.c_str(), size);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // This catches a file that could not be opened. An empty file sets the fail bit of text, not
    // of in, and is left to the parser to refuse.
    if (!in) {
        engine::DebugLog("HandHistory: %s skipped: it cannot be read", path.c_str());
        return std::nullopt;
    }
    std::string why;
    std::optional<HandRecord> record = ParseHandRecord(text.str(), &why);
    if (!record) engine::DebugLog("HandHistory: %s skipped: %s", path.c_str(), why.c_str());
    return record;
}

std::optional<HandRecord> HandHistory::LastFinished() const {
    const std::vector<int> numbers = Numbers();
    // Goes from the newest hand back and stops at the first finished one, so older files are not
    // opened. An unfinished hand is passed over without a log line.
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
        std::optional<HandRecord> record = Load(*it);
        if (record && record->finished) return record;
    }
    return std::nullopt;
}
