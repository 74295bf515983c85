#include "catalogue/linksearch.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <unordered_map>

#include "platform/text.h"

namespace mirel {

namespace {

// How many hits or lines go by between two questions whether to stop.
constexpr std::size_t kAskEvery = 4096;

bool askStop(const Cancelled& cancelled, std::size_t n) {
    return cancelled && n % kAskEvery == 0 && cancelled();
}

}  // namespace

LinkNeedle::LinkNeedle(std::string_view stored, const CaseFolder& folder) {
    // A field holds no "|" and no line end: such a needle is in no field.
    if (stored.find_first_of("|\r\n") != std::string_view::npos) return;
    folded_ = folder.fold(stored);
}

bool inFirstFields(std::string_view line, std::size_t at) {
    if (at >= line.size()) return false;
    // Mostly the text before it holds at most two bars: then it is in field 1 to 3.
    // Far into a line they are looked for with memchr, near its start one by one.
    std::size_t bars = 0;
    if (at < 32) {
        for (std::size_t i = 0; i < at; ++i) bars += line[i] == '|';
    } else {
        for (const char *p = line.data(), *end = p + at; bars <= 2; ++bars) {
            const void* bar = std::memchr(p, '|', static_cast<std::size_t>(end - p));
            if (!bar) break;
            p = static_cast<const char*>(bar) + 1;
        }
    }
    if (bars <= 2) return line[at] != '|';
    int field = 0;
    bool inField = false;
    for (std::size_t i = 0; i <= at && i < line.size(); ++i) {
        const bool bar = line[i] == '|';
        if (!bar && !inField) ++field;
        inField = !bar;
    }
    return field >= 1 && field <= 3;
}

bool linkHolds(std::string_view line, const LinkNeedle& needle, const CaseFolder& folder) {
    if (needle.matchesNothing()) return false;
    thread_local std::string folded;
    folded.clear();
    folder.append(line, folded);
    const std::size_t at = findFolded(folded, needle.folded());
    return at != std::string_view::npos && inFirstFields(folded, at);
}

// One section's lines, each folded and followed by "\n".
struct LinkSearchIndex::Part {
    LinkLines lines;  // shared with the section: unchanged while it shares its lines
    std::string folded;
    std::vector<std::size_t> starts;  // each line's start in `folded`, and the end
    bool complete = false;

