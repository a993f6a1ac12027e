/*
 * Parses the embedded .res texts into trees of nodes and answers look-ups by type, id or name.
 * Several threads each parse a share of the texts; the nodes are then indexed by type and sorted
 * by id. Whoever needs the library first builds it, be it a caller or the thread of
 * ReadResourcesAside, and those who come meanwhile wait. The nodes stay in place after that, so
 * pointers to them remain good.
 */
#include "platform/base/Resources.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <future>
#include <map>
#include <system_error>

#include "host/EmbeddedFiles.h"
#include "platform/base/Failure.h"
#include "platform/base/Strings.h"

namespace kv {
namespace {

// A word ends at a blank outside quotes, so that label="Two words" is one. The characters between those that
// mean something go into the word together: the program reads every line of the texts as it starts.
void SplitWords(std::string_view text, ResourceNode& node) {
    // A # begins a comment only where a word would start; in a#b it is an ordinary character.
    for (size_t at = text.find_first_not_of(' '); at < text.size() && text[at] != '#';
         at = text.find_first_not_of(' ', at)) {
        std::string& word = node.words.emplace_back();
        bool quoted = false;
        while (at < text.size()) {
            // Outside quotes a backslash is plain text; inside them a blank is.
            const char stop = quoted ? '\\' : ' ';
            size_t plain = at;
            while (plain < text.size() && text[plain] != '"' && text[plain] != stop) ++plain;
            word.append(text.substr(at, plain - at));
            at = plain;
            if (at == text.size() || text[at] == ' ') break;
            // The quote marks are dropped, yet the word already exists, so "" gives an empty word.
            if (text[at] == '"') {
                quoted = !quoted;
            } else if (at + 1 < text.size()) {
                const char escaped = text[++at];
                word += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
            } else {
                word += text[at];
            }
            ++at;
        }
        if (quoted) node.Reject("a quote is not closed");
    }
}

// An id may carry the name that the code knows it by, kViewRipple=9000: the build makes the constant, and
// the library only needs the number.
void DropIdName(std::string& word) {
    const size_t equals = word.find('=');
    if (word.size() > 2 && word[0] == 'k' && std::isupper(static_cast<unsigned char>(word[1])) &&
        equals != std::string::npos)
        word.erase(0, equals + 1);
}

// byType points into files, for its keys as well as its nodes, so files must not change once
// byType is filled.
class Library {
public:
    Library() {
        std::vector<const host::EmbeddedFile*> texts;
        for (const host::EmbeddedFile& file : host::EmbeddedFiles())
            if (file.path.ends_with(".res")) texts.push_back(&file);
        // The program waits for the library as it starts, so the texts are read side by side.
        files.resize(texts.size());
        // Each reader takes every fourth text, reader 1 the texts 1, 5, 9 and so on, and fills
        // only those places of files. The resize beforehand lets them write without a lock.
        const auto read = [&](size_t first) {
            for (size_t i = first; i < texts.size(); i += kReaders)
                files[i] = ParseResourceText(texts[i]->text, texts[i]->path);
        };
        std::vector<std::future<void>> others;
        for (size_t first = 1; first < kReaders; ++first) {
            try {
                others.push_back(std::async(std::launch::async, read, first));
            } catch (const std::system_error&) {
                read(first);  // the system allows no more threads
            }
        }
        read(0);
        // get() raises here the failure that a reader met. The index below needs the work of all
        // of them.
        for (std::future<void>& other : others) other.get();
        for (const std::vector<ResourceNode>& file : files)
            for (const ResourceNode& node : file) byType[node.Word(0)].push_back(&node);
        // The binary search of WithId needs this order. Being stable, the sort leaves equal ids in
        // the order of their files.
        for (auto& [type, nodes] : byType) std::ranges::stable_sort(nodes, {}, &ResourceNode::Id);
    }

    std::span<const ResourceNode* const> OfType(std::string_view type) const {
        const auto found = byType.find(type);
        if (found == byType.end()) return {};
        return found->second;
    }

    // More than one only for a list that is continued in several files.
    std::span<const ResourceNode* const> WithId(std::string_view type, int id) const {
        return std::ranges::equal_range(OfType(type), id, {}, &ResourceNode::Id);
    }

private:
    static constexpr size_t kReaders = 4;

