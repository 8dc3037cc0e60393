// A table of configuration keys over one settings struct: each key's dotted name, type, range
// and help line, and where in the struct its value lives (the struct's own initialisers are the
// defaults). The table reads a TOML document into the struct, naming every fault with its key and
// line, and prints the struct back as commented TOML that reads back to the same values.
#pragma once

#include <toml++/toml.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace kelp::server::config {

// A fault of a configuration: its line (0 when it has none, e.g. a command-line value), the key
// (dotted; list items with their index, "rooms[2].enter_score") and what is wrong.
struct ConfigProblem {
    int line = 0;
    std::string key;
    std::string message;
};
using Problems = std::vector<ConfigProblem>;

// Where each key that a document gave was written (key name → line).
using KeyLines = std::map<std::string, int>;

enum class TextRule { AnyText, NotEmpty };
enum class ListStyle { Tables, Inline };

// One key as it is printed: the comment above it and "name = value" (no value: an unset optional,
// printed commented out).
struct PrintedKey {
    std::string name;
    std::string help;
    std::optional<std::string> value;
};

// Value texts and messages shared by every table.
namespace detail {
std::string integerText(int64_t value);
std::string numberText(double value);
std::string numberText(float value);
std::string stringText(const std::string& value);
std::string flagText(bool value);
// "an integer from 1 to 64", "a number from 0 to 1"
std::string integerRange(int64_t lowest, int64_t highest);
std::string numberRange(double lowest, double highest);
// What a node holds, for "…, not X": its value, or "a table" / "an array".
std::string shown(const toml::node& node);
int lineOf(const toml::node& node);
std::optional<double> numberOf(const toml::node& node);

template <typename T>
struct IsDuration : std::false_type {};
template <typename Rep, typename Period>
struct IsDuration<std::chrono::duration<Rep, Period>> : std::true_type {};
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};

// Integers, durations (counted in their own unit) and optionals of them.
template <typename T>
void storeInteger(T& field, int64_t value) {
    if constexpr (IsOptional<T>::value) {
        typename T::value_type inner{};
        storeInteger(inner, value);
        field = inner;
    } else if constexpr (IsDuration<T>::value) {
        field = T(static_cast<typename T::rep>(value));
    } else {
        field = static_cast<T>(value);
    }
}
template <typename T>
std::optional<int64_t> loadInteger(const T& field) {
    if constexpr (IsOptional<T>::value) {
        if (!field) return std::nullopt;
        return loadInteger(*field);
    } else if constexpr (IsDuration<T>::value) {
        return static_cast<int64_t>(field.count());
    } else {
        return static_cast<int64_t>(field);
    }
}
}  // namespace detail

template <typename Target>
class KeyTable {
    // The type of the field a callable names.
    template <typename Field>
    using FieldType = std::remove_cvref_t<std::invoke_result_t<Field, Target&>>;

public:
    // Every key's field is named by a callable from the struct to a reference to the field:
    //   [](ServerOptions& o) -> auto& { return o.plaza.rewards.dailyGold; }

    // A comment printed above a section's header.
    KeyTable& section(const std::string& name, std::string help) {
        sectionHelp_[name] = std::move(help);
        return *this;
    }

    // An integer field (any integer type, a std::chrono duration counted in its unit, or an
    // optional of either: unset, it is printed commented out).
    template <typename Field>
    KeyTable& integer(std::string name, Field field, int64_t lowest, int64_t highest, std::string help) {
        checkRange<FieldType<Field>>(name, lowest, highest);
        return scalar(
            std::move(name), std::move(help),
            [=](const toml::node& node, Target& t) -> std::optional<std::string> {
                const std::optional<int64_t> value = node.value_exact<int64_t>();
                if (!value || *value < lowest || *value > highest)
                    return "wants " + detail::integerRange(lowest, highest) + ", not " + detail::shown(node);
                detail::storeInteger(std::invoke(field, t), *value);
                return std::nullopt;
            },
            [=](const Target& t) -> std::optional<std::string> {
                const std::optional<int64_t> value = detail::loadInteger(std::invoke(field, mutableOf(t)));
                if (!value) return std::nullopt;
                return detail::integerText(*value);
            });
    }