    bool indexes(const LinkLines& l) const { return complete && lines.sharesWith(l); }
};

LinkSearchIndex::LinkSearchIndex(const CodePage& cp) : folder_(cp) {}
LinkSearchIndex::~LinkSearchIndex() = default;

bool LinkSearchIndex::update(const std::vector<Section>& sections, const Cancelled& cancelled) {
    std::unordered_map<LinkLines::Identity, std::size_t, LinkLines::Identity::Hash> old;
    for (std::size_t i = 0; i < parts_.size(); ++i)
        if (parts_[i].complete) old.emplace(parts_[i].lines.identity(), i);
    std::vector<Part> fresh(sections.size());
    std::vector<bool> reused(parts_.size(), false);
    std::size_t lines = 0;
    bool stopped = false;
    for (std::size_t s = 0; s < sections.size() && !stopped; ++s) {
        const LinkLines& links = sections[s].links;
        auto it = old.find(links.identity());
        if (it != old.end() && !reused[it->second] && parts_[it->second].indexes(links)) {
            reused[it->second] = true;
            fresh[s] = std::move(parts_[it->second]);
            continue;
        }
        Part& p = fresh[s];
        p.lines = links;
        std::size_t bytes = 0;
        for (std::string_view l : links) bytes += l.size() + 1;
        p.folded.reserve(bytes);
        p.starts.reserve(links.size() + 1);
        for (std::string_view l : links) {
            p.starts.push_back(p.folded.size());
            folder_.append(l, p.folded);
            p.folded += '\n';
            if (askStop(cancelled, ++lines)) {
                stopped = true;
                break;
            }
        }
        if (stopped) {
            p = Part();
            break;
        }
        p.starts.push_back(p.folded.size());
        p.complete = true;
    }
    if (stopped) {
        // What was built stays for the next update, and so does what was not reached.
        for (std::size_t i = 0; i < parts_.size(); ++i)
            if (!reused[i] && parts_[i].complete) fresh.push_back(std::move(parts_[i]));
        parts_ = std::move(fresh);
        count_ = 0;
        return false;
    }
    parts_ = std::move(fresh);
    count_ = parts_.size();
    return true;
}

LinkHit LinkMatches::operator[](std::size_t i) const {
    const auto s =
        static_cast<std::size_t>(std::upper_bound(ends_.begin(), ends_.end(), i) - ends_.begin());
    return {s, lines_[i]};
}

bool LinkMatches::holds(std::size_t section) const {
    if (section >= ends_.size()) return false;
    return ends_[section] > (section == 0 ? 0 : ends_[section - 1]);
}

std::vector<LinkHit> LinkMatches::list() const {
    std::vector<LinkHit> out;
    out.reserve(lines_.size());
    std::size_t i = 0;
    for (std::size_t s = 0; s < ends_.size(); ++s)
        for (; i < ends_[s]; ++i) out.push_back({s, lines_[i]});
    return out;
}

namespace {

// How much folded text one task of a search takes at most; a catalogue of fewer
// bytes than two tasks is searched on the caller's thread alone.
constexpr std::size_t kTaskBytes = 2 << 20;

}  // namespace

bool LinkSearchIndex::searchLines(const Part& p, std::size_t first, std::size_t last,
                                  std::string_view key, const Cancelled& cancelled,
                                  std::vector<std::uint32_t>& out) {
    // Cut at the end of the last line: a hit can only start in the lines asked for.
    const std::string_view text = std::string_view(p.folded).substr(0, p.starts[last]);
    std::size_t from = p.starts[first], k = first, asked = 0;
    for (;;) {
        const std::size_t at = findFolded(text, key, from);
        if (at == std::string_view::npos) return true;
        // The line holding the hit; hits come in order, so the search goes on from
        // the last one. With many hits it is mostly one of the next few lines.
        const std::size_t near = std::min(k + 8, last - 1);
        while (k < near && p.starts[k + 1] <= at) ++k;
        if (p.starts[k + 1] <= at)
            k = static_cast<std::size_t>(
                    std::upper_bound(p.starts.begin() + static_cast<std::ptrdiff_t>(k),
                                     p.starts.begin() + static_cast<std::ptrdiff_t>(last) + 1, at) -
                    p.starts.begin()) -
                1;
        const std::size_t b = p.starts[k], e = p.starts[k + 1] - 1;
        // A later hit in the line lies in a later field: the line is done either way.
        if (inFirstFields(text.substr(b, e - b), at - b))
            out.push_back(static_cast<std::uint32_t>(k));
        from = p.starts[k + 1];
        if (askStop(cancelled, ++asked)) return false;
    }
}

bool LinkSearchIndex::search(const LinkNeedle& needle, LinkMatches& out,
                             const Cancelled& cancelled) const {
    out = LinkMatches();
    if (needle.matchesNothing()) {
        out.ends_.assign(count_, 0);
        return true;
    }
    const std::string_view key = needle.folded();
    // The work in tasks of about kTaskBytes, each a run of one section's lines.
    struct Task {
        std::size_t part, first, last;
        std::vector<std::uint32_t> lines;
        bool done = false;
    };
    std::vector<Task> tasks;
    std::size_t bytes = 0;
    for (std::size_t s = 0; s < count_; ++s) {
        const Part& p = parts_[s];
        const std::size_t lines = p.starts.size() - 1;
        bytes += p.folded.size();
        for (std::size_t first = 0; first < lines;) {
            // The last line start within kTaskBytes of the first's, and at least one line.
            const auto cut =
                std::upper_bound(p.starts.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                                 p.starts.end(), p.starts[first] + kTaskBytes);
            const std::size_t last = std::min(
                lines, std::max(first + 1, static_cast<std::size_t>(cut - p.starts.begin()) - 1));
            tasks.push_back({s, first, last, {}, false});
            first = last;
        }
    }
    // Large catalogues are searched on several processors at once, each task into
    // its own list, put together in catalogue order.
    const std::size_t threads =
        bytes < 2 * kTaskBytes
            ? 1
            : std::min<std::size_t>(
                  {tasks.size(), 8, std::max(1u, std::thread::hardware_concurrency())});
    std::atomic<std::size_t> nextTask{0};
    std::atomic<bool> stopped{false};
    auto work = [&] {
        for (std::size_t t; !stopped && (t = nextTask++) < tasks.size();) {
            Task& task = tasks[t];
            if (!searchLines(parts_[task.part], task.first, task.last, key, cancelled, task.lines))
                stopped = true;
            else
                task.done = true;
        }
    };
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < threads; ++i) helpers.emplace_back(work);
    work();
    for (std::thread& h : helpers) h.join();

    out.ends_.reserve(count_);
    std::size_t t = 0;
    for (std::size_t s = 0; s < count_; ++s) {
        for (; t < tasks.size() && tasks[t].part == s; ++t) {
            if (!tasks[t].done) {
                out.ends_.push_back(out.lines_.size());
                return false;
            }
            out.lines_.insert(out.lines_.end(), tasks[t].lines.begin(), tasks[t].lines.end());
        }
        out.ends_.push_back(out.lines_.size());
    }
    return !(cancelled && cancelled());
}

}  // namespace mirel