    std::vector<std::vector<ResourceNode>> files;
    std::map<std::string_view, std::vector<const ResourceNode*>> byType;
};

const Library& TheLibrary() {
    // Initialised once even when threads race for it; if the constructor raises, the next call
    // tries again.
    static const Library library;
    return library;
}

}  // namespace

const std::string& ResourceNode::Word(size_t index) const {
    if (index >= words.size()) Reject("a word is missing");
    return words[index];
}

int ResourceNode::Integer(size_t index) const {
    const std::optional<int64_t> value = ParseInteger(Word(index));
    if (!value) Reject(Word(index) + " is not an integer");
    return int(*value);
}

double ResourceNode::Real(size_t index) const {
    const std::optional<double> value = ParseReal(Word(index));
    if (!value) Reject(Word(index) + " is not a number");
    return *value;
}

const ResourceNode* ResourceNode::FindChild(std::string_view firstWord) const {
    // front() is valid because the parser keeps no line without words.
    for (const ResourceNode& child : children)
        if (child.words.front() == firstWord) return &child;
    return nullptr;
}

const ResourceNode& ResourceNode::Child(std::string_view firstWord) const {
    const ResourceNode* child = FindChild(firstWord);
    if (!child) Reject("a line for " + std::string(firstWord) + " is missing");
    return *child;
}

void ResourceNode::Reject(std::string_view reason) const {
    std::fprintf(stderr, "resources/%s:%d: %s\n", std::string(file).c_str(), line,
                 std::string(reason).c_str());
    RaiseFailure(kErrResourceNotFound);
}

std::vector<ResourceNode> ParseResourceText(std::string_view text, std::string_view file) {
    constexpr size_t kUsualWords = 4;  // as many as most lines hold, so that few grow their list twice
    struct OpenLine {
        int indent;
        ResourceNode* node;
    };
    ResourceNode root;
    // The lines that the next one may belong under, outermost first. The root's -1 is below any
    // indent, so it is never popped. With indents 0, 4, 4 the third line pops the second and
    // becomes a child of the first.
    std::vector<OpenLine> open{{-1, &root}};
    for (int number = 1; !text.empty(); ++number) {
        const std::string_view line = text.substr(0, text.find('\n'));
        text.remove_prefix(std::min(line.size() + 1, text.size()));

        // File and line are set before the words are split, so that Reject can name the place.
        ResourceNode node{.file = file, .line = number};
        node.words.reserve(kUsualWords);
        SplitWords(line, node);
        // Blank and comment lines are skipped before their indent counts, so they close no open
        // line.
        if (node.words.empty()) continue;
        const int indent = int(line.find_first_not_of(' '));
        while (open.back().indent >= indent) open.pop_back();
        const ResourceNode* parent = open.back().node;
        if (parent == &root && node.words.size() > 1) DropIdName(node.words[1]);
        // Two open lines are the root and a resource, so this line is a direct entry of that
        // resource.
        if (open.size() == 2 && parent->words.front() == "list") DropIdName(node.words.front());
        // Growing children may move the nodes in it, but no open line points to one of them by
        // now: the siblings were popped above.
        open.push_back({indent, &open.back().node->children.emplace_back(std::move(node))});
    }
    return std::move(root.children);
}

std::future<void> ReadResourcesAside() {
    try {
        return std::async(std::launch::async, [] {
            // A library that cannot be read raises its failure again where a resource is first asked for.
            try {
                TheLibrary();
            } catch (...) {
            }
        });
    } catch (const std::system_error&) {
        // There is no thread to wait for; the library is read when a resource is first asked for.
        return {};
    }
}

const ResourceNode* FindResource(std::string_view type, int id) {
    const auto found = TheLibrary().WithId(type, id);
    return found.empty() ? nullptr : found.front();
}

const ResourceNode& GetResource(std::string_view type, int id) {
    return *FailIfNullResource(FindResource(type, id));
}

std::span<const ResourceNode* const> GetResourcesOfType(std::string_view type) {
    return TheLibrary().OfType(type);
}

const ResourceNode* FindNamedResource(std::string_view type, std::string_view name) {
    // The words are counted first, since Name() raises on a resource without a third word.
    for (const ResourceNode* node : GetResourcesOfType(type))
        if (node->words.size() > 2 && EqualIgnoringCase(node->Name(), name)) return node;
    return nullptr;
}

std::string LoadString(StringId id) {
    const ResourceNode* string = FindResource("string", id.id);
    return string ? string->Word(2) : std::string();
}

std::string GetIndexedString(IndexedString id) {
    // Entries are matched as text, so index 60 finds an entry written 60 but not 060.
    const std::string index = std::to_string(id.index);
    for (const ResourceNode* list : TheLibrary().WithId("list", id.list))
        if (const ResourceNode* entry = list->FindChild(index)) return entry->Word(1);
    return {};
}

}  // namespace kv