    // A double or float field; an integer in the file is taken as a number too.
    template <typename Field>
    KeyTable& number(std::string name, Field field, double lowest, double highest, std::string help) {
        using T = FieldType<Field>;
        return scalar(
            std::move(name), std::move(help),
            [=](const toml::node& node, Target& t) -> std::optional<std::string> {
                const std::optional<double> value = detail::numberOf(node);
                if (!value || !(*value >= lowest && *value <= highest))
                    return "wants " + detail::numberRange(lowest, highest) + ", not " + detail::shown(node);
                std::invoke(field, t) = static_cast<T>(*value);
                return std::nullopt;
            },
            [=](const Target& t) -> std::optional<std::string> {
                return detail::numberText(std::invoke(field, mutableOf(t)));
            });
    }

    template <typename Field>
    KeyTable& flag(std::string name, Field field, std::string help) {
        return scalar(
            std::move(name), std::move(help),
            [=](const toml::node& node, Target& t) -> std::optional<std::string> {
                const std::optional<bool> value = node.value_exact<bool>();
                if (!value) return "wants true or false, not " + detail::shown(node);
                std::invoke(field, t) = *value;
                return std::nullopt;
            },
            [=](const Target& t) -> std::optional<std::string> {
                return detail::flagText(std::invoke(field, mutableOf(t)));
            });
    }

    template <typename Field>
    KeyTable& text(std::string name, Field field, TextRule rule, std::string help) {
        return scalar(
            std::move(name), std::move(help),
            [=](const toml::node& node, Target& t) -> std::optional<std::string> {
                std::optional<std::string> value = node.value_exact<std::string>();
                if (!value) return "wants a string, not " + detail::shown(node);
                if (rule == TextRule::NotEmpty && value->empty()) return "wants a string that is not empty";
                std::invoke(field, t) = std::move(*value);
                return std::nullopt;
            },
            [=](const Target& t) -> std::optional<std::string> {
                return detail::stringText(std::invoke(field, mutableOf(t)));
            });
    }

    // A field that takes one of a few values, each written as a name in the file.
    template <typename Field>
    KeyTable& choice(std::string name, Field field, std::vector<std::pair<std::string, FieldType<Field>>> names,
                     std::string help) {
        std::string wanted;
        for (const auto& [word, value] : names) wanted += (wanted.empty() ? "\"" : ", \"") + word + "\"";
        return scalar(
            std::move(name), std::move(help),
            [=](const toml::node& node, Target& t) -> std::optional<std::string> {
                const std::optional<std::string> word = node.value_exact<std::string>();
                for (const auto& [known, value] : names) {
                    if (word && *word == known) {
                        std::invoke(field, t) = value;
                        return std::nullopt;
                    }
                }
                return "wants one of " + wanted + ", not " + detail::shown(node);
            },
            [=](const Target& t) -> std::optional<std::string> {
                const auto& current = std::invoke(field, mutableOf(t));
                for (const auto& [known, value] : names)
                    if (value == current) return detail::stringText(known);
                return detail::stringText("");  // reads back as a fault: nothing is silently kept
            });
    }

    // An array of integers: a std::vector (minCount to maxCount of them) or a fixed array (exactly
    // its size).
    template <typename Field>
    KeyTable& integers(std::string name, Field field, size_t minCount, size_t maxCount, int64_t lowest,
                       int64_t highest, std::string help) {
        using T = FieldType<Field>;
        if constexpr (!detail::IsVector<T>::value) minCount = maxCount = std::extent_v<T>;
        checkRange<std::remove_cvref_t<decltype(std::declval<T&>()[0])>>(name, lowest, highest);
        return scalar(
            std::move(name), std::move(help),
            [=](const toml::node& node, Target& t) -> std::optional<std::string> {
                const std::string wanted = "wants an array of " + countText(minCount, maxCount) + " integers from " +
                                           detail::integerText(lowest) + " to " + detail::integerText(highest);
                const toml::array* array = node.as_array();
                if (!array || array->size() < minCount || array->size() > maxCount)
                    return wanted + ", not " + detail::shown(node);
                std::vector<int64_t> values;
                for (const toml::node& element : *array) {
                    const std::optional<int64_t> value = element.value_exact<int64_t>();
                    if (!value || *value < lowest || *value > highest) return wanted + ", not " + detail::shown(element);
                    values.push_back(*value);
                }
                auto& target = std::invoke(field, t);
                if constexpr (detail::IsVector<T>::value) target.resize(values.size());
                for (size_t i = 0; i < values.size(); ++i) detail::storeInteger(target[i], values[i]);
                return std::nullopt;
            },
            [=](const Target& t) -> std::optional<std::string> {
                std::string out = "[";
                for (const auto& value : std::invoke(field, mutableOf(t)))
                    out += (out.size() > 1 ? ", " : "") + detail::integerText(*detail::loadInteger(value));
                return out + "]";
            });
    }

    // A std::vector of items, each a table of its own keys, written [[name]] in the file (or, with
    // ListStyle::Inline, printed as an array of one-line tables). The file's list replaces the
    // default one; an item starts from the item type's defaults. With `identity`, two items of one
    // identity are a fault.
    template <typename Field, typename Item>
    KeyTable& list(std::string name, Field field, KeyTable<Item> itemKeys, size_t maxItems, std::string help,
                   std::type_identity_t<std::function<std::string(const Item&)>> identity = {},
                   ListStyle style = ListStyle::Tables) {
        Key key;
        key.name = name;
        key.help = std::move(help);
        if (style == ListStyle::Inline) {
            for (const PrintedKey& k : itemKeys.printedKeys(Item{})) key.help += "\n  " + k.name + ": " + k.help;
        }
        key.read = [=](const toml::node& node, Target& t, const std::string& path, Problems& problems) {
            const toml::array* array = node.as_array();
            if (!array || array->size() > maxItems || (!array->empty() && !array->is_array_of_tables())) {
                problems.push_back({detail::lineOf(node), path,
                                    "wants up to " + std::to_string(maxItems) + " tables ([[" + path + "]]), not " +
                                        detail::shown(node)});
                return;
            }
            std::vector<Item> items;
            std::map<std::string, size_t> seen;
            for (size_t i = 0; i < array->size(); ++i) {
                const toml::table& table = *(*array)[i].as_table();
                const std::string itemPath = path + "[" + std::to_string(i) + "]";
                Item item{};
                KeyLines lines;
                itemKeys.read(table, item, itemPath, problems, lines);
                itemKeys.checkRules(item, itemPath, lines, detail::lineOf(table), problems);
                if (identity) {
                    auto [earlier, fresh] = seen.emplace(identity(item), i);
                    if (!fresh)
                        problems.push_back({detail::lineOf(table), itemPath,
                                            "is " + earlier->first + " again (" + path + "[" +
                                                std::to_string(earlier->second) + "] is the same)"});
                }
                items.push_back(std::move(item));
            }
            std::invoke(field, t) = std::move(items);
        };
        key.value = [=](const Target& t) -> std::optional<std::string> {
            const auto& items = std::invoke(field, mutableOf(t));
            if (items.empty()) return "[]";
            if (style == ListStyle::Tables) return std::nullopt;
            std::string out = "[\n";
            for (const Item& item : items) {
                std::string line;
                for (const PrintedKey& k : itemKeys.printedKeys(item))
                    if (k.value) line += (line.empty() ? "" : ", ") + k.name + " = " + *k.value;
                out += "    { " + line + " },\n";
            }
            return out + "]";
        };
        key.itemNames = itemKeys.keyNames();
        if (style == ListStyle::Tables) key.items = [=](const Target& t) {
            std::vector<std::vector<PrintedKey>> printed;
            for (const Item& item : std::invoke(field, mutableOf(t))) printed.push_back(itemKeys.printedKeys(item));
            return printed;
        };
        for (const std::string& fault : itemKeys.tableFaults()) tableFaults_.push_back(key.name + "." + fault);
        add(std::move(key));
        return *this;
    }

    // The last key added must be given (in a list's item: in every item).
    KeyTable& required() {
        keys_.back().required = true;
        return *this;
    }

    // A check across keys, after every value is in: when `holds` is false, the fault is told at
    // the first of `keys` that the document gave (or the first of them).
    KeyTable& rule(std::vector<std::string> keys, std::function<bool(const Target&)> holds, std::string message) {
        rules_.push_back({std::move(keys), std::move(holds), std::move(message)});
        return *this;
    }

    // Reads every key of `table` (below `prefix`, "" for a whole document) into `target`. Unknown
    // keys and values that do not do are added to `problems`; the keys read go to `lines`.
    void read(const toml::table& table, Target& target, const std::string& prefix, Problems& problems,
              KeyLines& lines) const {
        walk(table, "", target, prefix, problems, lines);
        for (const Key& key : keys_)
            if (key.required && !lines.count(key.name))
                problems.push_back({detail::lineOf(table), join(prefix, key.name), "is missing"});
    }

    void checkRules(const Target& target, const std::string& prefix, const KeyLines& lines, int fallbackLine,
                    Problems& problems) const {
        for (const Rule& r : rules_) {
            if (r.holds(target)) continue;
            std::string blamed = r.keys.front();
            int line = fallbackLine;
            for (const std::string& k : r.keys) {
                if (auto given = lines.find(k); given != lines.end()) {
                    blamed = k;
                    line = given->second;
                    break;
                }
            }
            problems.push_back({line, join(prefix, blamed), r.message});
        }
    }

    // Sets one key from a value given elsewhere (a command-line option): what is wrong with it,
    // or nothing when it was taken.
    std::optional<std::string> set(Target& target, const std::string& name, const toml::node& value) const {
        const Key* key = find(name);
        if (!key) return "is not a key";
        Problems problems;
        key->read(value, target, name, problems);
        if (problems.empty()) return std::nullopt;
        return problems.front().message;
    }

    // The whole struct as TOML: the keys in the order of the table, each under its section's
    // header with its help line above it; list items as [[name]] tables.
    std::string print(const Target& target) const {
        struct Block {
            std::string header;
            bool listItem = false;
            bool keyHelp = true;  // a list's later items go without their keys' comments
            std::string help;
            std::vector<PrintedKey> keys;
        };
        std::vector<Block> blocks(1);  // the root's keys come before any header
        auto blockOf = [&](const std::string& header) -> Block& {
            for (Block& b : blocks)
                if (!b.listItem && b.header == header) return b;
            Block& b = blocks.emplace_back();
            b.header = header;
            if (auto help = sectionHelp_.find(header); help != sectionHelp_.end()) b.help = help->second;
            return b;
        };
        for (const Key& key : keys_) {
            const auto [section, leaf] = splitName(key.name);
            std::optional<std::string> value = key.value(target);
            if (key.items && !value) {
                bool first = true;
                for (std::vector<PrintedKey>& item : key.items(target)) {
                    Block& b = blocks.emplace_back();
                    b.header = key.name;
                    b.listItem = true;
                    if (first) b.help = key.help;
                    b.keyHelp = first;
                    b.keys = std::move(item);
                    first = false;
                }
                continue;
            }
            blockOf(section).keys.push_back({leaf, key.help, std::move(value)});
        }
        std::string out;
        for (const Block& b : blocks) {
            if (b.header.empty() && b.keys.empty()) continue;
            if (!out.empty()) out += "\n";
            if (!b.help.empty()) out += comment(b.help);
            if (!b.header.empty()) out += b.listItem ? "[[" + b.header + "]]\n" : "[" + b.header + "]\n";
            for (const PrintedKey& k : b.keys) {
                if (!k.help.empty() && b.keyHelp) out += comment(k.help);
                out += k.value ? k.name + " = " + *k.value + "\n" : "# " + k.name + " = (unset)\n";
            }
        }
        return out;
    }

    // The keys of one struct, flat, for a list item's table.
    std::vector<PrintedKey> printedKeys(const Target& target) const {
        std::vector<PrintedKey> printed;
        for (const Key& key : keys_) printed.push_back({key.name, key.help, key.value(target)});
        return printed;
    }

    // Mistakes in the table itself: a name given twice, a range the field cannot hold.
    const std::vector<std::string>& tableFaults() const { return tableFaults_; }

    // Every key's dotted name, list items' keys as "list.key".
    std::vector<std::string> keyNames() const {
        std::vector<std::string> names;
        for (const Key& key : keys_) {
            names.push_back(key.name);
            for (const std::string& inner : key.itemNames) names.push_back(key.name + "." + inner);
        }
        return names;
    }

private:
    struct Key {
        std::string name;
        std::string help;
        bool required = false;
        std::function<void(const toml::node&, Target&, const std::string& path, Problems&)> read;
        // The value as TOML; nothing for an unset optional and for a list that has items.
        std::function<std::optional<std::string>(const Target&)> value;
        // Lists: each item's keys.
        std::function<std::vector<std::vector<PrintedKey>>(const Target&)> items;
        std::vector<std::string> itemNames;
    };
    struct Rule {
        std::vector<std::string> keys;
        std::function<bool(const Target&)> holds;
        std::string message;
    };

    // Printing only reads the fields; the field callables take the struct as it is read into.
    static Target& mutableOf(const Target& t) { return const_cast<Target&>(t); }

    static std::string join(const std::string& prefix, const std::string& name) {
        return prefix.empty() ? name : prefix + "." + name;
    }
    static std::pair<std::string, std::string> splitName(const std::string& name) {
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos) return {"", name};
        return {name.substr(0, dot), name.substr(dot + 1)};
    }
    // "# " before every line of the text.
    static std::string comment(const std::string& text) {
        std::string out = "# ";
        for (char c : text) out += c == '\n' ? std::string("\n# ") : std::string(1, c);
        return out + "\n";
    }
    static std::string countText(size_t lowest, size_t highest) {
        if (lowest == highest) return std::to_string(lowest);
        if (lowest == 0) return "up to " + std::to_string(highest);
        return std::to_string(lowest) + " to " + std::to_string(highest);
    }

    // The range of an integer key must fit the field (durations count in their own type).
    template <typename T>
    void checkRange(const std::string& name, int64_t lowest, int64_t highest) {
        if constexpr (detail::IsOptional<T>::value) {
            checkRange<typename T::value_type>(name, lowest, highest);
        } else if constexpr (detail::IsDuration<T>::value) {
            checkRange<typename T::rep>(name, lowest, highest);
        } else {
            const bool fits = lowest <= highest && std::in_range<T>(lowest) && std::in_range<T>(highest);
            if (!fits) tableFaults_.push_back(name + ": its range does not fit its field");
        }
    }

    using Check = std::function<std::optional<std::string>(const toml::node&, Target&)>;
    using Show = std::function<std::optional<std::string>(const Target&)>;
    KeyTable& scalar(std::string name, std::string help, Check check, Show show) {
        Key key;
        key.name = std::move(name);
        key.help = std::move(help);
        key.read = [check = std::move(check)](const toml::node& node, Target& t, const std::string& path,
                                               Problems& problems) {
            if (std::optional<std::string> why = check(node, t)) problems.push_back({detail::lineOf(node), path, *why});
        };
        key.value = std::move(show);
        add(std::move(key));
        return *this;
    }

    void add(Key key) {
        if (find(key.name) || hasKeysBelow(key.name)) tableFaults_.push_back(key.name + ": named twice");
        for (const Key& earlier : keys_)
            if (key.name.compare(0, earlier.name.size() + 1, earlier.name + ".") == 0)
                tableFaults_.push_back(key.name + ": below the key " + earlier.name);
        keys_.push_back(std::move(key));
    }

    const Key* find(const std::string& name) const {
        for (const Key& key : keys_)
            if (key.name == name) return &key;
        return nullptr;
    }
    bool hasKeysBelow(const std::string& name) const {
        for (const Key& key : keys_)
            if (key.name.size() > name.size() && key.name.compare(0, name.size(), name) == 0 && key.name[name.size()] == '.')
                return true;
        return false;
    }

    void walk(const toml::table& table, const std::string& at, Target& target, const std::string& prefix,
              Problems& problems, KeyLines& lines) const {
        for (auto&& [k, node] : table) {
            const std::string name = join(at, std::string(k.str()));
            const int line = static_cast<int>(k.source().begin.line);
            if (const Key* key = find(name)) {
                lines[name] = line;
                key->read(node, target, join(prefix, name), problems);
            } else if (hasKeysBelow(name)) {
                if (const toml::table* inner = node.as_table())
                    walk(*inner, name, target, prefix, problems, lines);
                else
                    problems.push_back({line, join(prefix, name), "wants a table of keys, not " + detail::shown(node)});
            } else {
                problems.push_back({line, join(prefix, name), "is not a key of this file"});
            }
        }
    }

    std::vector<Key> keys_;
    std::vector<Rule> rules_;
    std::vector<std::string> tableFaults_;
    std::map<std::string, std::string> sectionHelp_;
};

}  // namespace kelp::server::config
